// The code generator's model of a program: the functions it emits, the
// library entries it calls, the constructors it builds, and the emitter of
// one function's body.  codegen.cpp lays out the program and every
// function's entries; codegen_body.cpp compiles bodies (expressions,
// equations and patterns) to statements over the frame of tirel/program.hpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/codegen.h"
#include "compiler/export_names.h"

namespace tirelc::codegen {

// The local variable that holds the dictionary argument of a binding
// with a context (a name no source variable can have).
inline std::string dictionary_variable(const Decl &owner) {
  return "\\dictionary" + std::to_string(reinterpret_cast<uintptr_t>(&owner));
}

// A constructor of a data type (or a built-in one).
struct ConInfo {
  std::string name;
  std::string descriptor;  // the C++ expression of its descriptor
  int arity = 0;
  std::vector<bool> strict;  // per field
  int builder = -1;          // with strict fields: the function that evaluates them and builds it
  // Its descriptor is an export symbol (e__<module>__d<name>): one the
  // library defines, or one this library module defines and exports.
  bool external = false;
  bool exported = false;
};

// A record type (codegen_record.cpp): its fields in declaration order and
// their place in the layout, pointer fields first, then the strict basic
// ones unboxed.
struct RecordField {
  std::string name;
  char letter = 'a';  // of the type string: a pointer, i Int, c Char, b Bool, r Real (two words)
  bool strict = false;
  int word = 0;       // its first word in the layout (0-based)
};
struct RecordInfo {
  std::string name, module;
  std::string descriptor;  // the C++ expression of its record descriptor
  bool external = false, exported = false;  // as ConInfo's
  std::vector<RecordField> fields;
  int params = 0;              // its type parameters
  int size = 0, pointers = 0;  // words, pointer fields
  int builder = -1;            // the constructor as a function
  std::vector<int> selectors;  // per field: its selector function, or -1 until one is needed
  std::string type_string() const;
  int field(const std::string &name) const;
};

// The number of leading dictionary arguments of a function with these classes.
inline int dictionary_arguments(const std::vector<std::string> &context) { return context.empty() ? 0 : 1; }

// A function of the library (a module written in C++, or a source module
// compiled into the library), called through its node entry and descriptor.
struct LibraryFn {
  std::string module, export_name;
  int arity = 0;
  std::vector<bool> strict;
  std::vector<std::string> context;  // its classes in canonical order: a dictionary each, first
};

// A local function in scope: the program function it was lifted to, and
// the variables it captured (its first arguments).
struct LocalFn {
  int fn = -1;
  std::vector<std::string> captured;
};
using LocalFns = std::map<std::string, LocalFn>;

enum class BodyKind {
  Equations,  // decl's equations
  Thunk,      // expr, over the captured variables
  Lambda,     // expr is the lambda
  Builder,    // a constructor with strict fields: evaluates them and builds it
  Range,      // the list [from, from + step .. to] (Int or Char)
  Selector,   // component `selector` of a tuple of `tuple_size` components
  Section,    // (op y) applied to x: expr is the section
  Generator,  // the loop of generator `qual` of comprehension expr over its list
  PatternVariable,  // variable `variable` of `pattern` matched against its argument
  Foreign,    // decl is a foreign declaration: its call (codegen_foreign.cpp)
  RecordBuilder,    // record `record` from its fields
  RecordSelector,   // field `field` of record `record`
};

// The result of a function with an unboxed entry (codegen_unboxed.cpp).
enum class Unboxed { None, Int, Bool };

struct Fn {
  std::string cname;  // the C++ identifier stem
  std::string rule;   // the rule named in a match error
  std::string module;
  int arity = 0;
  std::vector<bool> strict;
  BodyKind body = BodyKind::Equations;
  const Decl *decl = nullptr;
  const Expr *expr = nullptr;
  std::vector<std::string> captured;
  // With a context (its classes in canonical order): one dictionary
  // argument after the captured variables, the member itself for one
  // class, a record of the members for several.
  std::vector<std::string> context;
  LocalFns local_fns;
  int con = -1;          // Builder
  int selector = 0, tuple_size = 0;  // Selector
  size_t qual = 0;                   // Generator
  std::string rest;                  // Generator: the variable of the list that follows
  const Pattern *pattern = nullptr;  // PatternVariable
  std::string variable;              // PatternVariable
  int record = -1, field = -1;       // RecordBuilder, RecordSelector
  bool caf = false;      // a top-level constant
  bool exported = false; // under e__<module>__<kind><export_name>
  std::string export_name;
  Ty type;               // exported: its type, for the strict entry
  std::vector<bool> declared_strict;  // exported: the `!` marks of its signature
  bool needed = true;    // referenced: a local function only once a body names it
  bool emitted = false;
  // An Int or Bool result: the unboxed entry ue_<cname> takes the strict
  // Int arguments marked here as host integers and returns the value as a
  // host integer or bool; its frame holds the other arguments.
  Unboxed unboxed = Unboxed::None;
  std::vector<bool> unboxed_args;
  // The unboxed entry is split: an inline head tests the alternatives that
  // call nothing, the out-of-line body ueb_<cname> does the rest.
  bool inline_head = false;
};

// The C++ names of a function's descriptor and node entry: its export
// symbols, or the program's own names.
inline std::string descriptor_symbol(const Fn &f) {
  return f.exported ? export_symbol(f.module, "d", f.export_name) : "d_" + f.cname;
}
inline std::string node_symbol(const Fn &f) {
  return f.exported ? export_symbol(f.module, "n", f.export_name) : "n_" + f.cname;
}

// A record of dictionaries is always built in head normal form, so a
// function takes it evaluated (a single member may be a closure: `zero`).
inline void mark_dictionary_strictness(Fn &f) {
  if (f.context.size() > 1) f.strict[f.captured.size()] = true;
}

class Program;

// Whether name of module is one of _SystemArray's array members (codegen_array.cpp).
bool is_array_member(const std::string &module, const std::string &name);

// Marks the arguments from `offset` on that every call of the function of
// equations decl evaluates (codegen_strictness.cpp).
void infer_strictness(const Program &p, const Decl &decl, size_t offset, std::vector<bool> &strict);

// Emits the frame entry of one function.  The frame's depth is known at
// every point: slot i is argument or local i; values are computed into A0.
class BodyEmitter {
 public:
  BodyEmitter(Program &program, int fn);
  std::string emit();  // the statements of the frame entry
  std::string emit_unboxed();  // the statements of the unboxed entry
  // The statements of the inline head of the unboxed entry, which
  // continues in `body_call`; empty when no alternative can be decided there.
  std::string emit_unboxed_head(const std::string &body_call);
  // The declarations the entry's statements need before its loop label.
  std::string declarations() const { return declarations_.str(); }
  // The deepest frame that the pushes of emit() and emit_unboxed() reach:
  // their entry tests once that it fits (frame_room), and those pushes
  // test nothing.
  int frame_depth() const { return max_depth_; }

