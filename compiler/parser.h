// The parser: modules and interface files into the syntax tree.  Infix
// expressions are left as flat operand and operator lists; fixity.h
// resolves them once every fixity in scope is known.
#pragma once

#include "compiler/ast.h"
#include "compiler/layout.h"

namespace tirelc {

// Parses one file.  Errors are reported to diags; after an error in a
// top-level declaration the parser goes on with the next one, so the tree
// holds every declaration that parsed.
Module parse_module(Diagnostics &diags, uint32_t file, bool interface_file);

// Expressions, patterns and types nest at most this deep.
constexpr int max_nesting = 1000;

// Tuples have at most this many components.
constexpr size_t max_tuple_size = 32;

}  // namespace tirelc
