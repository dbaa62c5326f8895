// Separate compilation: each imported source module is compiled once, by
// itself, into an object file and an interface file in the build
// directory, and compiled again only when its source, the interfaces of
// the modules it imports, the compiler or its flags have changed.  A
// stamp file beside them records what they were made from.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "compiler/codegen.h"
#include "compiler/infer.h"
#include "compiler/modules.h"

namespace tirelc {

// Fixities and names of every loaded module, in dependency order.
void resolve_names(ModuleSet &modules, Diagnostics &diags);
// Types, uniqueness and coverage of the main module (after resolve_names).
InferenceResult check_module(ModuleSet &modules, LoadedModule &main, Diagnostics &diags);

struct BuildSettings {
  SearchPath path;
  bool implicit_imports = true;
  std::string build_dir;
  std::string optimisation;
  CodegenOptions codegen;
  bool verbose = false;  // name each module as it is compiled
};

class ModuleBuilder {
 public:
  ModuleBuilder(BuildSettings settings, Diagnostics &diags, std::ostream &err)
      : settings_(std::move(settings)), diags_(diags), err_(err) {}

  // What a ModuleSet calls for an imported source module: its interface
  // file, the module compiled first where it is out of date.
  CompiledInterface interfaces() {
    return [this](const std::string &name, const std::string &source, Loc from) { return interface_of(name, source, from); };
  }
  std::string interface_of(const std::string &name, const std::string &source, Loc from);

  // Compiles the module at `source` by itself, whether or not it is out of
  // date: its C++, and unless cpp_only its object, interface and stamp.
  // False after an error (reported).
  bool compile(const std::string &name, const std::string &source, bool cpp_only);

  // An imported module could not be compiled (its errors are reported).
  bool failed() const { return failed_; }
  // The objects of the imported modules, each after those of its imports.
  const std::vector<std::string> &objects() const { return objects_; }
  // The source files of the imported modules.
  const std::vector<std::string> &sources() const { return sources_; }

 private:
  std::string stamp_of(const std::string &name, const std::string &source);
  bool compile_out_of_date(const std::string &name, const std::string &source, const std::string &stamp);
  std::string stem(const std::string &name) const;

  BuildSettings settings_;
  Diagnostics &diags_;
  std::ostream &err_;
  std::set<std::string> in_progress_;                 // the chain of modules being compiled, for cycles
  std::map<std::string, std::string> interfaces_;     // name: its interface file, once up to date
  std::vector<std::string> objects_;
  std::vector<std::string> sources_;
  bool failed_ = false;
};

// Writes the generated C++ into the build directory as <module>.cpp, with
// a dependency file that names every source it was compiled from as what
// `target` depends on.  Returns the C++ file's path, empty after an error.
std::string write_cpp(const std::string &cpp, const std::string &build_dir, const std::string &module,
                      const std::string &target, const std::vector<std::string> &sources, std::ostream &err);

}  // namespace tirelc
