/*
 * Loads a program's modules and tabulates the top-level names they declare. load_main reads the
 * main file and hands it to load_imports, which calls load for each module wanted; load locates
 * the file, has read parse it and collect its names, then goes on to that module's own imports.
 * Three members are shared along the way: modules_ owns what was read, loading_ holds the chain of
 * imports in progress, and order_ receives a module once its imports are done. Failures are
 * reported to the diagnostics and loading goes on where it can, so a null result concerns one
 * module and not the whole run.
 */
#include "compiler/modules.h"

#include <fstream>
#include <sstream>

#include "compiler/parser.h"

namespace tirelc {

const std::vector<std::string> &implicit_library_modules() {
  static const std::vector<std::string> names = {"StdBool", "StdInt",       "StdChar", "StdReal", "StdMisc",
                                                 "StdString", "_SystemArray", "StdList", "Basics"};
  return names;
}

bool read_whole_file(const std::string &path, std::string &text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// An empty directory gives the bare file name, which the system resolves against the current
// directory. A trailing slash is not doubled: `lib` and `lib/` both give `lib/A.tl`.
static std::string join_dir(const std::string &dir, const std::string &file) {
  if (dir.empty()) return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

// The first declaration stays in the map when a name comes twice; the second is reported at its
// own place and dropped.
static void add(std::map<std::string, Entity> &space, Entity e, Diagnostics &diags) {
  auto [it, fresh] = space.emplace(e.name, e);
  if (!fresh)
    diags.error(e.loc, "`" + e.name + "` is declared twice: first at line " + std::to_string(it->second.loc.line));
}

// An as-pattern binds its own name and also the variables of the pattern inside it, so the walk
// goes on into args after recording it: `all@(x, y)` yields all, x and y.
static void pattern_variables(const Pattern &p, std::vector<const Pattern *> &out) {
  if (p.kind == PatKind::Var || p.kind == PatKind::As) out.push_back(&p);
  for (const PatPtr &a : p.args) pattern_variables(*a, out);
  for (const FieldPattern &f : p.fields) pattern_variables(*f.pattern, out);
}

// The entities point into the syntax tree of m, so that tree must outlive the result and its
// declarations must stay where they are.
Declared collect_declarations(const Module &m, const std::string &module_name, Diagnostics &diags) {
  Declared d;
  auto entity = [&](EntityKind kind, const std::string &name, Loc loc, const Decl *decl) {
    Entity e;
    e.kind = kind;
    e.module = module_name;
    e.name = name;
    e.loc = loc;
    e.decl = decl;
    return e;
  };
  for (const DeclPtr &decl : m.decls) {
    const Decl &dd = *decl;
    switch (dd.kind) {
      case DeclKind::Function:
        add(d.values, entity(EntityKind::Value, dd.names[0], dd.loc, &dd), diags);
        break;
      case DeclKind::PatternBinding: {
        std::vector<const Pattern *> vars;
        pattern_variables(*dd.pattern, vars);
        for (const Pattern *v : vars) add(d.values, entity(EntityKind::Value, v->name, v->loc, &dd), diags);
        break;
      }
      case DeclKind::Data:
        add(d.types, entity(EntityKind::Type, dd.names[0], dd.loc, &dd), diags);
        // Constructors share the value namespace with functions, so a constructor and a function
        // of one name clash, while a type may have the same name as its constructor.
        for (const Constructor &c : dd.constructors) {
          Entity e = entity(EntityKind::Constructor, c.name, c.loc, &dd);
          e.constructor = &c;
          add(d.values, e, diags);
        }
        break;
      case DeclKind::TypeSynonym:
      case DeclKind::Abstract:
        add(d.types, entity(EntityKind::Type, dd.names[0], dd.loc, &dd), diags);
        break;
      case DeclKind::Class:
        // A class is named after its member, so one declaration fills two namespaces: the class
        // for constraints and the value for uses in expressions.
        add(d.classes, entity(EntityKind::Class, dd.names[0], dd.loc, &dd), diags);
        add(d.values, entity(EntityKind::Value, dd.names[0], dd.loc, &dd), diags);
        break;
      case DeclKind::Signature:
        // In an interface file a signature declares the function; in a
        // source module it describes one declared by its equations.
        if (m.interface)
          for (const std::string &n : dd.names) add(d.values, entity(EntityKind::Value, n, dd.loc, &dd), diags);
        break;
      case DeclKind::Foreign:
        add(d.values, entity(EntityKind::Value, dd.names[0], dd.loc, &dd), diags);
        break;
      case DeclKind::Fixity:
        for (const std::string &op : dd.names) {
          if (d.fixities.count(op)) diags.error(dd.loc, "second fixity declaration of `" + op + "`");
          // A later fixity replaces the earlier one, unlike add(), which keeps the first.
          d.fixities[op] = {dd.assoc, dd.precedence};
        }
        break;
      case DeclKind::Instance:
        break;
    }
  }
  return d;
}

LoadedModule *ModuleSet::find(const std::string &name) {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : it->second.get();
}

// Cuts the directories and the last extension only: `src/Main.tl` gives `Main`, and `A.B.tl` gives
// `A.B`.
static std::string base_name(const std::string &path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

LoadedModule *ModuleSet::read(const std::string &name, const std::string &path, bool interface, bool in_library) {
  std::string text;
  if (!read_whole_file(path, text)) return nullptr;
  auto m = std::make_unique<LoadedModule>();
  m->name = name;
  m->path = path;
  m->in_library = in_library;
  // The library's own modules are built without the implicit imports.
  m->implicit_imports = implicit_imports_ && !in_library && !interface;
  m->file = diags_.add_file(path, std::move(text));
  m->ast = parse_module(diags_, m->file, interface);
  if (!m->ast.name.empty() && m->ast.name != name)
    diags_.error(m->ast.loc, "module `" + m->ast.name + "` must be in a file named " + m->ast.name + (interface ? ".tli" : ".tl"));
  // Runs after the tree has reached its final place in *m, because the collected entities keep
  // pointers into it.
  m->declared = collect_declarations(m->ast, name, diags_);
  // The map takes over the unique_ptr but the module itself does not move, so this pointer stays
  // good for order_ and for callers.
  LoadedModule *raw = m.get();
  modules_[name] = std::move(m);
  return raw;
}

LoadedModule *ModuleSet::load_main(const std::string &path) {
  bool interface = path.size() > 4 && path.compare(path.size() - 4, 4, ".tli") == 0;
  std::string name = base_name(path);
  // The main module joins the chain before its imports are followed, so a module that imports it
  // back is reported as a cycle.
  loading_.insert(name);
  LoadedModule *m = read(name, path, interface, false);
  if (!m) return nullptr;
  m->implicit_imports = implicit_imports_ && !interface;
  load_imports(*m);
  loading_.erase(name);
  order_.push_back(m);
  return m;
}

void ModuleSet::load_imports(LoadedModule &m) {
  // The order matters: the classes module comes first, then the implicit library modules, then the
  // written imports. The implicit ones borrow the module's own location for messages, having no
  // import line.
  std::vector<std::pair<std::string, Loc>> wanted;
  if (m.name != classes_module) wanted.push_back({classes_module, m.ast.loc});
  if (m.implicit_imports)
    for (const std::string &lib : implicit_library_modules())
      if (lib != m.name) wanted.push_back({lib, m.ast.loc});
  for (const Import &imp : m.ast.imports) wanted.push_back({imp.module, imp.loc});
  for (const auto &[name, loc] : wanted) {
    // A module that failed to load has been reported by load() and is left out of the list.
    if (load(name, loc)) m.imported.push_back(name);
  }
}

LoadedModule *ModuleSet::load(const std::string &name, Loc from) {
  // This test must precede find(): a module whose imports are still being loaded is already in
  // modules_, so find() would return it and the cycle would pass unnoticed.
  if (loading_.count(name)) {
    diags_.error(from, "module `" + name + "` imports itself through its imports");
    return nullptr;
  }
  if (LoadedModule *m = find(name)) return m;
  ModuleFile file = find_module_file(path_, name);
  if (file.path.empty()) {
    diags_.error(from, "cannot find module `" + name + "` (" + name + ".tl or " + name + ".tli in " +
                           search_path_text(path_) + ")");
    return nullptr;
  }
  loading_.insert(name);
  LoadedModule *m = nullptr;
  if (compiled_ && !file.interface && !file.in_library) {
    std::string compiled = compiled_(name, file.path, from);
    // An empty path means the callback has reported the error, so no second message is given here.
    if (compiled.empty()) {
      loading_.erase(name);
      return nullptr;
    }
    // Read as an interface, the module gets no implicit imports; its original file is kept in
    // source.
    m = read(name, compiled, true, false);
    if (m) m->source = file.path;
  } else {
    m = read(name, file.path, file.interface, file.in_library);
  }
  if (m) {
    load_imports(*m);
    // Appended after load_imports, which puts a module behind its imports: if A imports B and B
    // imports C, the order is C, B, A.
    order_.push_back(m);
  } else {
    diags_.error(from, "cannot read module `" + name + "` from " + file.path);
  }
  loading_.erase(name);
  return m;
}

static std::vector<std::pair<std::string, bool>> directories(const SearchPath &path) {
  std::vector<std::pair<std::string, bool>> dirs{{path.source_dir, false}};
  for (const std::string &d : path.include_dirs) dirs.push_back({d, false});
  dirs.push_back({path.library_dir, true});
  return dirs;
}

ModuleFile find_module_file(const SearchPath &path, const std::string &name) {
  for (const auto &[dir, library] : directories(path))
    // In the library's directory an interface comes first: a module written
    // in Tirel whose interface is written by hand (StdList) is compiled
    // against that interface.
    for (bool interface : library ? std::vector<bool>{true, false} : std::vector<bool>{false, true}) {
      std::string file = join_dir(dir, name + (interface ? ".tli" : ".tl"));
      // Opening the file is the test for its existence, so one that cannot be opened is passed
      // over and the search continues.
      if (std::ifstream(file)) return {file, interface, library};
    }
  return {};
}

std::string search_path_text(const SearchPath &path) {
  std::string looked;
  for (const auto &[dir, library] : directories(path))
    looked += (looked.empty() ? "" : ", ") + (dir.empty() ? std::string(".") : dir);
  return looked;
}

}  // namespace tirelc
