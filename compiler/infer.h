// Type inference: Hindley–Milner over the renamed modules, with the
// one-member classes.  A function's context lists its classes in byte
// order of their names, the same class on several variables in the order
// the variables first appear in its type; every class use on a known type
// is resolved to the instance's export name; nothing is defaulted, so a
// class on a type that nothing fixes is an error; a binding without
// arguments is not generalised over classes.
#pragma once

#include <string>
#include <vector>

#include "compiler/modules.h"
#include "compiler/types.h"

namespace tirelc {

struct InferredBinding {
  std::string name;
  std::string type;  // "((==) a) => a -> [a] -> Bool"
};

struct ResolvedInstance {
  Loc loc;
  std::string class_name;
  std::string export_name;  // "==+i", or member+T for a user type T
  std::string module;       // the module that declares the instance
};

struct InferenceResult {
  std::vector<InferredBinding> bindings;     // the main module's top-level bindings, in order
  std::vector<ResolvedInstance> instances;   // every instance a class use resolved to
  std::map<std::string, Ty> top_types;       // "Module.name": the type of each top-level binding
};

// Infers the types of every loaded module in dependency order (interfaces
// give their types as declared) and returns what it found for main.
InferenceResult infer_types(ModuleSet &modules, LoadedModule &main, Diagnostics &diags);

}  // namespace tirelc
