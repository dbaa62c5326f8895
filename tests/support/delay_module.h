// A closure of `same` (same x = x, strict) holds a value back until it is
// evaluated: the tests pass arguments through it to see that a library
// function evaluates what it must.
#pragma once

#include "tirel/module.hpp"

extern "C" uint32_t e__TestSupport__nsame;  // the node entry of same

namespace tirel::test {

// The closure `same n`; n is protected while it is built.
inline addr_t delayed(NodeArg n) { return make_closure(e__TestSupport__nsame, {n}); }

}  // namespace tirel::test
