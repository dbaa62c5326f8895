// The OS layer's string conversions: records to C strings and back, a NUL
// ending the text, and the two record buffers kept apart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "oslayer/os_strings.h"
#include "tirel/image.hpp"

using tirel::addr_t;

namespace {

std::string record_text(addr_t record) {
  return std::string(reinterpret_cast<const char *>(tirel::host(record + 4)), tirel::word(record));
}

// A record built by hand in a block of the image, as a string node's body.
addr_t make_record(const std::string &chars) {
  addr_t block = allocate_memory(uint32_t(chars.size()) + 4);
  tirel::word(block) = uint32_t(chars.size());
  std::memcpy(tirel::host(block + 4), chars.data(), chars.size());
  return block;
}

TEST(OsStrings, ARecordBecomesACStringCutAtItsFirstNul) {
  struct Case {
    std::string chars, c_string;
  } cases[] = {{"", ""}, {"c:\\work", "c:\\work"}, {std::string("ab\0cd", 5), "ab"}, {std::string(5000, 'x'), std::string(5000, 'x')}};
  for (const Case &c : cases) {
    addr_t record = make_record(c.chars);
    EXPECT_EQ(std::string(os_cstring(record)), c.c_string);
    free_memory(record);
  }
}

// A C caller's own record, outside the image, and one inside it.
TEST(OsStrings, ARecordAtAHostAddressBecomesACString) {
  const uint32_t outside[3] = {5, 0x6c6c6568, 0x0000216f};  // "hello", then "!" beyond the length
  EXPECT_STREQ(os_cstring_at(outside), "hello");
  addr_t inside = make_record(std::string("a\0b", 3));
  EXPECT_STREQ(os_cstring_at(reinterpret_cast<const uint32_t *>(tirel::host(inside))), "a");
  free_memory(inside);
}

TEST(OsStrings, ACStringBecomesARecordWithATerminatingNul) {
  for (const char *text : {"", "hello", "\xe9t\xe9"}) {
    addr_t record = os_tirel_string(text);
    ASSERT_NE(record, 0u);
    EXPECT_EQ(record_text(record), text);
    EXPECT_EQ(tirel::host(record + 4)[std::strlen(text)], 0);
  }
  EXPECT_EQ(record_text(os_tirel_string(nullptr)), "");
}

TEST(OsStrings, TheSecondConversionKeepsTheFirstOnesResult) {
  addr_t output = os_tirel_string("output");
  addr_t error = os_tirel_string_2("error");
  EXPECT_EQ(record_text(output), "output");
  EXPECT_EQ(record_text(error), "error");
  // A conversion of the same kind replaces its own earlier result only.
  addr_t next_error = os_tirel_string_2("next");
  EXPECT_EQ(record_text(next_error), "next");
  EXPECT_EQ(record_text(output), "output");
}

TEST(OsStrings, ACStringOfARecordRoundTrips) {
  addr_t record = os_tirel_string("round trip");
  EXPECT_STREQ(os_cstring(record), "round trip");
}

}  // namespace
