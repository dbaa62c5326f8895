// Renaming: every name of a module resolved to what it stands for — a
// local variable, a top-level function of this or an imported module, a
// constructor, a type or a type variable, a class — by the declarations in
// scope.  A module's own top-level names shadow imported ones; a name
// that two imports give with different meanings is an error where it is
// used.  The renamer also turns the forms the parser could not tell apart
// into what they are: a name that is a constructor in a pattern or a
// left-hand side, and `R { f = v }` with R a record's constructor.
#pragma once

#include "compiler/modules.h"

namespace tirelc {

// Renames m in place, using the declarations of the modules it imports
// (already loaded in set).
void rename_module(LoadedModule &m, ModuleSet &set, Diagnostics &diags);

// The built-in types, which no declaration names.
bool is_builtin_type(const std::string &name);

}  // namespace tirelc
