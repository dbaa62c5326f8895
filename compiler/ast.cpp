/*
 * Copies a type tree node by node, so the result owns its own nodes and shares none.
 */
#include "compiler/ast.h"

namespace tirelc {

TypePtr clone(const Type &t) {
  auto out = std::make_unique<Type>();
  out->kind = t.kind;
  out->loc = t.loc;
  out->name = t.name;
  out->array_kind = t.array_kind;
  out->strict = t.strict;
  out->unique = t.unique;
  for (const TypePtr &a : t.args) out->args.push_back(clone(*a));
  return out;
}

}  // namespace tirelc
