// The frame list: every program frame, the most recently created first.
// The window calls keep it; the menu functions walk it to change every
// frame's menu alike.
#pragma once

#include <cstdint>
#include <vector>

namespace tirel::oslayer {

const std::vector<int32_t> &window_list();

}  // namespace tirel::oslayer

namespace tirel::oslayer {

void clear_window_list();

}  // namespace tirel::oslayer
