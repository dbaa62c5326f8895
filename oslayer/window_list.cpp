// The frame list.
#include "oslayer/window_list.h"

#include <algorithm>

#include "tirel/os_layer.h"

namespace tirel::oslayer {

namespace {

std::vector<int32_t> frames;

}  // namespace

const std::vector<int32_t> &window_list() { return frames; }

}  // namespace tirel::oslayer

using tirel::oslayer::frames;

extern "C" {

void os_register_window(int32_t frame) { frames.insert(frames.begin(), frame); }

// Removes the first entry of the frame; nothing when it is not listed.
void os_unregister_window(int32_t frame) {
  auto it = std::find(frames.begin(), frames.end(), frame);
  if (it != frames.end()) frames.erase(it);
}

}  // extern "C"

void tirel::oslayer::clear_window_list() { frames.clear(); }
