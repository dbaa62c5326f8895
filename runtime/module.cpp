// Module helpers: export names, the modules of the library and their
// functions, and stopping a program from library code.
#include "tirel/module.hpp"

#include "runtime/printing.h"

namespace tirel {

std::string encode_name(std::string_view name) {
  std::string out;
  // On failure anything already written to out is dropped and the caller gets an empty string.
  if (!encode_name_into(name, out)) return {};
  return out;
}

std::string export_name(std::string_view module, std::string_view kind, std::string_view function) {
  return "e__" + encode_name(module) + "__" + std::string(kind) + encode_name(function);
}

namespace {
std::vector<const Module *> &modules() {
  // Built on the first call, so a Module constructed during static initialisation can register
  // itself whatever the order of the source files.
  static std::vector<const Module *> list;
  return list;
}
}  // namespace

Module::Module(std::string_view name) : name_(name), name_record_(define_name_record(name)) {
  // The list keeps the bare address, so a Module has to stay where it was constructed for as long
  // as find_module may be called.
  modules().push_back(this);
}

const LibraryFunction *Module::function(std::string_view name) const {
  for (const LibraryFunction &f : functions_)
    if (f.name == name) return &f;
  return nullptr;
}

void Module::define(std::string_view name, int arity, const Kind *argument_kinds, Kind result_kind,
                    Routine strict, Routine eval_args, Routine lazy, Routine node, uint32_t &descriptor,
                    uint32_t &node_entry, bool exported) {
  // This call fills descriptor and node_entry, which the export entry below then reads, so it has
  // to come first. A function that is not exported is still laid out, but function() does not find
  // it.
  define_function(name, arity, node, eval_args, lazy, descriptor, node_entry);
  if (exported) functions_.push_back({name, arity, argument_kinds, result_kind, descriptor, node_entry, strict});
}

const Module *find_module(std::string_view name) {
  for (const Module *m : modules())
    if (m->name() == name) return m;
  return nullptr;
}

void abort_with(addr_t string) {
  write_string_chars(string_object(string));
  halt();
}

void run_time_error(const char *message) {
  write_out(message);
  halt();
}

}  // namespace tirel
