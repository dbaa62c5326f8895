// The file table and the buffer of each file record.
//
// Buffer invariants (machine addresses inside the 4096-byte buffer block):
//   input file:  buffer_start - 1 <= read_pointer <= buffer_end == write_pointer;
//                [read_pointer, buffer_end) are the unread bytes, and
//                `position` is the file offset of buffer_end.  The read
//                pointer stands one byte before buffer_start only when a
//                character that ended a scan was given back after the buffer
//                had been refilled or found the end: that character is kept
//                in the byte in front of the buffer (see put_back).
//   output file: buffer_start <= write_pointer <= buffer_end == read_pointer;
//                [buffer_start, write_pointer) are bytes not yet written,
//                and `position` is the file offset of buffer_start.
//   empty buffer: all three pointers at buffer_start.
// A new buffer covers one 4096-byte block of the file at most, so that every
// transfer to or from the operating system through the buffer stays within a
// block.  A request longer than the buffer moves its whole blocks straight
// between the file and the caller's memory (read_direct, write_direct); such
// a transfer ends on a block boundary, so the buffer stays on blocks.
#pragma once

#include <cstdint>

#include "platform/dos.h"
#include "tirel/image.hpp"

namespace tirel::files {

constexpr int kTableSize = 20;
constexpr int32_t kStderr = 0;
constexpr int32_t kStdio = 1;
constexpr int32_t kFirstOpened = 3;
constexpr int32_t kFailedOpen = -1;
constexpr uint32_t kBufferSize = 4096;
// Room in front of each buffer for one character given back; eight bytes
// keep the buffer itself aligned.
constexpr uint32_t kPutBackRoom = 8;
// Files are limited to the offsets a 32-bit signed position can express.
constexpr uint32_t kLargestFileSize = INT32_MAX;

enum Mode : int32_t {
  kReadText = 0,
  kWriteText = 1,
  kAppendText = 2,
  kReadData = 3,
  kWriteData = 4,
  kAppendData = 5,
};
constexpr int32_t kModeCount = 6;

constexpr uint16_t mode_bit(int32_t mode) { return uint16_t(1u << mode); }
constexpr uint16_t kInputModes = mode_bit(kReadText) | mode_bit(kReadData);
constexpr uint16_t kDataModes = mode_bit(kReadData) | mode_bit(kWriteData) | mode_bit(kAppendData);
constexpr uint16_t kAppendModes = mode_bit(kAppendText) | mode_bit(kAppendData);
constexpr uint16_t kTextOutputModes = mode_bit(kWriteText) | mode_bit(kAppendText);

constexpr uint8_t kErrorSet = 255;
constexpr int32_t kNotShared = -2;   // shared position until the first shared read
constexpr int32_t kShareUnset = -1;  // share start until first needed

// One table entry, fields in the order of the record.
struct FileRecord {
  addr_t read_pointer;
  addr_t write_pointer;
  addr_t buffer_end;
  uint16_t mode_mask;      // 1 << mode; 0 for a free entry
  uint8_t unique;          // 1 unique, 0 shared
  uint8_t error;           // 0, or kErrorSet after a failed operation
  addr_t buffer_start;
  uint32_t position;
  uint32_t size;
  addr_t name;             // zero-terminated copy, kept until the entry is reused
  int32_t shared_position;
  int32_t share_start;
  platform::HFILE handle;
};

inline bool is_open(const FileRecord &r) { return r.mode_mask != 0; }
inline bool is_input(const FileRecord &r) { return (r.mode_mask & kInputModes) != 0; }
inline bool is_data(const FileRecord &r) { return (r.mode_mask & kDataModes) != 0; }
inline bool is_text_input(const FileRecord &r) { return r.mode_mask == mode_bit(kReadText); }
inline bool is_text_output(const FileRecord &r) { return (r.mode_mask & kTextOutputModes) != 0; }

// --- The table (file_table.cpp) ---------------------------------------------

extern FileRecord file_table[kTableSize];
extern bool stdio_open;

// The record of an entry 3 … 19, open or not, or null.
inline FileRecord *opened_entry(int32_t file) {
  if (file < kFirstOpened || file >= kTableSize) return nullptr;
  return &file_table[file];
}
// The record of an open entry 3 … 19, or null for anything else.
inline FileRecord *open_entry(int32_t file) {
  FileRecord *r = opened_entry(file);
  return r && is_open(*r) ? r : nullptr;
}
// The entry for a new file: the high-water count while it is at most 19,
// then the lowest free entry; -1 when all are in use.
int32_t free_entry();
// Records that `entry` is in use (raises the high-water count).
void mark_used(int32_t entry);
// A new buffer (with its put-back room in front), or 0 when memory is out.
addr_t allocate_buffer();
// Gives back the name block or the buffer block of an entry.
void release_name(FileRecord &r);
void release_buffer(FileRecord &r);

// --- Buffers (file_buffer.cpp) ----------------------------------------------

// Writes a used output buffer; 1 on success, 0 after a failed or short write
// (the error flag is set).
int32_t flush_file(FileRecord &r);
// Refills an input buffer from the file block at `position`; false (buffer
// empty) at the end of the file or on failure (error flag set).  The size
// follows what reading finds: raised when the file has grown, lowered to
// the position where it ends.
bool fill_buffer(FileRecord &r);
// Refills an input buffer; its first byte, or -1 at the end or on failure.
int32_t read_buffer(FileRecord &r);
// Starts a new output buffer, empty and reaching to the end of the file
// block at `position`; the old one must have been flushed.  False (error
// flag set) at the largest position, where no byte fits.
bool start_output_buffer(FileRecord &r);
// Starts a new output buffer with the byte c, flushing the old one.
void write_buffer(int32_t c, FileRecord &r);

// The part of a request of n bytes that moves straight between the file and
// the caller: 0 for a request that fits the buffer, else up to the last
// block boundary it reaches.
inline uint32_t direct_span(const FileRecord &r, uint32_t n) {
  if (n <= kBufferSize) return 0;
  return uint32_t(((uint64_t(r.position) + n) & ~uint64_t(kBufferSize - 1)) - r.position);
}
// Empties the buffer (it must have been used up) and reads up to n bytes
// straight into `bytes`; the number read, 0 at the end or on failure (error
// flag set).
uint32_t read_direct(FileRecord &r, void *bytes, uint32_t n);
// Writes n bytes with the buffer empty straight from `bytes`; false after a
// failed or short write (error flag set).
bool write_direct(FileRecord &r, const void *bytes, uint32_t n);

// What is left before the largest position: a file is neither read nor
// written beyond it.
inline uint32_t room_to_largest_position(const FileRecord &r) {
  return r.position < kLargestFileSize ? kLargestFileSize - r.position : 0;
}

// Room of a new buffer: what is left of the file block at `position`.
inline uint32_t buffer_room(const FileRecord &r) {
  uint32_t room = kBufferSize - r.position % kBufferSize;
  return room < room_to_largest_position(r) ? room : room_to_largest_position(r);
}

inline void empty_buffer(FileRecord &r) { r.read_pointer = r.write_pointer = r.buffer_end = r.buffer_start; }

// The next byte of an input file, or -1 at its end.
inline int32_t next_byte(FileRecord &r) {
  if (r.read_pointer < r.buffer_end) return byte_at(r.read_pointer++);
  return read_buffer(r);
}

// Whether reading finds no more data in an input file: an exhausted buffer
// is refilled to see, so that the answer follows the file as it is now,
// also when another program has made it shorter or longer.
inline bool at_end(FileRecord &r) { return r.read_pointer == r.buffer_end && !fill_buffer(r); }

// Gives back c, the character last taken: the read pointer steps back over
// it, or, when a refill has replaced the buffer since, c goes into the byte
// in front of the buffer.  Only one character is ever given back that way:
// the one that ended a scan.
inline void put_back(FileRecord &r, uint8_t c) {
  if (r.read_pointer <= r.buffer_start) {
    r.read_pointer = r.buffer_start;
    byte_at(r.read_pointer - 1) = c;
  }
  --r.read_pointer;
}

// Appends one byte to an output file.
inline void put_byte(FileRecord &r, uint8_t c) {
  if (r.write_pointer < r.buffer_end) {
    byte_at(r.write_pointer++) = c;
  } else {
    write_buffer(c, r);
  }
}

// The file offset of the next byte read or written.
inline uint32_t current_position(const FileRecord &r) {
  if (is_input(r)) return r.position - (r.buffer_end - r.read_pointer);
  return r.position + (r.write_pointer - r.buffer_start);
}

// Whether `offset` lies in the buffered data of an input file.
inline bool in_buffered_data(const FileRecord &r, int64_t offset) {
  return offset >= int64_t(r.position) - int64_t(r.buffer_end - r.buffer_start) && offset < int64_t(r.position);
}

// Moves the read pointer of an input file to `offset`, which lies in the
// buffered data.
inline void move_in_buffer(FileRecord &r, int64_t offset) {
  r.read_pointer = r.buffer_end - addr_t(int64_t(r.position) - offset);
}

}  // namespace tirel::files
