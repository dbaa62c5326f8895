// The routine table and the layout of code records.
#include "runtime/code.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "tirel/runtime.h"

namespace tirel {

namespace {
Routine routines[kMaxRoutines];
}  // namespace

Routine *const routine_table = routines;

namespace {
std::mutex table_mutex;
uint32_t routine_count = 1;  // index 0 means "no routine"
// The map is a local static so that it exists on first use, even when routines are registered
// during static initialisation.
std::unordered_map<Routine, uint32_t> &index_of() {
  static std::unordered_map<Routine, uint32_t> map;
  return map;
}
}  // namespace

uint32_t routine_index(Routine r) {
  if (!r) return 0;
  std::lock_guard<std::mutex> lock(table_mutex);
  // The next free index is offered; a routine already known keeps its old one, so equal routines
  // share an index.
  auto [it, inserted] = index_of().try_emplace(r, routine_count);
  if (inserted) {
    // Index 0 is reserved, so at most 65535 routines fit.
    if (routine_count == kMaxRoutines) {
      std::fputs("tirel: routine table full\n", stderr);
      std::abort();
    }
    routine_table[routine_count++] = r;
  }
  return it->second;
}

addr_t make_code(Routine entry, int32_t arity, addr_t descriptor, Routine stub, Routine eval_args) {
  addr_t record = code_alloc(24);
  // The record is six words, and its address is that of the last, the entry word; the others lie
  // at negative offsets.
  addr_t code = record + 20;
  word(code - 20) = routine_index(stub ? stub : eval_fill);
  word(code - 16) = routine_index(eval_args);
  word(code - 12) = kCodeRecordMark;
  word(code - 8) = descriptor;
  sword(code - 4) = arity;
  word(code) = routine_index(entry);
  return code;
}

}  // namespace tirel

extern "C" void call_code(uint32_t code_address) { tirel::code_routine(code_address)(); }
