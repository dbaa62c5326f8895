// The OS layer's string conversions: records to C strings and back, a NUL
// ending the text, and the two record buffers kept apart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "oslayer/os_strings.h"
#include "tirel/image.hpp"

using tirel::addr_t;

namespace {

std::string record_text(const uint32_t *record) {
  return std::string(reinterpret_cast<const char *>(record + 1), record[0]);
}

// A record built by hand in a block of the image, as a string node's body.
addr_t make_record(const std::string &chars) {
  addr_t block = allocate_memory(uint32_t(chars.size()) + 4);
  tirel::word(block) = uint32_t(chars.size());
  std::memcpy(tirel::host(block + 4), chars.data(), chars.size());
  return block;
}
const uint32_t *at(addr_t record) { return reinterpret_cast<const uint32_t *>(tirel::host(record)); }

TEST(OsStrings, ARecordBecomesACStringCutAtItsFirstNul) {
  struct Case {
    std::string chars, c_string;
  } cases[] = {{"", ""}, {"c:\\work", "c:\\work"}, {std::string("ab\0cd", 5), "ab"}, {std::string(5000, 'x'), std::string(5000, 'x')}};
  for (const Case &c : cases) {
    addr_t record = make_record(c.chars);
    EXPECT_EQ(std::string(os_cstring(at(record))), c.c_string);
    free_memory(record);
  }
}

// A C caller's own record, outside the image: only its length counts.
TEST(OsStrings, ARecordOutsideTheImageBecomesACString) {
  const uint32_t outside[3] = {5, 0x6c6c6568, 0x0000216f};  // "hello", then "!" beyond the length
  EXPECT_STREQ(os_cstring(outside), "hello");
}

TEST(OsStrings, ACStringBecomesARecordInTheImageWithATerminatingNul) {
  for (const char *text : {"", "hello", "\xe9t\xe9"}) {
    const uint32_t *record = os_tirel_string(text);
    EXPECT_EQ(record_text(record), text);
    EXPECT_EQ(reinterpret_cast<const char *>(record + 1)[std::strlen(text)], 0);
    // In the image, so that the machine can copy it into a string node.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(record);
    EXPECT_TRUE(p >= image_base && p < image_base + (uint64_t(1) << 32));
  }
  EXPECT_EQ(record_text(os_tirel_string(nullptr)), "");
}

TEST(OsStrings, TheSecondConversionKeepsTheFirstOnesResult) {
  const uint32_t *output = os_tirel_string("output");
  const uint32_t *error = os_tirel_string_2("error");
  EXPECT_EQ(record_text(output), "output");
  EXPECT_EQ(record_text(error), "error");
  // A conversion of the same kind replaces its own earlier result only.
  const uint32_t *next_error = os_tirel_string_2("next");
  EXPECT_EQ(record_text(next_error), "next");
  EXPECT_EQ(record_text(output), "output");
}

TEST(OsStrings, ACStringOfARecordRoundTrips) { EXPECT_STREQ(os_cstring(os_tirel_string("round trip")), "round trip"); }

}  // namespace
