// The interface file of a module compiled by itself (`tirelc -c`): what a
// module that imports it needs to check its uses and to call its exports,
// written in the form of the library's own interface files, so that the
// importer reads it as it reads theirs.
#pragma once

#include <string>

#include "compiler/infer.h"
#include "compiler/modules.h"

namespace tirelc {

// The interface text of `m`, the main module of `modules`, after its types
// were inferred into `types`.  Equal modules give equal texts: a module's
// importers are compiled again only when this text changes.
std::string write_interface(const LoadedModule &m, ModuleSet &modules, const InferenceResult &types);

// Whether an interface text is one that write_interface wrote (and not one
// written by hand for a module of the library).
bool written_by_compiler(const std::string &text);

}  // namespace tirelc