 private:
  struct Scope {
    std::map<std::string, int> slots;  // value variables
    std::map<std::string, std::string> ints;  // Int variables held unboxed: their C++ names
    LocalFns functions;
    // What the code emitted so far on every path to this point has done:
    // the argument slots in head normal form, and the Int values of
    // variables read into host integers (the C++ variables holding them).
    // Restored with the scope wherever paths join.
    std::set<int> evaluated;
    std::map<std::string, std::string> int_values;
  };

  // ---- expressions
  void strict(const Expr &e, bool tail);          // the value in A0 (HNF); a tail returns
  void lazy(const Expr &e);                        // pushes the (unevaluated) value
  void push_strict(const Expr &e) { strict(e, false); push_result(); }
  void push_result() { push_node("A0"); }
  // Pushes a node onto the frame (see frame_depth).
  void push_node(const std::string &node);
  std::string int_value(const Expr &e);            // an int32_t expression
  std::string bool_value(const Expr &e);           // a bool expression
  void finish(bool tail);                          // after a value in A0

  // The parts of an application: its head and arguments.
  struct Call {
    const Expr *head;
    std::vector<const Expr *> args;
  };
  Call call_of(const Expr &e);
  // Dictionary: a class member taken out of a dictionary the function
  // receives (evidence is its evidence slot).
  enum class HeadKind { Fn, Library, Constructor, Local, Value, Dictionary };
  struct Head {
    HeadKind kind;
    int index = -1;            // Fn, Constructor
    LibraryFn library;         // Library
    LocalFn local;             // Local
    std::string primitive;     // an operation done inline
    // Fn, Local and Library with a context: the evidence of each of its classes
    const std::vector<int> *dictionaries = nullptr;
    int evidence = -1;         // Dictionary
    size_t prefix = 0;         // Fn and Local: the arguments before the source's (captured, dictionary)
    Loc at;
    int arity = 0;
    std::vector<bool> strict;
    // Whether a call passing `args` source arguments gives every argument:
    // the arity of a function of the program counts its prefix, a library
    // function's does not (its prefix is 0).
    bool saturated(size_t args) const { return prefix + args == size_t(arity); }
  };
  Head head_of(const Expr &head);
  void basics_comparison(Head &h, const std::string &module, const std::string &name);
  void with_dictionaries(Head &h, const std::vector<std::string> &context, const std::vector<int> *evidence,
                         const Loc &at);
  bool is_local_value(const Expr &e) const;
  void call(const Head &h, const std::vector<const Expr *> &args, bool strict_value, bool tail, const Expr &at);
  void push_evidence(int evidence, const Loc &at, size_t depth);
  void push_dictionary_argument(const std::vector<int> &evidence, const Loc &at, size_t depth);
  void push_prefix(const Head &h, const Loc &at);
  void member_from_dictionary(const Head &h, const std::vector<const Expr *> &args, bool strict_value, bool tail);
  void push_arguments(const Head &h, const std::vector<const Expr *> &args, size_t count);
  void apply_rest(const std::vector<const Expr *> &args, size_t from, bool tail);
  bool primitive(const Head &h, const std::vector<const Expr *> &args, bool tail);
  std::string primitive_int(const std::string &op, const std::vector<const Expr *> &args);
  std::string primitive_bool(const std::string &op, const std::vector<const Expr *> &args);
  Fn lift_capturing(const Expr &e, const char *prefix, BodyKind body, int arity, int &d0);
  std::string slots_from(int d0) const;
  // A node of word 0 w0 over the frame slots from `first` to the top, built inline.
  std::string frame_node(const std::string &w0, int first, int min_words) const;
  // The same over the frame slots listed.
  std::string slots_node(const std::string &w0, const std::vector<int> &slots, int min_words) const;
  // The slot of e's unevaluated value: a local value's own, or e pushed.
  int lazy_slot(const Expr &e);
  void thunk(const Expr &e);
  void function_value(const Expr &e, const char *prefix, BodyKind body, int arity);
  void lambda_value(const Expr &e);
  void list_literal(const Expr &e);
  void range(const Expr &e, bool tail);
  void comprehension(const Expr &e, bool tail);
  void let(const std::vector<DeclPtr> &decls);
  void bind_components(const Pattern &p, int whole);
  void match_binding(const Pattern &p, int s);
  // ---- values of a block that refer to later ones (codegen_letrec.cpp)
  bool refers_forward(const std::vector<DeclPtr> &decls) const;
  bool cell_value(const Decl &d, Head &h, Call &c);
  void let_recursive(const std::vector<DeclPtr> &decls, const std::set<std::string> &values);
  void bind_pattern_variables(const Pattern &p, int whole);
  void pattern_variable_body(const Fn &f);
  int lift_value(const Decl &d, const Rhs &r, const std::set<std::string> &later);
  void string_literal(const std::string &text);
  void section_value(const Expr &e);
  void comp(const Expr &c, size_t q, const std::string &rest);
  void generator_body(const Fn &f);
  void tail_eval_slot(int i);
  void evaluate_pushed(bool tail, int d0);
  void evaluate_result(bool tail, int d0);
  void lazy_then_eval(const Expr &e, bool tail);
  void lazy_applications(const std::vector<const Expr *> &args, size_t from);
  std::string aslot(int i) const { return "ASlot{" + std::to_string(depth_ - 1 - i) + "}"; }
  void push_slot(int i);
  int local_slot(const std::string &name, const Loc &loc);
  // The variables a lifted body captures from this scope, and the local
  // functions it sees.
  void captures(const std::set<std::string> &free, const std::set<std::string> &later, Loc loc,
                std::vector<std::string> &captured, LocalFns &functions);
  // captured and local functions filled in; `later` may be captured before they are bound
  int lift(Fn fn, const std::set<std::string> &free, Loc loc, const std::set<std::string> &later = {});
  void push_captured(const Fn &f);
  void tail_call(int fn, int pushed_from);
  void self_tail_call(const Head &h, const std::vector<const Expr *> &args, int d0);

