// The warning for patterns that do not cover every case: the equations of
// a function (those whose guards cannot all fail), the alternatives of a
// case and a lambda's patterns, over the constructors of their types.
#pragma once

#include "compiler/modules.h"

namespace tirelc {

void check_coverage(LoadedModule &m, ModuleSet &modules, Diagnostics &diags);

}  // namespace tirelc
