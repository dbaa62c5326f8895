// The names under which compiled modules export their symbols:
// e__<module>__<kind><name>, module and name encoded character by
// character.
#pragma once

#include <string>
#include <vector>

#include "compiler/ast.h"

namespace tirelc {

// Letters and digits stand for themselves; every other character becomes
// `_` and a code (`_` itself `__`, `+` `_A`, …; `'` `_Q`, `$` `_ND`, `?`
// `_NQ`, `@` `_NT`, `\` `_NB`).  Empty for a character without a code.
std::string encode_name(const std::string &name);

// e__<module>__<kind><name>, for kind one of n, ea, s, l, d, r.
std::string export_symbol(const std::string &module, const std::string &kind, const std::string &name);

// The unencoded name a user instance is exported under: member+T, T the
// type's name (or code), and its classes for an instance with a context.
std::string instance_export_name(const Decl &d);

// The name a function with a context is exported under: its classes, in
// the order of its dictionaries, after its name (`sort+<.<>`).
std::string with_classes(const std::string &name, const std::vector<std::string> &context);

}  // namespace tirelc
