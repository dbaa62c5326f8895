// Code generation: the checked modules of a program as one C++ file over
// the module helpers (tirel/program.hpp), with a main that runs `main`.
#pragma once

#include <ostream>
#include <string>

#include "compiler/infer.h"
#include "compiler/modules.h"

namespace tirelc {

struct CodegenOptions {
  std::string heap = "64m";   // the defaults handed to tirel_main
  std::string stack = "1m";
  bool line_directives = true;
  // A library module instead of a program: every function, instance and
  // constructor of the main module exported, no start rule and no main.
  bool library_module = false;
};

// Writes the program whose main module is `main` (or, for a library
// module, the module); functions of the library's own source modules
// (Basics) are called in the library, not compiled again.  Errors (constructs the
// generator cannot compile) are reported to diags.  False after an error.
bool generate_program(ModuleSet &modules, LoadedModule &main, const InferenceResult &types,
                      const CodegenOptions &options, std::ostream &out, Diagnostics &diags);

// A size in bytes of "64m", "512k", "1g" or a plain number; -1 if malformed.
long long parse_size(const std::string &text);

}  // namespace tirelc
