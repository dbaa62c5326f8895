#include "compiler/driver.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "compiler/fixity.h"
#include "compiler/infer.h"
#include "compiler/modules.h"
#include "compiler/rename.h"
#include "compiler/coverage.h"
#include "compiler/uniqueness.h"

namespace tirelc {

namespace {

const char usage[] =
    "usage: tirelc --check [options] file.tl\n"
    "  --check                  parse and check the module, print the errors\n"
    "  --dump-ast               print the syntax tree after renaming\n"
    "  --dump-types             print the inferred type of each top-level function\n"
    "  --dump-instances         print the instance each class use resolves to\n"
    "  -I dir                   look for imported modules in dir too\n"
    "  --library-dir dir        the library's interface files (default: the build tree's)\n"
    "  --no-implicit-imports    do not import the library modules implicitly\n";

struct Options {
  bool check = false;
  bool dump_ast = false;
  bool dump_types = false;
  bool dump_instances = false;
  bool implicit_imports = true;
  std::vector<std::string> include_dirs;
  std::string library_dir = TIRELC_LIBRARY_DIR;
  std::string input;
};

std::string directory_of(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The fixities in scope in a module: those its imports declare, then its own.
FixityTable fixities_of(const LoadedModule &m, ModuleSet &set) {
  FixityTable table;
  for (const std::string &name : m.imported)
    if (const LoadedModule *dep = set.find(name))
      for (const auto &[op, f] : dep->declared.fixities) table.declare(op, f);
  for (const auto &[op, f] : m.declared.fixities) table.declare(op, f);
  return table;
}

bool parse_options(const std::vector<std::string> &args, Options &o, std::ostream &err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--check") o.check = true;
    else if (a == "--dump-ast") o.dump_ast = true;
    else if (a == "--dump-types") o.dump_types = true;
    else if (a == "--dump-instances") o.dump_instances = true;
    else if (a == "--no-implicit-imports") o.implicit_imports = false;
    else if (a == "--library-dir") {
      if (i + 1 == args.size()) {
        err << "tirelc: --library-dir needs a directory\n";
        return false;
      }
      o.library_dir = args[++i];
    } else if (a == "-I") {
      if (i + 1 == args.size()) {
        err << "tirelc: -I needs a directory\n";
        return false;
      }
      o.include_dirs.push_back(args[++i]);
    } else if (a.size() > 2 && a.compare(0, 2, "-I") == 0) o.include_dirs.push_back(a.substr(2));
    else if (a == "--help" || a == "-h") {
      err << usage;
      return false;
    } else if (!a.empty() && a[0] == '-') {
      err << "tirelc: unknown option " << a << "\n" << usage;
      return false;
    } else if (!o.input.empty()) {
      err << "tirelc: one source file at a time (" << o.input << " and " << a << ")\n";
      return false;
    } else o.input = a;
  }
  if (o.input.empty()) {
    err << "tirelc: no source file\n" << usage;
    return false;
  }
  if (!o.check && !o.dump_ast && !o.dump_types && !o.dump_instances) {
    err << "tirelc: this version checks programs only: use --check\n";
    return false;
  }
  return true;
}

}  // namespace

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  Options o;
  if (!parse_options(args, o, err)) return 1;
  Diagnostics diags;
  ModuleSet modules(diags, {directory_of(o.input), o.include_dirs, o.library_dir}, o.implicit_imports);
  LoadedModule *main = modules.load_main(o.input);
  if (!main) {
    err << "tirelc: cannot read " << o.input << "\n";
    return 1;
  }
  for (LoadedModule *m : modules.in_dependency_order()) {
    resolve_fixities(m->ast, fixities_of(*m, modules), diags);
    rename_module(*m, modules, diags);
  }
  if (o.dump_ast) out << print(main->ast) << "\n";
  // Types are inferred over names that resolved; after an error in an
  // earlier stage the checker would only repeat it.
  if (diags.error_count() == 0) {
    InferenceResult types = infer_types(modules, *main, diags);
    check_uniqueness(*main, modules, diags);
    check_coverage(*main, modules, diags);
    if (o.dump_types)
      for (const InferredBinding &b : types.bindings) out << b.name << " :: " << b.type << "\n";
    if (o.dump_instances)
      for (const ResolvedInstance &r : types.instances)
        if (r.loc.file == main->file)
          out << r.loc.line << ":" << r.loc.col << " " << r.class_name << " " << r.export_name << "\n";
  }
  err << diags.format_all();
  return diags.error_count() ? 1 : 0;
}

}  // namespace tirelc