  // ---- unboxed entries (codegen_unboxed.cpp)
  // A loop's strict Int arguments held in host integers in its frame entry.
  void loop_int_arguments(std::vector<int> &arg_slots);
  const std::string *loop_integer(size_t frame_arg) const;  // its host integer, or null
  const Fn *unboxed_callee(const Head &h, size_t args) const;  // the function, when the call can use its unboxed entry
  std::string unboxed_call(const Head &h, const std::vector<const Expr *> &args, bool tail);
  bool passes_own_dictionary(const Head &h) const;
  void unboxed_return(const Expr &e);  // e in tail position of an unboxed entry
  bool call_free(const Expr &e);  // computed from host integers by inline operations alone
  void match_int(const Pattern &p, const std::string &var, const std::string &fail);
  const std::string *int_variable(const Expr &e) const;
  void push_local(const std::string &name, const Loc &loc);
  void bind_slot(const std::string &name, int slot);
  void forget(const std::string &name);  // a name bound anew: what was known of it goes
  // Frame slot i in head normal form: read, or evaluated in place the
  // first time on a path (argument slots; others are evaluated each time).
  std::string evaluated_slot(int i);
  void evaluate_slot(int i);  // the same as a statement
  std::string hoisted(const char *type);  // a host variable of the whole entry
  // Int arithmetic that cannot fail on values already evaluated: built as
  // its boxed value at once instead of a closure.
  bool eager_int_operation(const Expr &e);
  bool evaluated_int(const Expr &e);

