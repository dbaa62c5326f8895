// The two uniqueness rules, over a renamed and type-checked module: a
// unique value (a `*` argument, or a value a function returns as `*`) is
// used at most once along every path of evaluation; and an argument
// passed where a `*` type is expected is itself unique.
#pragma once

#include "compiler/modules.h"

namespace tirelc {

void check_uniqueness(LoadedModule &m, ModuleSet &modules, Diagnostics &diags);

}  // namespace tirelc
