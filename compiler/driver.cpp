#include "compiler/driver.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "compiler/fixity.h"
#include "compiler/parser.h"

namespace tirelc {

namespace {

const char usage[] =
    "usage: tirelc --check [options] file.tl\n"
    "  --check                  parse and check the module, print the errors\n"
    "  --dump-ast               print the syntax tree after fixity resolution\n"
    "  -I dir                   look for imported modules in dir too\n"
    "  --no-implicit-imports    do not import the library modules implicitly\n";

struct Options {
  bool check = false;
  bool dump_ast = false;
  bool implicit_imports = true;
  std::vector<std::string> include_dirs;
  std::string input;
};

// The file's name without directory and extension: the module's name.
std::string base_name(const std::string &path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool parse_options(const std::vector<std::string> &args, Options &o, std::ostream &err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--check") o.check = true;
    else if (a == "--dump-ast") o.dump_ast = true;
    else if (a == "--no-implicit-imports") o.implicit_imports = false;
    else if (a == "-I") {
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
  if (!o.check && !o.dump_ast) {
    err << "tirelc: this version checks programs only: use --check\n";
    return false;
  }
  return true;
}

}  // namespace

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  Options o;
  if (!parse_options(args, o, err)) return 1;
  std::ifstream in(o.input, std::ios::binary);
  if (!in) {
    err << "tirelc: cannot read " << o.input << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  Diagnostics diags;
  uint32_t file = diags.add_file(o.input, text.str());
  Module m = parse_module(diags, file, false);
  if (!m.name.empty() && m.name != base_name(o.input))
    diags.error(m.loc, "module `" + m.name + "` must be in a file named " + m.name + ".tl");
  FixityTable fixities = FixityTable::library();
  fixities.declare_module(m, diags);
  resolve_fixities(m, fixities, diags);
  if (o.dump_ast) out << print(m) << "\n";
  err << diags.format_all();
  return diags.error_count() ? 1 : 0;
}

}  // namespace tirelc
