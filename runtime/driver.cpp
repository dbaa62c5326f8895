// _driver: the entry through which a start rule hands over its result (A0).
// With -nr the value is only evaluated to normal form; otherwise it is
// printed.
#include "runtime/state.h"

extern "C" void _driver() {
  if (flags & TIREL_FLAG_NO_RESULT) [[clang::musttail]] return _eval__to__nf();
  [[clang::musttail]] return _print__graph();
}
