// StdMisc: abort, the one way in which library code stops a program with a
// message, and undef.
#include "tirel/stdlib/StdMisc.h"

#include "tirel/module.hpp"

using namespace tirel;

TIREL_MODULE(StdMisc, "StdMisc");

namespace {

const StaticString undefined_value{"Run-time error! Program evaluated undefined value!"};

// The characters of the message, without a prefix or a line end.
[[noreturn]] Node abort_program(String message) { abort_with(message.node); }

[[noreturn]] Node undefined() { abort_with(undefined_value.node); }

}  // namespace

TIREL_FUNCTION(StdMisc, abort, "abort", abort_program)
TIREL_FUNCTION(StdMisc, undef, "undef", undefined)
