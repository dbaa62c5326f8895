// File entries for compiled code: each takes its arguments from the
// machine's registers and the BC stack, calls the file function, and
// leaves the results where compiled code expects them (see
// tirel/file_entries.h for the register rule).  Strings and lines are read
// straight into their heap node.
#include "tirel/file_entries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "tirel/files.h"
#include "tirel/module.hpp"

using namespace tirel;

namespace {

// The second word of a unique file value.
constexpr int32_t kUnique = -1;

// --- The register rule ------------------------------------------------------------

// The basic arguments: the first two in B1 and B0 (a single one in B0), the
// further ones popped from the BC stack, the third on top.
template <size_t N>
std::array<int32_t, N> take_basic_arguments() {
  std::array<int32_t, N> a{};
  if constexpr (N == 1) {
    a[0] = B0;
  } else {
    a[0] = B1;
    a[1] = B0;
    for (size_t i = 2; i < N; ++i) a[i] = pop_b();
  }
  return a;
}

// The basic results, placed by the same rule: the fourth pushed before the
// third, so that the third is on top.
template <class... R>
void give_basic_results(R... results) {
  std::array<int32_t, sizeof...(R)> r{int32_t(results)...};
  if constexpr (sizeof...(R) == 1) {
    B0 = r[0];
  } else {
    for (size_t i = r.size(); i-- > 2;) push_b(r[i]);
    B1 = r[0];
    B0 = r[1];
  }
}

// The body {length, characters} of a string node (or of the string an ARRAY
// box holds), for names and strings written.
const uint32_t *string_body(addr_t s) { return reinterpret_cast<const uint32_t *>(host(string_object(s) + 4)); }

// --- Strings and lines read into the heap ----------------------------------------

// The bytes of a string node of n characters.
uint64_t string_node_bytes(uint32_t n) { return 4 * (2 + (uint64_t(n) + 3) / 4); }

// Writes the header of the string node at s, moves the heap pointer over it
// and gives it in A0.
void finish_string(addr_t s, uint32_t length) {
  word(s, 0) = _STRING__ + 2;
  word(s, 1) = length;
  hp = uint32_t(s + string_node_bytes(length));
  A0 = s;
}

// Room for characters from `at` to the end of the allocation area.
int32_t free_room(addr_t at) {
  return int32_t(std::min<uint64_t>(heap_end_after_gc > at ? heap_end_after_gc - at : 0, INT32_MAX));
}

// A string of at most n characters: a node for n characters is reserved,
// `read(n, body)` fills it and returns the count, and the heap pointer is
// moved back to the end of what was read.
template <class Read>
void read_string_node(int32_t n, Read read) {
  uint32_t room = uint32_t(std::max(n, 0));
  addr_t s = allocate_long(string_node_bytes(room) / 4);
  word(s, 0) = _STRING__ + 2;
  word(s, 1) = 0;
  int32_t count = read(int32_t(room), reinterpret_cast<uint32_t *>(host(s + 4)));
  finish_string(s, uint32_t(count));
}

// A line: `read(room, buffer)` stores up to room characters and returns
// their count, or −1 when the room filled before the line ended.  The line
// is read at the heap pointer with all the free heap as room.  When that
// is not enough, the partial line survives one collection as a root, is
// copied to the new heap pointer and the rest is read after it; a line
// that does not fit after a collection ends the run with "Heap full.\n".
template <class ReadLine>
void read_line_node(ReadLine read) {
  constexpr uint32_t kLeastFree = 136;    // bytes free before a line is started
  constexpr uint32_t kBeyondPartial = 168;  // bytes requested beyond the partial line
  bool collected = false;
  if (uint64_t(hp) + kLeastFree - 32 > end_heap) {
    collect_0l(hp + kLeastFree - 32);
    if (uint64_t(hp) + kLeastFree > heap_end_after_gc) out_of_memory_4();
    collected = true;
  }
  addr_t s = hp;
  int32_t room = free_room(string_chars(s));
  int32_t count = read(room, reinterpret_cast<char *>(host(string_chars(s))));
  if (count >= 0) return finish_string(s, uint32_t(count));
  if (collected) out_of_memory_4();

  // The whole free heap holds the partial line: collect with it as a root.
  uint32_t partial = uint32_t(room);
  finish_string(s, partial);
  uint64_t request_end = uint64_t(hp) + string_node_bytes(partial) + kBeyondPartial;
  if (request_end > UINT32_MAX) out_of_memory_4();
  collect_1l(uint32_t(request_end - 32));
  if (uint64_t(hp) + string_node_bytes(partial) + kBeyondPartial > heap_end_after_gc) out_of_memory_4();
  addr_t line = hp;
  std::memmove(host(string_chars(line)), host(string_chars(A0)), partial);
  addr_t rest_at = string_chars(line) + partial;
  int32_t rest = read(free_room(rest_at), reinterpret_cast<char *>(host(rest_at)));
  if (rest < 0) out_of_memory_4();
  finish_string(line, partial + uint32_t(rest));
}

// A real read from a file lands here before it is loaded into F0.
double real_read;

}  // namespace

