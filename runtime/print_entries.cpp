// The small printing entries of compiled code: integers, characters,
// strings, descriptor names and the symbol of a node in head normal form.
#include "runtime/layout.h"
#include "runtime/printing.h"

namespace tirel {

void write_name_record(addr_t record) {
  w_print_text(reinterpret_cast<const char *>(host(record + 4)), int32_t(word(record)));
}

void write_sc(const char *text) {
  if (!basic_only) write_out(text);
}

void write_boolean(bool value) { write_out(value ? "True" : "False"); }

void write_string_chars(addr_t string_node) {
  w_print_text(reinterpret_cast<const char *>(host(string_node + 8)), int32_t(word(string_node, 1)));
}

void write_symbol(addr_t node, bool sc) {
  uint32_t p = word(node);
  // Basic nodes hold no arguments; records are told apart first because the
  // 16 bits in front of their word 0 count words, not arguments.
  if (!is_record_word(p) && args_held(p) == 0) {
    addr_t d = descriptor_of(p);
    if (d == INT) return w_print_int(sword(node + 4));
    if (d == BOOL) return write_boolean(byte_at(node + 4) != 0);
    if (d == REAL) return w_print_real(read_double(node + 4));
    if (d == CHAR) {
      bool quoted = !(sc && basic_only);
      if (quoted) w_print_char('\'');
      w_print_char(byte_at(node + 4));
      if (quoted) w_print_char('\'');
      return;
    }
  }
  if (sc && basic_only) return;
  write_name_record(name_record_of(p));
}

}  // namespace tirel

using namespace tirel;

extern "C" {

// B0 = an integer.
void print_int() { w_print_int(B0); }

// B0 = a character.
void print_char() { w_print_char(B0 & 0xFF); }

// A0 = a string node.
void print__string__() { write_string_chars(A0); }

// B0 = a descriptor word (bit 1 set) or the address of a name record.
void printD() {
  uint32_t w = uint32_t(B0);
  write_name_record(w & 2 ? name_record_of(w) : w);
}

// A0 = a node in head normal form.
void print_symbol() { write_symbol(A0, false); }
void print_symbol_sc() { write_symbol(A0, true); }

}  // extern "C"
