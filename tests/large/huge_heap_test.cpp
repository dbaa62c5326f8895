// A heap of 2^31 bytes (-h 2147483647 rounds up to it) with about half of
// it live: the collector moves between copying and compaction and never
// loses a byte of the live data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

constexpr uint32_t kLiveLength = 1040000000;
constexpr uint32_t kGarbageLength = 300000000;

// A string of `length` bytes; with `pattern`, byte i holds a value that
// depends on its 4 KiB page and is never 0, so that a cleared page shows.
addr_t big_string(uint32_t length, bool pattern) {
  addr_t s = allocate_long(2 + (uint64_t(length) + 3) / 4);
  word(s, 0) = _STRING__ + 2;
  word(s, 1) = length;
  if (pattern)
    for (uint32_t page = 0; page * 4096u < length; ++page)
      std::memset(host(string_chars(s) + page * 4096u), int(page % 255 + 1), std::min(4096u, length - page * 4096u));
  return s;
}

// The first byte that does not hold its pattern value, or kLiveLength.  A
// page at a time against a page of the expected value, so that the check
// stays quick in a debug build.
uint32_t first_wrong_byte(addr_t s) {
  unsigned char expected[4096];
  for (uint32_t page = 0; page * 4096u < kLiveLength; ++page) {
    const unsigned char *bytes = host(string_chars(s) + page * 4096u);
    uint32_t n = std::min(4096u, kLiveLength - page * 4096u);
    std::memset(expected, int(page % 255 + 1), n);
    if (std::memcmp(bytes, expected, n) == 0) continue;
    for (uint32_t i = 0; i < n; ++i)
      if (bytes[i] != expected[i]) return page * 4096u + i;
  }
  return kLiveLength;
}

TEST(HugeHeap, HalfOfTwoGiBLiveSurvivesEveryMode) {
  static uint32_t wrong_at;
  static uint32_t seen_heap_size;
  RunOptions options;
  options.args = {"-h", "2147483647"};
  RunOutput r = run_machine([] {
    seen_heap_size = heap_size;
    push_a(big_string(kLiveLength, true));
    // Requests that do not fit the semispace left over, then garbage, so
    // that the collector prepares compaction, compacts and decides again.
    for (int i = 0; i < 3; ++i) {
      big_string(kGarbageLength, false);
      collect_0();
    }
    wrong_at = first_wrong_byte(pop_a());
  }, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(seen_heap_size, 2147483648u);
  EXPECT_EQ(wrong_at, kLiveLength) << "the live string was overwritten from this byte on";
}

}  // namespace
