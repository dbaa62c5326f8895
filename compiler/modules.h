// Modules and imports: finding an imported module on the search path,
// parsing it (a source module or an interface file), and what each module
// exports.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast.h"
#include "compiler/fixity.h"

namespace tirelc {

// What a name in a module's scope stands for.
enum class EntityKind { Value, Constructor, Type, Class };

struct Entity {
  EntityKind kind;
  std::string module;  // the declaring module
  std::string name;
  Loc loc;
  const Decl *decl = nullptr;     // its declaration
  const Constructor *constructor = nullptr;  // Constructor: its declaration inside decl
};

// The names a module declares at its top level, by namespace.
struct Declared {
  std::map<std::string, Entity> values;  // functions, constructors, class members
  std::map<std::string, Entity> types;
  std::map<std::string, Entity> classes;
  std::map<std::string, Fixity> fixities;
};

struct LoadedModule {
  std::string name;
  std::string path;
  uint32_t file = 0;
  bool in_library = false;       // found in the library's own directory
  bool implicit_imports = true;  // the library's modules imported without being named
  Module ast;
  Declared declared;             // every top-level name
  std::vector<std::string> imported;  // the modules it imports, implicit ones first
  bool renamed = false;
  // Read from the interface file that compiling its source `source` wrote
  // (separate compilation); empty otherwise.
  std::string source;
};

// Separate compilation: given an imported source module (not the
// library's) by name and path, and where it is imported, compiles it where needed and returns the
// path of its interface file, which is read in its place; empty after an
// error, which it has reported.
using CompiledInterface = std::function<std::string(const std::string &name, const std::string &source, Loc from)>;

struct SearchPath {
  std::string source_dir;                // the directory of the file compiled
  std::vector<std::string> include_dirs; // -I, in order
  std::string library_dir;               // the library's interface files and Basics.tl
};

// Where a module is on a search path: the first directory, in order, that
// has Name.tl or Name.tli (the source first, but in the library's own
// directory the interface first); an empty path when none has.
struct ModuleFile {
  std::string path;
  bool interface = false;
  bool in_library = false;  // found in the library's own directory
};
ModuleFile find_module_file(const SearchPath &path, const std::string &name);
// The directories of a search path, for a message: "., lib/".
std::string search_path_text(const SearchPath &path);

// A file's whole text; false when it cannot be read.
bool read_whole_file(const std::string &path, std::string &text);

// The modules every module imports without naming them.
const std::vector<std::string> &implicit_library_modules();
constexpr const char *classes_module = "Classes";

class ModuleSet {
 public:
  ModuleSet(Diagnostics &diags, SearchPath path, bool implicit_imports)
      : diags_(diags), path_(std::move(path)), implicit_imports_(implicit_imports) {}

  // Loads the main module from its file, then every module it imports,
  // depth first; errors are reported.  Returns null when the file cannot
  // be read.
  LoadedModule *load_main(const std::string &path);
  LoadedModule *find(const std::string &name);
  // From now on an imported source module is read from the interface file
  // that `compiled` gives for it.
  void read_compiled_interfaces(CompiledInterface compiled) { compiled_ = std::move(compiled); }
  // Every loaded module, each after the modules it imports.
  const std::vector<LoadedModule *> &in_dependency_order() const { return order_; }

 private:
  LoadedModule *load(const std::string &name, Loc from);
  LoadedModule *read(const std::string &name, const std::string &path, bool interface, bool in_library);
  void load_imports(LoadedModule &m);

  Diagnostics &diags_;
  SearchPath path_;
  bool implicit_imports_;
  std::map<std::string, std::unique_ptr<LoadedModule>> modules_;
  std::set<std::string> loading_;  // the chain of imports being loaded, for cycles
  std::vector<LoadedModule *> order_;
  CompiledInterface compiled_;
};

// Collects the top-level names of a parsed module; reports a name
// declared twice.
Declared collect_declarations(const Module &m, const std::string &module_name, Diagnostics &diags);

}  // namespace tirelc
