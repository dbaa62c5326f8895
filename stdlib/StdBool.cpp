// StdBool: equality, conversions and the connectives of Bool.  && and ||
// leave their second argument alone when the first decides.
#include "tirel/stdlib/StdBool.h"

#include "tirel/module.hpp"

using namespace tirel;

TIREL_MODULE(StdBool, "StdBool");

namespace {

bool equal(bool x, bool y) { return x == y; }
bool identity(bool x) { return x; }
bool negation(bool x) { return !x; }

// "True" or "False", the run-time's static strings.
String text(bool x) {
  B0 = x;
  BtoAC();
  return {A0};
}

bool conjunction(bool x, Lazy y) { return x && bool_value(eval(y.node)); }
bool disjunction(bool x, Lazy y) { return x || bool_value(eval(y.node)); }

}  // namespace

TIREL_FUNCTION(StdBool, _E_E_Ab, "==+b", equal)
TIREL_FUNCTION(StdBool, toBool_Ab, "toBool+b", identity)
TIREL_FUNCTION(StdBool, toString_Ab, "toString+b", text)
TIREL_FUNCTION(StdBool, fromBool_Ab, "fromBool+b", identity)
TIREL_FUNCTION(StdBool, fromBool_A_H, "fromBool+#", text)
TIREL_FUNCTION(StdBool, not, "not", negation)
TIREL_FUNCTION(StdBool, _NA_NA, "&&", conjunction)
TIREL_FUNCTION(StdBool, _O_O, "||", disjunction)