  // ---- arrays and strings (codegen_array.cpp)
  Head array_member_head(const Expr &use);
  void array_select(const Expr &e, bool tail);
  void array_literal(const Expr &e);
  bool array_member_call(const Head &h, const std::vector<const Expr *> &args, bool tail, std::string *value = nullptr);
  bool array_int_value(const Expr &e, std::string &value);
  std::string basic_argument(const Expr &e, char code);
  // ---- records (codegen_record.cpp)
  void record_build(const Expr &e, bool tail);
  void record_of_fields(int r, const std::vector<const Expr *> &values, bool tail);
  void record_update(const Expr &e, bool tail);
  void field_select(const Expr &e, bool tail);
  void lazy_record(const Expr &e);  // pushes a selection or a record built
  bool strict_fields_ready(int r, const std::vector<const Expr *> &values);
  bool unboxed_field(const Expr &e, bool want_bool, std::string &value);
  void store_record(const RecordInfo &info, const std::vector<std::string> &values);
  std::string field_operand(const RecordField &f, const Expr &v);
  void match_record(const Pattern &p, int s, const std::string &fail);
  void match_field(int r, int field, const Pattern &p, int s, const std::string &fail);
  void record_builder_body(const Fn &f);
  void record_selector_body(const Fn &f);
  int record_of(const Expr &e);  // the record type a selection or update works on

