/*
 * Turns the command line into Options and carries out the request. With plain -c, run hands the
 * module to ModuleBuilder and is done. Otherwise it loads the main module with its imports,
 * resolves names, infers types, prints the dumps asked for, and then generates C++ to print or to
 * build into a program. Inference and generation are skipped once an error has been counted.
 * Diagnostics gather in one shared object and are printed as a path ends, or just before the
 * generated program is compiled.
 */
#include "compiler/driver.h"

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>

#include "compiler/build_program.h"
#include "compiler/codegen.h"
#include "compiler/infer.h"
#include "compiler/module_build.h"
#include "compiler/modules.h"

namespace tirelc {

namespace {

// The defaults named here for -O and --build-dir repeat the initial values in Options, so the two
// must change together.
const char usage[] =
    "usage: tirelc [options] file.tl -o program | -c Lib.tl | --emit-cpp file.tl | --check file.tl\n"
    "  -o program               compile and link the program\n"
    "  -c                       compile a module by itself (every export, no main) into the\n"
    "                           build directory: <Module>.cpp, .o, and its interface <Module>.tli\n"
    "  --cpp-only               with -c: only the C++ (a module built into the library)\n"
    "  -v                       name each module as it is compiled\n"
    "  --emit-cpp               print the generated C++\n"
    "  -O0 … -O3                how far clang++ optimises the program (default -O1)\n"
    "  --heap size, --stack size  the defaults the program runs with (64m, 1m)\n"
    "  --build-dir dir          where the generated C++ goes (default tirel-build)\n"
    "  --no-line-directives     no #line directives back to the source\n"
    "  --check                  parse and check the module, print the errors\n"
    "  --dump-ast               print the syntax tree after renaming\n"
    "  --dump-types             print the inferred type of each top-level function\n"
    "  --dump-instances         print the instance each class use resolves to\n"
    "  -I dir                   look for imported modules in dir too\n"
    "  --library-dir dir        the library's interface files (default: the build tree's)\n"
    "  --no-implicit-imports    do not import the library modules implicitly\n";

// The initial values are what holds when an option is not given. A repeated option overwrites its
// earlier value, except -I, which adds to a list.
struct Options {
  bool check = false;
  bool dump_ast = false;
  bool dump_types = false;
  bool dump_instances = false;
  bool implicit_imports = true;
  bool emit_cpp = false;
  bool library_module = false;  // -c
  bool cpp_only = false;
  bool verbose = false;
  std::string output;
  std::string build_dir = "tirel-build";
  std::string optimisation = "-O1";
  // -c, --heap, --stack and --no-line-directives write straight into this, and it is passed on
  // whole to the builder and to generate_program.
  CodegenOptions codegen;
  std::vector<std::string> include_dirs;
  std::string library_dir = find_toolchain().interface_dir;
  std::string input;
};

// `src/Main.tl` gives `src`; a bare file name gives the empty string.
std::string directory_of(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// A module's name: its file's name without the extension.
std::string module_name(const std::string &path) {
  // `lib/Foo.tl` gives `Foo`. Only the last extension goes, and a name without a dot is kept
  // whole, since rfind then returns npos.
  std::string file = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  return file.substr(0, file.rfind('.'));
}

// Fills o and returns true if there is something to do. False makes run stop with status 1, after
// a text has been written to err; --help ends this way too. The checks after the loop look at
// combinations, so the order of the options does not matter to them.
bool parse_options(const std::vector<std::string> &args, Options &o, std::ostream &err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--check") o.check = true;
    else if (a == "--dump-ast") o.dump_ast = true;
    else if (a == "--dump-types") o.dump_types = true;
    else if (a == "--dump-instances") o.dump_instances = true;
    else if (a == "--no-implicit-imports") o.implicit_imports = false;
    else if (a == "--emit-cpp") o.emit_cpp = true;
    else if (a == "-c") o.library_module = o.codegen.library_module = true;
    else if (a == "--no-line-directives") o.codegen.line_directives = false;
    else if (a == "--cpp-only") o.cpp_only = true;
    else if (a == "-v") o.verbose = true;
    else if (a == "-O0" || a == "-O1" || a == "-O2" || a == "-O3") o.optimisation = a;
    else if (a == "-o" || a == "--heap" || a == "--stack" || a == "--build-dir") {
      if (i + 1 == args.size()) {
        err << "tirelc: " << a << " needs a value\n";
        return false;
      }
      // Stepping i keeps the value from being read as an argument of its own. It is taken as it
      // stands, even if it begins with a dash.
      const std::string &v = args[++i];
      if (a == "-o") o.output = v;
      else if (a == "--build-dir") o.build_dir = v;
      else {
        long long size = parse_size(v);
        // A negative result stands for text that is not a size, and anything above 2147483647 is
        // refused too. The number serves only this check; the text itself is what goes to codegen.
        if (size < 0 || size > INT32_MAX) {
          err << "tirelc: " << a << " " << v << ": not a size (like 64m, 512k or 1g)\n";
          return false;
        }
        (a == "--heap" ? o.codegen.heap : o.codegen.stack) = v;
      }
    }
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
      // The directory may also be joined to the option, as in `-Ilib`, where the next branch cuts
      // off the first two characters.
      o.include_dirs.push_back(args[++i]);
    } else if (a.size() > 2 && a.compare(0, 2, "-I") == 0) o.include_dirs.push_back(a.substr(2));
    else if (a == "--help" || a == "-h") {
      err << usage;
      return false;
    } else if (!a.empty() && a[0] == '-') {
      // This test has to come after those for the known options, since it catches whatever else
      // starts with a dash.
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
  // Options such as -v or -I change how the work is done but ask for no result, so they are not
  // enough alone.
  if (!o.check && !o.dump_ast && !o.dump_types && !o.dump_instances && !o.emit_cpp && !o.library_module &&
      o.output.empty()) {
    err << "tirelc: nothing to do: give -o program, -c, --emit-cpp or --check\n";
    return false;
  }
  if (o.library_module && !o.output.empty()) {
    err << "tirelc: -c writes the module's files into the build directory; -o names a program\n";
    return false;
  }
  if (o.cpp_only && !o.library_module) {
    err << "tirelc: --cpp-only goes with -c\n";
    return false;
  }
  return true;
}

}  // namespace

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  Options o;
  if (!parse_options(args, o, err)) return 1;
  Diagnostics diags;
  BuildSettings settings;
  settings.path = {directory_of(o.input), o.include_dirs, o.library_dir};
  settings.implicit_imports = o.implicit_imports;
  settings.build_dir = o.build_dir;
  settings.optimisation = o.optimisation;
  settings.codegen = o.codegen;
  settings.verbose = o.verbose;
  ModuleBuilder builder(settings, diags, err);
  // True when the user wants to look at the module. It decides where imports are read from, and it
  // keeps -c from taking the short way below.
  bool inspecting = o.check || o.dump_ast || o.dump_types || o.dump_instances;
  // With --emit-cpp or an inspecting option, -c goes through the general path instead, where
  // o.codegen still tells the generator that this is a library module.
  if (o.library_module && !o.emit_cpp && !inspecting) {
    bool ok = builder.compile(module_name(o.input), o.input, o.cpp_only);
    err << diags.format_all();
    // Both must hold: the builder reports success and no error was counted. Warnings are printed
    // but leave the status at 0.
    return ok && diags.error_count() == 0 ? 0 : 1;
  }
  ModuleSet modules(diags, settings.path, o.implicit_imports);
  // Checking reads the imported source modules themselves; compiling reads
  // the interfaces that compiling each by itself wrote.
  if (!inspecting) modules.read_compiled_interfaces(builder.interfaces());
  // The compiled interfaces have to be set up before this call, because imports are followed while
  // the main module loads. That is also why builder.failed() is tested only afterwards.
  LoadedModule *main = modules.load_main(o.input);
  if (!main) {
    err << "tirelc: cannot read " << o.input << "\n";
    return 1;
  }
  if (builder.failed()) {  // an imported module did not compile: its errors are the ones to read
    err << diags.format_all();
    return 1;
  }
  // Must precede the dump, which shows the tree after renaming. The tree is printed even if names
  // failed to resolve.
  resolve_names(modules, diags);
  if (o.dump_ast) out << print(main->ast) << "\n";
  // Types are inferred over names that resolved; after an error in an
  // earlier stage the checker would only repeat it.
  InferenceResult types;
  if (diags.error_count() == 0 && !builder.failed()) {
    types = check_module(modules, *main, diags);
    if (o.dump_types)
      for (const InferredBinding &b : types.bindings) out << b.name << " :: " << b.type << "\n";
    if (o.dump_instances)
      for (const ResolvedInstance &r : types.instances)
        if (r.loc.file == main->file)
          out << r.loc.line << ":" << r.loc.col << " " << r.class_name << " " << r.export_name << "\n";
  }
  // The error count is tested again because check_module may have added to it. --check stops here
  // even if -o or --emit-cpp is given; the dump options do not.
  if (diags.error_count() == 0 && !builder.failed() && !o.check && (o.emit_cpp || !o.output.empty())) {
    std::ostringstream cpp;
    if (generate_program(modules, *main, types, o.codegen, cpp, diags)) {
      if (o.emit_cpp) out << cpp.str();
      if (!o.output.empty()) {
        // The path through compile_program returns without reaching the end of run, so warnings
        // have to be printed here or they would be lost.
        err << diags.format_all();
        // The list for write_cpp is the builder's own sources followed by the path of each loaded
        // module whose source text is empty.
        std::vector<std::string> sources = builder.sources();
        for (const LoadedModule *m : modules.in_dependency_order())
          if (m->source.empty()) sources.push_back(m->path);
        std::string path = write_cpp(cpp.str(), o.build_dir, main->name, o.output, sources, err);
        // An empty path means that the C++ could not be written, so there is nothing to compile.
        if (path.empty()) return 1;
        return compile_program(path, builder.objects(), o.output, o.optimisation, find_toolchain(), err);
      }
    }
  }
  err << diags.format_all();
  // `||` binds tighter than `?:`, so either an error or a failed import gives 1.
  return diags.error_count() || builder.failed() ? 1 : 0;
}

}  // namespace tirelc
