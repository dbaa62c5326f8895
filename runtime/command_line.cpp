// The command line for Tirel programs: the words that remain after the
// run-time options, as string records.
#include "tirel/command_line.h"

#include <cstring>
#include <vector>

#include "tirel/machine.h"

namespace {

// The record of the last word asked for: its length, then its characters.
std::vector<uint32_t> argument_record;

}  // namespace

extern "C" {

int32_t tirel_argument_count(void) { return global_argv ? global_argc : 0; }

const uint32_t *tirel_argument(int32_t i) {
  const char *text = i >= 0 && i < tirel_argument_count() ? global_argv[i] : "";
  size_t length = std::strlen(text);
  argument_record.assign(1 + (length + 3) / 4, 0);
  argument_record[0] = uint32_t(length);
  std::memcpy(argument_record.data() + 1, text, length);
  return argument_record.data();
}

}  // extern "C"
