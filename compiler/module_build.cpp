#include "compiler/module_build.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/build_program.h"
#include "compiler/coverage.h"
#include "compiler/fixity.h"
#include "compiler/interface_writer.h"
#include "compiler/parser.h"
#include "compiler/rename.h"
#include "compiler/uniqueness.h"

namespace tirelc {

namespace {

// The fixities in scope in a module: those its imports declare, then its own.
FixityTable fixities_of(const LoadedModule &m, ModuleSet &set) {
  FixityTable table;
  for (const std::string &name : m.imported)
    if (const LoadedModule *dep = set.find(name))
      for (const auto &[op, f] : dep->declared.fixities) table.declare(op, f);
  for (const auto &[op, f] : m.declared.fixities) table.declare(op, f);
  return table;
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Writes text to path unless the file already holds exactly that.
bool write_if_changed(const std::string &path, const std::string &text) {
  std::string old;
  if (read_whole_file(path, old) && old == text) return true;
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

std::string fingerprint(const std::string &text) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  char buf[17];
  snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// A file by its size and modification time ("?" when it cannot be read).
std::string file_identity(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "?";
  return std::to_string(st.st_size) + "." + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// What an object is made with besides its source: this compiler (by its
// executable) and the run-time headers the generated C++ includes, so that
// a new tirelc or a changed header makes every object again.
std::string toolchain_identity() {
  std::string ids = file_identity("/proc/self/exe");
  for (const std::string &dir : find_toolchain().include_dirs) {
    std::error_code ec;
    std::vector<std::string> headers;
    for (const auto &entry : std::filesystem::directory_iterator(dir + "/tirel", ec))
      if (entry.is_regular_file(ec)) headers.push_back(entry.path().string());
    std::sort(headers.begin(), headers.end());
    for (const std::string &h : headers) ids += "\n" + h + " " + file_identity(h);
  }
  return fingerprint(ids);
}

}  // namespace

void resolve_names(ModuleSet &modules, Diagnostics &diags) {
  for (LoadedModule *m : modules.in_dependency_order()) {
    resolve_fixities(m->ast, fixities_of(*m, modules), diags);
    rename_module(*m, modules, diags);
  }
}

InferenceResult check_module(ModuleSet &modules, LoadedModule &main, Diagnostics &diags) {
  InferenceResult types = infer_types(modules, main, diags);
  check_uniqueness(main, modules, diags);
  check_coverage(main, modules, diags);
  return types;
}

std::string write_cpp(const std::string &cpp, const std::string &build_dir, const std::string &module,
                      const std::string &target, const std::vector<std::string> &sources, std::ostream &err) {
  mkdir(build_dir.c_str(), 0777);
  std::string stem = build_dir + "/" + (module.empty() ? "Main" : module);
  std::string path = stem + ".cpp";
  {
    std::ofstream deps(stem + ".d");
    auto escaped = [](const std::string &p) {
      std::string out;
      for (char c : p) out += (c == ' ' || c == '#' || c == '$') ? std::string("\\") + c : std::string(1, c);
      return out;
    };
    deps << escaped(target) << ":";
    for (const std::string &s : sources) deps << " \\\n  " << escaped(s);
    deps << "\n";
  }
  {
    std::ofstream file(path);
    file << cpp;
    if (!file) {
      err << "tirelc: cannot write " << path << "\n";
      return "";
    }
  }
  return path;
}

std::string ModuleBuilder::stem(const std::string &name) const { return settings_.build_dir + "/" + name; }

// What a module's outputs are made from: its source, the interface of each
// module it imports (compiling the imported source modules first), the
// compiler and its flags.  Empty when an import could not be compiled.
std::string ModuleBuilder::stamp_of(const std::string &name, const std::string &source) {
  std::string text;
  read_whole_file(source, text);
  std::ostringstream stamp;
  stamp << "tirelc module " << name << "\ncompiler " << toolchain_identity() << "\nflags " << settings_.optimisation
        << " " << object_flags() << (settings_.implicit_imports ? "" : " --no-implicit-imports") << "\nsource "
        << fingerprint(text) << "\n";
  // its imports, read as the module set will read them
  Diagnostics scratch;
  Module ast = parse_module(scratch, scratch.add_file(source, text), false);
  std::vector<std::string> imports{classes_module};
  if (settings_.implicit_imports)
    for (const std::string &lib : implicit_library_modules()) imports.push_back(lib);
  for (const Import &i : ast.imports) imports.push_back(i.module);
  for (const std::string &i : imports) {
    if (i == name) continue;
    ModuleFile file = find_module_file(settings_.path, i);
    std::string found = file.path;
    if (!found.empty() && !file.interface && !file.in_library) {
      found = interface_of(i, found, Loc{});  // where it is imported is in another module set's files
      if (found.empty()) return "";
    }
    std::string interface;
    read_whole_file(found, interface);
    stamp << "import " << i << " " << (found.empty() ? "-" : fingerprint(interface)) << "\n";
  }
  return stamp.str();
}

std::string ModuleBuilder::interface_of(const std::string &name, const std::string &source, Loc from) {
  auto done = interfaces_.find(name);
  if (done != interfaces_.end()) return done->second;
  if (in_progress_.count(name)) {
    if (from.line) diags_.error(from, "module `" + name + "` imports itself through its imports");
    else err_ << "tirelc: module " << name << " imports itself through its imports\n";
    failed_ = true;
    return "";
  }
  in_progress_.insert(name);
  std::string stamp = stamp_of(name, source);  // compiles its imports first
  std::string old;
  bool fresh = !stamp.empty() && read_whole_file(stem(name) + ".stamp", old) && old == stamp && exists(stem(name) + ".o") &&
               exists(stem(name) + ".tli");
  bool ok = !stamp.empty() && (fresh || compile_out_of_date(name, source, stamp));
  in_progress_.erase(name);
  if (!ok) {
    failed_ = true;
    return "";
  }
  interfaces_[name] = stem(name) + ".tli";
  objects_.push_back(stem(name) + ".o");
  sources_.push_back(source);
  return stem(name) + ".tli";
}

bool ModuleBuilder::compile(const std::string &name, const std::string &source, bool cpp_only) {
  if (cpp_only) return compile_out_of_date(name, source, "");
  in_progress_.insert(name);
  std::string stamp = stamp_of(name, source);  // compiles its imports first
  bool ok = !stamp.empty() && compile_out_of_date(name, source, stamp);
  in_progress_.erase(name);
  return ok;
}

// Compiles the module; with a stamp, its object and interface too, and the
// stamp is written last, when everything it vouches for is in place.
bool ModuleBuilder::compile_out_of_date(const std::string &name, const std::string &source, const std::string &stamp) {
  if (settings_.verbose) err_ << "tirelc: compiling " << source << "\n";
  ModuleSet modules(diags_, settings_.path, settings_.implicit_imports);
  modules.read_compiled_interfaces(interfaces());
  LoadedModule *main = modules.load_main(source);
  if (!main) {
    err_ << "tirelc: cannot read " << source << "\n";
    return false;
  }
  int errors = diags_.error_count();
  resolve_names(modules, diags_);
  if (diags_.error_count() > errors || failed_) return false;
  InferenceResult types = check_module(modules, *main, diags_);
  if (diags_.error_count() > errors) return false;
  CodegenOptions options = settings_.codegen;
  options.library_module = true;
  std::ostringstream cpp;
  if (!generate_program(modules, *main, types, options, cpp, diags_)) return false;
  std::vector<std::string> sources;
  for (const LoadedModule *m : modules.in_dependency_order()) sources.push_back(m->source.empty() ? m->path : m->source);
  bool cpp_only = stamp.empty();
  std::string object = stem(name) + ".o";
  std::string cpp_path =
      write_cpp(cpp.str(), settings_.build_dir, name, cpp_only ? stem(name) + ".cpp" : object, sources, err_);
  if (cpp_path.empty()) return false;
  if (cpp_only) return true;
  if (compile_object(cpp_path, object, settings_.optimisation, find_toolchain(), err_) != 0) return false;
  if (!write_if_changed(stem(name) + ".tli", write_interface(*main, modules, types))) {
    err_ << "tirelc: cannot write " << stem(name) << ".tli\n";
    return false;
  }
  return write_if_changed(stem(name) + ".stamp", stamp);
}

}  // namespace tirelc
