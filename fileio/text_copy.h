// Translating line ends between the program's text and a file's bytes: in
// the file a "\n" is a carriage return followed by a line feed.  Runs
// without a line end move sixteen bytes at a time.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace tirel::files {

// Long text to be written passes through this window, where its line ends
// are expanded; whole blocks of the file are then written from it.  One
// transfer at a time uses it.
constexpr uint32_t kTextWindow = 64 * 1024;
inline uint8_t text_window[kTextWindow];

// How far the input of an in-place copy_text must stay ahead of its output
// when the two share memory: the sixteen bytes of one block store.
constexpr uint32_t kInPlaceGap = 16;

struct TextCopy {
  uint32_t used;    // bytes of the input taken
  uint32_t stored;  // characters stored
  bool line_end;    // a "\n" was stored last (line copies only)
};

// Copies from the `available` bytes at `in` into the `room` characters at
// `out`, until the room is full or the input is used up.  `out` may lie in
// front of `in` in the same memory, at least kInPlaceGap bytes before it.  A carriage return
// that is the last input byte stays unused: the byte after it decides what
// it reads as.  With kLine the copy also ends after a stored "\n".
template <bool kLine>
TextCopy copy_text(const uint8_t *in, uint32_t available, char *out, uint32_t room) {
  const uint8_t *p = in, *end = in + available;
  char *o = out, *out_end = out + room;
  auto result = [&](bool line_end) { return TextCopy{uint32_t(p - in), uint32_t(o - out), line_end}; };
  const __m128i carriage_returns = _mm_set1_epi8('\r'), line_feeds = _mm_set1_epi8('\n');
  if constexpr (!kLine) {
    // Without a branch for the common block, which holds at most one
    // carriage return followed by a line feed: the block is stored, then
    // the sixteen bytes after that carriage return over the place where it
    // stood (without one, over the next sixteen characters, which the next
    // block rewrites).  Up to 33 bytes are read and 32 characters written,
    // never past the sixteen bytes in front of the next block's input.
    while (end - p > 32 && out_end - o >= 32) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
      __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
      unsigned pairs = unsigned(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(block, carriage_returns), _mm_cmpeq_epi8(after, line_feeds))));
      if (pairs & (pairs - 1)) {  // several line ends: one byte at a time
        for (const uint8_t *block_end = p + 16; p < block_end;) {
          if (*p == '\r' && p[1] == '\n') ++p;
          *o++ = char(*p++);
        }
        continue;
      }
      unsigned at = pairs ? unsigned(__builtin_ctz(pairs)) : 16;
      __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at + 1));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(o), block);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(o + at), rest);
      p += 16;
      o += pairs ? 15 : 16;
    }
  }
  // Sixteen bytes and the one after them readable, sixteen characters of
  // room: the block is stored whole and the pointers move to its first
  // carriage return (or line feed), which is then settled alone.
  while (end - p > 16 && out_end - o >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    __m128i stops = _mm_cmpeq_epi8(block, carriage_returns);
    if constexpr (kLine) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(block, line_feeds));
    unsigned mask = unsigned(_mm_movemask_epi8(stops));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), block);
    if (mask == 0) {
      p += 16;
      o += 16;
      continue;
    }
    unsigned at = unsigned(__builtin_ctz(mask));
    p += at;
    o += at;
    if (*p == '\n') {  // only stops a line copy
      *o++ = '\n';
      ++p;
      return result(true);
    }
    if (p[1] == '\n') {
      *o++ = '\n';
      p += 2;
      if (kLine) return result(true);
    } else {
      *o++ = '\r';
      ++p;
    }
  }
  while (p < end && o < out_end) {
    uint8_t c = *p;
    if (c == '\r') {
      if (p + 1 == end) break;
      if (p[1] == '\n') {
        ++p;
        c = '\n';
      }
    }
    *o++ = char(c);
    ++p;
    if (kLine && c == '\n') return result(true);
  }
  return result(false);
}

struct TextExpansion {
  uint32_t used;    // characters of the input taken
  uint32_t stored;  // bytes stored
};

// Copies the n characters at `in` into the `room` bytes at `out`, each "\n"
// as carriage return and line feed, until the input is used up or the next
// character does not fit.
inline TextExpansion expand_line_ends(const char *in, uint32_t n, uint8_t *out, uint32_t room) {
  const char *p = in, *end = in + n;
  uint8_t *o = out, *out_end = out + room;
  const __m128i line_feeds = _mm_set1_epi8('\n');
  // Without a branch for the common block, which holds at most one line
  // feed: the block is stored, then the sixteen characters from that line
  // feed on one byte further, and the carriage return in the byte between
  // (without one, beyond the block, where the next block's bytes go).  Up
  // to 32 characters are read and 33 bytes written.
  while (end - p >= 32 && out_end - o >= 33) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_feeds)));
    if (feeds & (feeds - 1)) {  // several line ends: one character at a time
      for (const char *block_end = p + 16; p < block_end; ++p) {
        if (*p == '\n') *o++ = '\r';
        *o++ = uint8_t(*p);
      }
      continue;
    }
    unsigned at = feeds ? unsigned(__builtin_ctz(feeds)) : 16;
    __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), block);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + at + 1), rest);
    o[at] = '\r';
    p += 16;
    o += feeds ? 17 : 16;
  }
  // A block takes seventeen bytes at most: sixteen and the carriage return
  // in front of its first line feed, which ends the block.
  while (end - p >= 16 && out_end - o >= 17) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_feeds)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), block);
    if (mask == 0) {
      p += 16;
      o += 16;
      continue;
    }
    unsigned at = unsigned(__builtin_ctz(mask));
    p += at + 1;
    o += at;
    *o++ = '\r';
    *o++ = '\n';
  }
  for (; p < end; ++p) {
    if (*p == '\n') {
      if (out_end - o < 2) break;
      *o++ = '\r';
    } else if (o == out_end) {
      break;
    }
    *o++ = uint8_t(*p);
  }
  return {uint32_t(p - in), uint32_t(o - out)};
}

}  // namespace tirel::files
