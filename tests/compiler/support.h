// Helpers of the compiler's unit tests: run a stage over a snippet.
#pragma once

#include <string>
#include <vector>

#include "compiler/ast.h"
#include "compiler/source.h"
#include "compiler/token.h"

namespace tirelc::testing {

// The tokens of src, one string each: names and operators as written,
// literals by value, reserved words as written; the layout's braces and
// semicolons as v{ v} v; and a negation as neg.
std::string tokens_of(const std::string &src, bool with_layout, std::string *errors = nullptr);

// The module parsed and its fixities resolved, printed as an S-expression.
std::string tree_of(const std::string &src, std::string *errors = nullptr);

// The first line of the first error for src ("" when there is none).
std::string first_error(const std::string &src);

}  // namespace tirelc::testing
