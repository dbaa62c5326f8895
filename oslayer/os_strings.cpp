#include "oslayer/os_strings.h"

#include <cstring>

#include "tirel/image.hpp"
#include "tirel/machine.h"

namespace {

// One buffer per conversion: the image address of the block it last
// allocated, 0 when none is held.
struct ConversionBuffer {
  uint32_t block = 0;

  // Frees the previous value and allocates `bytes`; 0 when none is left.
  uint32_t renew(uint32_t bytes) {
    if (block) free_memory(block);
    block = allocate_memory(bytes);
    return block;
  }
};

ConversionBuffer c_string_buffer, tirel_string_buffer, second_tirel_string_buffer;

// The record given back when a conversion finds no memory: the empty string.
const uint32_t empty_record[2] = {0, 0};

const uint32_t *to_record(ConversionBuffer &buffer, const char *text) {
  size_t length = text ? std::strlen(text) : 0;
  // The record's length word is 32 bits; a longer text keeps its first
  // 2^31 - 1 characters, the longest string the machine can hold.
  if (length > 0x7fffffff - 5) length = 0x7fffffff - 5;
  uint32_t record = buffer.renew(uint32_t(length) + 5);
  if (!record) return empty_record;
  tirel::word(record) = uint32_t(length);
  char *chars = reinterpret_cast<char *>(tirel::host(record + 4));
  if (length) std::memcpy(chars, text, length);
  chars[length] = '\0';
  return reinterpret_cast<const uint32_t *>(tirel::host(record));
}

}  // namespace

extern "C" {

const char *os_cstring(const uint32_t *record) {
  uint32_t length = record[0];
  uint32_t copy = c_string_buffer.renew(length + 1);
  if (!copy) return "";
  char *text = reinterpret_cast<char *>(tirel::host(copy));
  std::memcpy(text, record + 1, length);
  text[length] = '\0';
  return text;
}

const uint32_t *os_tirel_string(const char *text) { return to_record(tirel_string_buffer, text); }
const uint32_t *os_tirel_string_2(const char *text) { return to_record(second_tirel_string_buffer, text); }

}  // extern "C"