extern "C" {

// --- Unique files ------------------------------------------------------------------

void stdioF() { give_basic_results(open_stdio(), kUnique); }

void stderrF() { give_basic_results(open_stderr(), kUnique); }

void openF() {
  auto [mode] = take_basic_arguments<1>();
  int32_t file = open_file(string_body(A0), mode);
  give_basic_results(file >= 0, file, kUnique);
}

void closeF() {
  auto [file, second] = take_basic_arguments<2>();
  give_basic_results(close_file(file));
}

void reopenF() {
  auto [file, second, mode] = take_basic_arguments<3>();
  int32_t ok = re_open_file(file, mode);
  give_basic_results(ok, file, kUnique);
}

void readFC() {
  auto [file, second] = take_basic_arguments<2>();
  int32_t c = file_read_char(file);
  give_basic_results(c != -1, c == -1 ? 0 : c, file, kUnique);
}

void readFI() {
  auto [file, second] = take_basic_arguments<2>();
  int32_t value = 0;
  int32_t ok = file_read_int(file, &value);
  give_basic_results(ok, value, file, kUnique);
}

void readFR() {
  auto [file, second] = take_basic_arguments<2>();
  real_read = 0.0;
  int32_t ok = file_read_real(file, &real_read);
  F0 = real_read;
  give_basic_results(ok, file, kUnique);
}

void readFS() {
  auto [number, second, n] = take_basic_arguments<3>();
  int32_t file = number;
  read_string_node(n, [file](int32_t room, uint32_t *body) { return file_read_string(file, room, body); });
  give_basic_results(file, kUnique);
}

void readLineF() {
  auto [number, second] = take_basic_arguments<2>();
  int32_t file = number;
  read_line_node([file](int32_t room, char *buffer) { return file_read_line(file, room, buffer); });
  give_basic_results(file, kUnique);
}

void writeFC() {
  auto [c, file, second] = take_basic_arguments<3>();
  file_write_char(c, file);
  give_basic_results(file, kUnique);
}

void writeFI() {
  auto [i, file, second] = take_basic_arguments<3>();
  file_write_int(i, file);
  give_basic_results(file, kUnique);
}

void writeFR() {
  auto [file, second] = take_basic_arguments<2>();
  file_write_real(F0, file);
  give_basic_results(file, kUnique);
}

void writeFS() {
  auto [file, second] = take_basic_arguments<2>();
  file_write_string(string_body(A0), file);
  give_basic_results(file, kUnique);
}

void endF() {
  auto [file, second] = take_basic_arguments<2>();
  give_basic_results(file_end(file), file, kUnique);
}

void errorF() {
  auto [file, second] = take_basic_arguments<2>();
  give_basic_results(file_error(file), file, kUnique);
}

void positionF() {
  auto [file, second] = take_basic_arguments<2>();
  give_basic_results(file_position(file), file, kUnique);
}

void seekF() {
  auto [file, second, offset, mode] = take_basic_arguments<4>();
  give_basic_results(file_seek(file, offset, mode), file, kUnique);
}

// The shared value starts where the unique file was (-1).
void shareF() {
  auto [file, second] = take_basic_arguments<2>();
  give_basic_results(file_share(file), kUnique);
}

// --- Shared files: each read gives the value at its new position --------------------

void openSF() {
  auto [mode] = take_basic_arguments<1>();
  int32_t file = open_s_file(string_body(A0), mode);
  give_basic_results(file >= 0, file, 0);
}

void readSFC() {
  auto [file, position] = take_basic_arguments<2>();
  int32_t c = file_read_s_char(file, &position);
  give_basic_results(c != -1, c == -1 ? 0 : c, file, position);
}

void readSFI() {
  auto [file, position] = take_basic_arguments<2>();
  int32_t value = 0;
  int32_t ok = file_read_s_int(file, &value, &position);
  give_basic_results(ok, value, file, position);
}

void readSFR() {
  auto [file, position] = take_basic_arguments<2>();
  real_read = 0.0;
  int32_t ok = file_read_s_real(file, &real_read, &position);
  F0 = real_read;
  give_basic_results(ok, file, position);
}

void readSFS() {
  auto [number, position, n] = take_basic_arguments<3>();
  int32_t file = number, *at = &position;
  read_string_node(n, [file, at](int32_t room, uint32_t *body) { return file_read_s_string(file, room, body, at); });
  give_basic_results(file, position);
}

void readLineSF() {
  auto [number, position] = take_basic_arguments<2>();
  int32_t file = number, *at = &position;
  read_line_node([file, at](int32_t room, char *buffer) { return file_read_s_line(file, room, buffer, at); });
  give_basic_results(file, position);
}

void endSF() {
  auto [file, position] = take_basic_arguments<2>();
  give_basic_results(file_s_end(file, position));
}

void positionSF() {
  auto [file, position] = take_basic_arguments<2>();
  give_basic_results(file_s_position(file, position));
}

void seekSF() {
  auto [file, position, offset, mode] = take_basic_arguments<4>();
  int32_t ok = file_s_seek(file, offset, mode, &position);
  give_basic_results(ok, file, position);
}

}  // extern "C"
