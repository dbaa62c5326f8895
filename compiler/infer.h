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
  // The same with as many arrows as the binding's equations have
  // arguments, the rest of the type in parentheses: how an interface
  // file states it ("a -> (b -> a)" for `k x = \y -> x`).
  std::string interface_type;
};

struct ResolvedInstance {
  Loc loc;
  std::string class_name;
  std::string export_name;  // "==+i", or member+T for a user type T
  std::string module;       // the module that declares the instance
};

// How one class use is satisfied: by an instance, which may need the
// dictionaries of its own context, or by a dictionary that an enclosing
// binding with a context receives.
struct Evidence {
  enum class Kind { Instance, Parameter };
  Kind kind = Kind::Instance;
  // Instance
  std::string export_name;   // "==+l+<.==>", or member+T for a user type T
  std::string module;        // the module that declares it
  std::vector<int> context;  // the evidence of each class of its context, in canonical order
  // Parameter: class `index` of the context of `owner` (a function, a local
  // function or an instance's member)
  const Decl *owner = nullptr;
  int index = 0;
};

// The dictionaries of a program: what each use of a name with a context
// passes, and the bindings that receive them.
struct ClassEvidence {
  std::vector<Evidence> table;
  // A use of a class member or of a function with a context: the evidence
  // of each class of its context, in canonical order.
  std::map<const Expr *, std::vector<int>> uses;
  // A binding with a context: its classes in canonical order.
  std::map<const Decl *, std::vector<std::string>> contexts;

  const std::vector<int> *at(const Expr &use) const {
    auto it = uses.find(&use);
    return it == uses.end() ? nullptr : &it->second;
  }
  const std::vector<std::string> *context_of(const Decl &binding) const {
    auto it = contexts.find(&binding);
    return it == contexts.end() ? nullptr : &it->second;
  }
};

struct InferenceResult {
  std::vector<InferredBinding> bindings;     // the main module's top-level bindings, in order
  std::vector<ResolvedInstance> instances;   // every instance a class use resolved to
  std::map<std::string, Ty> top_types;       // "Module.name": the type of each top-level binding
  ClassEvidence evidence;
  // Each field selection and record update: its record type ("Module.Type").
  std::map<const Expr *, std::string> records;
};

// Infers the types of every loaded module in dependency order (interfaces
// give their types as declared) and returns what it found for main.
InferenceResult infer_types(ModuleSet &modules, LoadedModule &main, Diagnostics &diags);

}  // namespace tirelc
