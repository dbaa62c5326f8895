// _driver: the entry through which a start rule hands over its result (A0).
// With -nr the value is only evaluated; otherwise it is printed.
#include "runtime/state.h"

extern "C" void _driver() {
  using namespace tirel;
  // Until the result printer exists, the value is evaluated to head normal
  // form only.
  eval(A0);
}
