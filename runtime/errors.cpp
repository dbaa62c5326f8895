// Run-time errors and halting.  Every error prints its message and halts;
// halt unwinds to abc_main, whose end of run follows.
#include "runtime/printing.h"

using namespace tirel;

namespace {
// The NUL-terminated text at machine address a.
const char *text_at(uint32_t a) { return reinterpret_cast<const char *>(host(a)); }
}  // namespace

extern "C" {

void halt() {
  bsp = halt_sp;
  throw HaltSignal{};
}

void print() { write_out(text_at(uint32_t(B0))); }

void print_sc() {
  if (!basic_only) print();
}

void dump() {
  print();
  halt();
}

void stack_overflow() {
  charge_time(execute_time);
  write_err("Stack overflow.\n");
  halt();
}

void out_of_memory_4() {
  charge_time(garbage_collect_time);
  write_err("Heap full.\n");
  halt();
}

void IO_error(const char *message) {
  write_err("IO error: ");
  write_err(message);
  write_err("\n");
  halt();
}

// B1 = name record of the rule, B0 = the module's name record.
void _match__error() {
  write_out("Run time error, rule '");
  write_name_record(uint32_t(B1));
  write_out("' in module '");
  write_name_record(uint32_t(B0));
  write_out("' does not match\n");
  halt();
}

void selector__m__error() {
  write_out("Run time error, selector does not match");
  halt();
}

void _type__error() {
  write_out("Run Time Error: type error\n");
  halt();
}

void index__error() {
  write_out("Run Time Error: index out of range\n");
  halt();
}

}  // extern "C"