  // ---- results written into the root (codegen_result.cpp)
  bool root_result(bool tail) const { return tail && result_ == Unboxed::None; }
  void constructor_result(const std::string &descriptor, const std::vector<int> &fields, const std::string &allocated);
  void int_result(const std::string &value);

  // ---- equations and patterns
  void equations(const std::vector<const Equation *> &eqs, const std::vector<int> &arg_slots);
  void rhs(const Rhs &r, const std::string &fail);
  void match(const Pattern &p, int slot, const std::string &fail);
  void match_error();

  // ---- output
  void line(const std::string &text);
  std::string temp(const char *type);
  std::string label();
  std::string slot(int i) const { return "slot(fp, " + std::to_string(i) + ")"; }
  void cut(int depth);
  void land(const std::string &label, int depth);
  void at(const Loc &loc);
  [[noreturn]] void unsupported(const Loc &loc, const std::string &what);

  Program &program_;
  int fn_;
  Fn self_;
  Scope scope_;
  Unboxed result_ = Unboxed::None;  // compiling an unboxed entry: its result
  // An unboxed entry's argument i, or a frame entry's equation argument i
  // from loop_ints_from_ on, as a host integer ("" for a node).
  std::vector<std::string> int_args_;
  int loop_ints_from_ = -1;  // a frame entry with loop integers: the frame slot of equation argument 0
  int depth_ = 0;
  int max_depth_ = 0;
  std::map<std::string, int> jump_depth_;  // label -> the deepest frame a jump to it leaves
  bool room_checked_ = false;  // the entry tests room for max_depth_ slots
  std::string in_place_result_;  // the value of a where block that rhs() returns whole
  int args_ = 0;  // the frame's argument slots: never written but by a tail call, which restarts the entry
  int temps_ = 0;
  std::ostringstream declarations_;
  std::ostringstream out_;
  int indent_ = 1;
  uint32_t last_line_ = 0;
};

// The statement of an entry's prologue that tests room for the deepest
// frame of its body (BodyEmitter::frame_depth), none when the body pushes
// nothing above its `arguments` slots.
inline std::string frame_room(const BodyEmitter &body, int arguments) {
  if (body.frame_depth() <= arguments) return "";
  return "  frame_room(fp, " + std::to_string(body.frame_depth()) + "u);\n";
}

// Thrown for a construct the generator cannot compile; reported once.
struct Unsupported {
  Loc loc;
  std::string what;
};

class Program {
 public:
  Program(ModuleSet &modules, LoadedModule &main, const InferenceResult &types, const CodegenOptions &options,
          Diagnostics &diags);
  bool generate(std::ostream &out);

  // ---- what bodies ask for
  int top_level(const std::string &module, const std::string &name, Loc at);
  // The wrapper of a foreign declaration; -1 when `name` is none (codegen_foreign.cpp).
  int foreign_fn(const std::string &module, const std::string &name, Loc at);
  int instance_member(const std::string &module, const std::string &export_name, Loc at);
  int add(Fn fn);  // a function lifted out of another one
  int constructor(const std::string &module, const std::string &name, Loc at);
  const LibraryFn *library(const std::string &module, const std::string &name) const;
  const LibraryFn *library_instance(const std::string &module, const std::string &export_name) const;
  const ClassEvidence &evidence() const { return types_.evidence; }
  const Evidence &evidence(int slot) const { return types_.evidence.table[size_t(slot)]; }
  // The classes of a binding's context (empty without one).
  std::vector<std::string> context_of(const Decl &binding) const;
  // The record descriptor of dictionaries of `fields` members.
  std::string dictionary_record(int fields);
  int range_fn();
  int selector_fn(int component, int size);
  std::string static_string(const std::string &text);
  std::string name_record(const std::string &text);
  Expr *synthetic_var(const std::string &name, Loc loc);
  const Decl *signature_of(const std::string &module, const std::string &name) const;
  // ---- records (codegen_record.cpp)
  int record(const std::string &type, Loc at);  // "Module.Type"
  int record_constructor(const std::string &module, const std::string &name, Loc at);  // -1: not a record's
  const RecordInfo &record_info(int r) const { return record_types_[size_t(r)]; }
  int record_builder(int r);
  int record_selector(int r, int field);
  const std::string *record_type_of(const Expr &e) const;

