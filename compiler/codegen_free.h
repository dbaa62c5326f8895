// The free local variables of expressions, for the bodies the code
// generator lifts to functions of their own; among them the dictionaries
// of the enclosing bindings that their class uses take members from.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "compiler/ast.h"
#include "compiler/infer.h"

namespace tirelc::codegen {

void free_in_expr(const ClassEvidence &evidence, const Expr &e, std::set<std::string> &free);
// Of a right side (of a value that may refer to itself).
void free_in_rhs(const ClassEvidence &evidence, const Rhs &r, std::set<std::string> &free);
// Of the equations of a group of local functions, which see each other.
void free_in_equations(const ClassEvidence &evidence, const std::vector<const Decl *> &group,
                       std::set<std::string> &free);
// Of a comprehension's element and its qualifiers from `from` on, with
// the variables of `bound` (a generator's pattern) bound.
void free_in_comprehension(const ClassEvidence &evidence, const Expr &c, size_t from, const Pattern *bound,
                           std::set<std::string> &free);
void pattern_variables(const Pattern &p, std::vector<std::string> &out);

}  // namespace tirelc::codegen
