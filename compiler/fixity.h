// Fixities and their resolution: the parser leaves every infix expression
// as a flat list of operands and operators; this pass turns each into a
// tree of BinOp nodes by the fixities in scope.
#pragma once

#include <map>
#include <string>

#include "compiler/ast.h"

namespace tirelc {

struct Fixity {
  Assoc assoc = Assoc::Left;
  int precedence = 9;
};

class FixityTable {
 public:
  void declare(const std::string &op, Fixity f) { table_[op] = f; }
  // Any operator without a declaration is infixl 9.
  Fixity of(const std::string &op) const;

 private:
  std::map<std::string, Fixity> table_;
};

// Resolves every infix expression of the module in place.  An expression
// that mixes operators of one precedence and different (or no)
// associativity is an error.
void resolve_fixities(Module &m, const FixityTable &fixities, Diagnostics &diags);

}  // namespace tirelc