  Fn &fn(int i) { return fns_[size_t(i)]; }
  // Its frame entry writes its value over a root below the frame and takes
  // the root off when it is entered with `root_below` (leave_frame): the
  // frame entries of bodies; an unboxed or foreign function's leaves the
  // root to its caller.
  static bool frame_fills_root(const Fn &f) { return f.body != BodyKind::Foreign && f.unboxed == Unboxed::None; }
  const ConInfo &con(int i) const { return cons_[size_t(i)]; }
  Diagnostics &diags() { return diags_; }
  const CodegenOptions &options() const { return options_; }
  const std::string &file_path(uint32_t file) const;
  std::string new_name(const std::string &stem);

 private:
  void load_library();
  void load_compiled_library_module(const LoadedModule &m);
  bool compiled_in_library(const std::string &module) const;
  bool compiled_elsewhere(const std::string &module) const;
  void add_library_module_exports();
  void add_record_exports(const Decl &d);
  void emit_record_symbols(std::ostream &out) const;
  void emit_record_layout(std::ostream &out) const;
  void emit_selection(std::ostream &out, const Fn &f) const;
  void emit_selector_layout(std::ostream &out, const Fn &f, const std::string &eval_args) const;
  void emit_function(std::ostream &out, int i);
  void emit_foreign_function(std::ostream &out, int i);  // codegen_foreign.cpp
  void emit_entries(std::ostream &out, int i);
  void load_written_entry_kinds();
  bool exports_eval_args(const Fn &f) const;
  std::string eval_args_symbol(const Fn &f) const;
  void emit_strict_export(std::ostream &out, const Fn &f);
  bool main_takes_world(const Fn &main) const;
  void plan_unboxed(Fn &f);  // codegen_unboxed.cpp
  void emit_unboxed_function(std::ostream &out, int i);
  std::string module_record(const std::string &module);

  ModuleSet &modules_;
  LoadedModule &main_;
  const InferenceResult &types_;
  const CodegenOptions &options_;
  Diagnostics &diags_;
  std::vector<Fn> fns_;
  std::map<std::string, int> fn_index_;  // "Module.name", "Module.+export_name" of an instance
  std::vector<ConInfo> cons_;
  std::map<std::string, int> con_index_;  // "Module.name"
  std::map<std::string, LibraryFn> library_;  // "Module.name" and "Module.+export_name" of instances
  std::map<std::string, std::string> strings_;   // text -> C++ variable
  std::map<std::string, std::string> records_;   // name record text -> C++ variable
  std::set<std::string> names_;
  int range_ = -1;
  std::vector<std::unique_ptr<Expr>> synthetic_;
  std::map<std::pair<int, int>, int> selectors_;
  std::map<int, std::string> dictionary_records_;  // fields -> C++ variable
  std::vector<RecordInfo> record_types_;
  std::map<std::string, int> record_index_;  // "Module.Type"
  bool written_interface_ = false;  // the library module's source has one beside it
  std::map<std::string, std::vector<std::string>> written_kinds_;  // export name -> its entry kinds there
};

}  // namespace tirelc::codegen
