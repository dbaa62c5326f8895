// The program as a whole: which functions are emitted (every top-level
// function reachable from `main`, the instances it uses, and what bodies
// lift out of themselves), their descriptors and entries, the static data,
// and the start rule with `main`.
#include "compiler/codegen.h"

#include <algorithm>
#include <cctype>

#include "compiler/codegen_internal.h"
#include "compiler/export_names.h"
#include "compiler/interface_writer.h"
#include "compiler/parser.h"

namespace tirelc {

// Reads digits and at most one unit letter, k, m or g in either case, as powers of 1024: "64m"
// gives 64 << 20 = 67108864. Empty text, a missing number, an unknown unit or anything after the
// unit gives -1.
long long parse_size(const std::string &text) {
  if (text.empty()) return -1;
  size_t i = 0;
  long long v = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    v = v * 10 + (text[i] - '0');
    // Tested after each digit, so v is at most 2^40 when the next digit multiplies it by ten, and
    // a long run of digits cannot overflow it.
    if (v > (1LL << 40)) return -1;
    ++i;
  }
  if (i == 0) return -1;
  if (i + 1 == text.size()) {
    char unit = char(std::tolower(static_cast<unsigned char>(text[i])));
    if (unit == 'k') v <<= 10;
    else if (unit == 'm') v <<= 20;
    else if (unit == 'g') v <<= 30;
    else return -1;
  } else if (i != text.size()) {
    return -1;
  }
  return v;
}

namespace codegen {

namespace {

// The argument count and `!` marks of a declared type.
void arity_of(const Type *t, int &arity, std::vector<bool> &strict) {
  arity = 0;
  strict.clear();
  // A grouped function type ends the count: a -> b -> c has two arguments, a -> (b -> c) has one.
  // A null type gives arity 0 and no marks.
  while (t && t->kind == TypeKind::Fun && !t->grouped) {
    strict.push_back(t->args[0]->strict);
    ++arity;
    t = t->args[1].get();
  }
}

// A C++ identifier stem for a source name.
std::string identifier(const std::string &name) {
  // The stem need not be unique; new_name makes it so. The fallback keeps the stem from being
  // empty when the encoding gives nothing.
  std::string e = encode_name(name);
  return e.empty() ? "x" : e;
}

// The kind an argument or result of an exported strict entry has, by the
// module helpers' types.
std::string entry_kind(const Ty &t0, bool strict) {
  // Only a strict value of a known basic type travels unboxed. A strict value of another type, or
  // of a type variable still open, is a Node, and whatever is not strict is Lazy, whatever its
  // type.
  Ty t = prune(t0);
  if (strict && !t->is_var) {
    if (t->con == "Int") return "int32_t";
    if (t->con == "Char") return "unsigned char";
    if (t->con == "Bool") return "bool";
    if (t->con == "Real") return "double";
  }
  return strict ? "Node" : "Lazy";
}

}  // namespace

Program::Program(ModuleSet &modules, LoadedModule &main, const InferenceResult &types, const CodegenOptions &options,
                 Diagnostics &diags)
    : modules_(modules), main_(main), types_(types), options_(options), diags_(diags) {
  // the built-in constructors
  cons_.push_back({"False", "BOOL", 0, {}, -1});
  cons_.push_back({"True", "BOOL", 0, {}, -1});
  cons_.push_back({"[]", "_Nil", 0, {}, -1});
  cons_.push_back({":", "_Cons", 2, {false, false}, -1});
  // These numbers are positions in cons_ and must follow the order of the four push_back calls
  // above.
  con_index_["_system.False"] = 0;
  con_index_["_system.True"] = 1;
  con_index_["_system.[]"] = 2;
  con_index_["_system.:"] = 3;
  load_library();
}

// A library module whose source has a written interface beside it
// (StdList.tli beside StdList.tl, the interface its users compile against)
// exports the entry kinds that interface lists for each function, `n s d`
// where it lists none; one without (or with only the interface that tirelc
// wrote when it compiled the module) exports every entry.
void Program::load_written_entry_kinds() {
  const std::string &source = main_.path;
  if (!options_.library_module || source.size() < 3 || source.compare(source.size() - 3, 3, ".tl") != 0) return;
  // The appended i turns StdList.tl into StdList.tli.
  std::string path = source + "i", text;
  // Returning here leaves written_interface_ false, and exports_eval_args then goes by the
  // function's exported flag alone.
  if (!read_whole_file(path, text) || written_by_compiler(text)) return;
  Module written = parse_module(diags_, diags_.add_file(path, text), true);
  written_interface_ = true;
  for (const DeclPtr &d : written.decls)
    if (!d->export_name.empty())
      written_kinds_[d->export_name] = d->entry_kinds.empty() ? std::vector<std::string>{"n", "s", "d"} : d->entry_kinds;
}

// Whether a function's eval-args entry is among the module's exports.
bool Program::exports_eval_args(const Fn &f) const {
  if (!f.exported || !written_interface_) return f.exported;
  // A function that the interface leaves out, or lists without ea, does not export this entry; it
  // is then emitted as static under its ea_ name.
  auto it = written_kinds_.find(f.export_name);
  return it != written_kinds_.end() && std::count(it->second.begin(), it->second.end(), "ea") > 0;
}

// The declaration, the definition and the layout code all take the symbol from here, so that they
// agree on whether it is the exported name or the local one.
std::string Program::eval_args_symbol(const Fn &f) const {
  return exports_eval_args(f) ? export_symbol(f.module, "ea", f.export_name) : "ea_" + f.cname;
}

void Program::load_library() {
  // Interface modules are entered from their signatures and instances; of the source modules only
  // those compiled into the library are entered, by their declarations. Keys are module.name for a
  // function and module.+export_name for an instance, the form in which library and
  // library_instance look them up.
  for (LoadedModule *m : modules_.in_dependency_order()) {
    if (!m->ast.interface) {
      if (compiled_in_library(m->name)) load_compiled_library_module(*m);
      continue;
    }
    for (const DeclPtr &d : m->ast.decls) {
      if (d->kind == DeclKind::Signature && !d->export_name.empty()) {
        LibraryFn f;
        f.module = m->name;
        f.export_name = d->export_name;
        arity_of(d->type.get(), f.arity, f.strict);
        for (const Constraint &c : d->context) f.context.push_back(c.class_name);
        // Sorted, so that the list does not depend on the order in which the signature writes its
        // constraints.
        std::sort(f.context.begin(), f.context.end());
        // One signature may name several functions; each name gets its own entry with the same
        // arity, marks and export name.
        for (const std::string &n : d->names) library_[m->name + "." + n] = f;
      } else if (d->kind == DeclKind::Instance && !d->export_name.empty()) {
        LibraryFn f;
        f.module = m->name;
        f.export_name = d->export_name;
        // Without a member type the arity stays 0 and there are no strict marks.
        arity_of(d->member_type ? d->member_type.get() : nullptr, f.arity, f.strict);
        for (const Constraint &c : d->context) f.context.push_back(c.class_name);
        std::sort(f.context.begin(), f.context.end());
        library_[m->name + ".+" + d->export_name] = f;
      }
    }
  }
}

const LibraryFn *Program::library(const std::string &module, const std::string &name) const {
  auto it = library_.find(module + "." + name);
  return it == library_.end() ? nullptr : &it->second;
}

const LibraryFn *Program::library_instance(const std::string &module, const std::string &export_name) const {
  return library(module, "+" + export_name);
}

std::vector<std::string> Program::context_of(const Decl &binding) const {
  const std::vector<std::string> *classes = types_.evidence.context_of(binding);
  return classes ? *classes : std::vector<std::string>{};
}

// One variable for each field count, made on first request. generate walks the same map to declare
// the variables and to define their records, so a count asked for here is always laid out.
std::string Program::dictionary_record(int fields) {
  auto it = dictionary_records_.find(fields);
  if (it != dictionary_records_.end()) return it->second;
  std::string v = new_name("dictionary_" + std::to_string(fields));
  dictionary_records_[fields] = v;
  return v;
}

const std::string &Program::file_path(uint32_t file) const { return diags_.file(file).path; }

// Cuts the stem to 40 characters and then counts up from 2 until the name is free: f_map, f_map_2,
// f_map_3. The suffix comes on top of the 40, and each name handed out is recorded in names_.
std::string Program::new_name(const std::string &stem) {
  std::string name = stem.size() > 40 ? stem.substr(0, 40) : stem;
  std::string candidate = name;
  for (int i = 2; names_.count(candidate); ++i) candidate = name + "_" + std::to_string(i);
  names_.insert(candidate);
  return candidate;
}

// Functions are passed around by the index returned here, which stays right as the list grows.
int Program::add(Fn fn) {
  fns_.push_back(std::move(fn));
  return int(fns_.size() - 1);
}

const Decl *Program::signature_of(const std::string &module, const std::string &name) const {
  LoadedModule *m = modules_.find(module);
  return m ? find_declaration(m->ast, DeclKind::Signature, name) : nullptr;
}

// Arguments from `first` on by the `!` marks of a declared type.
void declared_marks(const Decl *sig, int first, std::vector<bool> &strict) {
  // `first` skips the dictionary arguments, which the declared type does not mention. With three
  // arguments of which one is a dictionary, the marks {true, false} set strict[1] to true and
  // strict[2] to false. The loop stops at the shorter of the two lists, as the type may have more
  // or fewer arguments than the equations. Without a signature nothing changes.
  if (!sig) return;
  int n;
  std::vector<bool> marks;
  arity_of(sig->type.get(), n, marks);
  for (int i = 0; i < n && first + i < int(strict.size()); ++i) strict[size_t(first + i)] = marks[size_t(i)];
}

// A top-level function of a source module; with a context, its dictionary
// is its first argument.
int Program::top_level(const std::string &module, const std::string &name, Loc at) {
  // Each function is registered once, on first request, and later requests return the same index.
  // Registering emits nothing; the loop in generate does that.
  std::string key = module + "." + name;
  auto it = fn_index_.find(key);
  if (it != fn_index_.end()) return it->second;
  LoadedModule *m = modules_.find(module);
  const Decl *decl = m ? find_declaration(m->ast, DeclKind::Function, name) : nullptr;
  if (!decl) {
    // A name without equations may still be a foreign function; a negative index means it is not.
    if (int foreign = foreign_fn(module, name, at); foreign >= 0) return foreign;
    throw Unsupported{at, "`" + name + "` of module " + module + " (a top-level pattern binding)"};
  }
  Fn f;
  f.cname = new_name("f_" + identifier(name));
  f.rule = name;
  f.module = module;
  f.decl = decl;
  f.context = context_of(*decl);
  int dictionaries = dictionary_arguments(f.context);
  // The number of written arguments is taken from the first equation. The dictionaries come in
  // front and count towards the limit of 32 as well.
  f.arity = dictionaries + int(decl->equations[0].args.size());
  if (f.arity > 32) throw Unsupported{decl->loc, "a function of more than 32 arguments"};
  f.strict.assign(size_t(f.arity), false);
  f.caf = f.arity == 0;
  declared_marks(signature_of(module, name), dictionaries, f.strict);
  // Copied before inference adds its own findings to strict. The exported strict entry unboxes by
  // these declared marks, so its signature follows the source and does not shift when a change in
  // the body changes what inference finds.
  f.declared_strict = f.strict;
  mark_dictionary_strictness(f);
  infer_strictness(*this, *decl, size_t(dictionaries), f.strict);
  f.exported = name[0] != '_';  // a helper is the module's own
  f.export_name = with_classes(name, f.context);
  auto t = types_.top_types.find(module + "." + name);
  if (t != types_.top_types.end()) f.type = t->second;
  plan_unboxed(f);
  int index = add(std::move(f));
  fn_index_[key] = index;
  return index;
}

// The member function of an instance that a source module declares; with
// a context, the dictionary of the instance's own context comes first.
int Program::instance_member(const std::string &module, const std::string &export_name, Loc at) {
  // The .+ keeps instances under the same key form as library_instance uses; fn_index_ and the
  // type table are both searched with it.
  std::string key = module + ".+" + export_name;
  auto it = fn_index_.find(key);
  if (it != fn_index_.end()) return it->second;
  LoadedModule *m = modules_.find(module);
  const Decl *member = nullptr;
  if (m)
    for (const DeclPtr &d : m->ast.decls)
      if (d->kind == DeclKind::Instance && instance_export_name(*d) == export_name && !d->members.empty())
        member = d->members[0].get();
  if (!member) throw Unsupported{at, "the instance " + export_name + " of module " + module};
  Fn f;
  f.cname = new_name("i_" + identifier(export_name));
  f.rule = export_name;
  f.module = module;
  f.decl = member;
  f.context = context_of(*member);
  int dictionaries = dictionary_arguments(f.context);
  f.arity = dictionaries + int(member->equations[0].args.size());
  if (f.arity > 32) throw Unsupported{member->loc, "a function of more than 32 arguments"};
  f.strict.assign(size_t(f.arity), false);
  f.caf = f.arity == 0;
  // Taken while all marks are still false: no declared marks are read for an instance here, so its
  // exported strict entry takes each argument as Lazy. What inference finds afterwards still makes
  // the entry evaluate arguments before the body runs.
  f.declared_strict = f.strict;
  mark_dictionary_strictness(f);
  infer_strictness(*this, *member, size_t(dictionaries), f.strict);
  f.exported = true;
  f.export_name = export_name;
  auto t = types_.top_types.find(key);
  if (t != types_.top_types.end()) f.type = t->second;
  int index = add(std::move(f));
  fn_index_[key] = index;
  return index;
}

// A source module found in the library's own directory (Basics) is
// compiled into the library: a program calls its exports there.
bool Program::compiled_in_library(const std::string &module) const {
  const LoadedModule *m = modules_.find(module);
  return m && m->in_library && !m->ast.interface;
}

// A module whose code is not in this program's C++: one in the library,
// or one read from its interface file (compiled by itself).
bool Program::compiled_elsewhere(const std::string &module) const {
  const LoadedModule *m = modules_.find(module);
  return m && (m->ast.interface || compiled_in_library(module));
}

// The exports of a source module compiled into the library, as the
// library module's own build names them (top_level, instance_member):
// the dictionary first for a function with a context, the `!` marks of
// its signature.
void Program::load_compiled_library_module(const LoadedModule &m) {
  for (const DeclPtr &d : m.ast.decls) {
    if (d->kind == DeclKind::Function && !d->names[0].empty() && d->names[0][0] != '_') {
      LibraryFn f;
      f.module = m.name;
      f.context = context_of(*d);
      f.export_name = with_classes(d->names[0], f.context);
      // Unlike the arity of an Fn, this one leaves out the dictionaries, which can be told from
      // the context. That is why the marks are copied from position 0 in the next lines.
      f.arity = int(d->equations[0].args.size());
      f.strict.assign(size_t(f.arity), false);
      declared_marks(signature_of(m.name, d->names[0]), 0, f.strict);
      library_[m.name + "." + d->names[0]] = f;
    } else if (d->kind == DeclKind::Instance && !d->members.empty()) {
      const Decl &member = *d->members[0];
      LibraryFn f;
      f.module = m.name;
      f.context = context_of(member);
      f.export_name = instance_export_name(*d);
      f.arity = int(member.equations[0].args.size());
      f.strict.assign(size_t(f.arity), false);
      library_[m.name + ".+" + f.export_name] = f;
    }
  }
}

// A library module exports everything it declares, used or not.
void Program::add_library_module_exports() {
  // The calls are made for their effect of registering what they name; the returned indices are
  // not needed. Functions whose names begin with an underscore are left out. Records must go to
  // add_record_exports, since constructor refuses them.
  for (const DeclPtr &d : main_.ast.decls) {
    if (d->kind == DeclKind::Function && !d->names[0].empty() && d->names[0][0] != '_')
      top_level(main_.name, d->names[0], d->loc);
    else if (d->kind == DeclKind::Instance && !d->members.empty())
      instance_member(main_.name, instance_export_name(*d), d->loc);
    else if (d->kind == DeclKind::Data && d->is_record)
      add_record_exports(*d);
    else if (d->kind == DeclKind::Data)
      for (const Constructor &c : d->constructors) constructor(main_.name, c.name, c.loc);
  }
}

// Numbers constructors on first use, in the same index as the built-in ones. The number is a
// position in cons_ and is not the constructor's place in its data type.
int Program::constructor(const std::string &module, const std::string &name, Loc at) {
  auto it = con_index_.find(module + "." + name);
  if (it != con_index_.end()) return it->second;
  LoadedModule *m = modules_.find(module);
  const Constructor *c = nullptr;
  if (m)
    for (const DeclPtr &d : m->ast.decls)
      if (d->kind == DeclKind::Data)
        for (const Constructor &k : d->constructors)
          if (k.name == name) {
            c = &k;
            if (d->is_record) throw Unsupported{at, "records"};
          }
  if (!c) throw Unsupported{at, "the constructor " + name};
  ConInfo info;
  info.name = name;
  info.external = compiled_elsewhere(module);
  info.exported = options_.library_module && module == main_.name;
  // A constructor from elsewhere and one that this module exports both use the export symbol, so
  // that separately compiled code shares one descriptor. The others get a name starting with c_,
  // the prefix by which defined_here recognises them.
  info.descriptor = info.external || info.exported ? export_symbol(module, "d", name) : new_name("c_" + identifier(name));
  info.arity = int(c->fields.size());
  bool any_strict = false;
  for (const Field &f : c->fields) {
    info.strict.push_back(f.type->strict);
    any_strict = any_strict || f.type->strict;
  }
  cons_.push_back(info);
  int index = int(cons_.size() - 1);
  con_index_[module + "." + name] = index;
  // A constructor with a strict field gets a function that builds it. The function carries the
  // field marks as its own strict list, so its entries evaluate those arguments before the body
  // runs. It can be added only after the constructor has its index, which the function stores.
  if (any_strict) {
    Fn b;
    b.cname = new_name("b_" + identifier(name));
    b.rule = name;
    b.module = module;
    b.body = BodyKind::Builder;
    b.con = index;
    b.arity = info.arity;
    b.strict = info.strict;
    cons_[size_t(index)].builder = add(std::move(b));
  }
  return index;
}

// One shared function for the program, made on first use; range_ is negative until then.
int Program::range_fn() {
  if (range_ >= 0) return range_;
  Fn f;
  f.cname = new_name("range");
  f.rule = "range";
  f.module = main_.name;
  f.body = BodyKind::Range;
  f.arity = 4;  // from, step, to, whether there is a `to`
  f.strict = {true, true, true, true};
  range_ = add(std::move(f));
  return range_;
}

// One function for each pair of component and tuple size, so equal selections share their code.
int Program::selector_fn(int component, int size) {
  auto it = selectors_.find({component, size});
  if (it != selectors_.end()) return it->second;
  Fn f;
  f.cname = new_name("select_" + std::to_string(component) + "_of_" + std::to_string(size));
  f.rule = "selector";
  f.module = main_.name;
  f.body = BodyKind::Selector;
  f.arity = 1;
  f.strict = {true};
  f.selector = component;
  f.tuple_size = size;
  int index = add(std::move(f));
  selectors_[{component, size}] = index;
  return index;
}

// Equal texts share one variable. The number is the count of strings so far, giving s_0, then s_1,
// and the layout code at the end of generate fills the variables in.
std::string Program::static_string(const std::string &text) {
  auto it = strings_.find(text);
  if (it != strings_.end()) return it->second;
  std::string v = new_name("s_" + std::to_string(strings_.size()));
  strings_[text] = v;
  return v;
}

// The list owns the node, which lives on the heap, so the returned pointer stays valid while the
// list grows.
Expr *Program::synthetic_var(const std::string &name, Loc loc) {
  auto e = std::make_unique<Expr>();
  e->kind = ExprKind::Var;
  e->loc = loc;
  e->name = name;
  e->ref = Ref::Local;
  synthetic_.push_back(std::move(e));
  return synthetic_.back().get();
}

std::string Program::name_record(const std::string &text) {
  auto it = records_.find(text);
  if (it != records_.end()) return it->second;
  std::string v = new_name("r_" + identifier(text));
  records_[text] = v;
  return v;
}

namespace {

// The value of the World that the start rule hands to a `main` of a world.
constexpr int world_token = 0;

// A constructor whose descriptor is the program's own (not one of the
// run-time's, not an export).
bool defined_here(const ConInfo &c) { return c.descriptor.rfind("c_", 0) == 0; }

// A C++ string literal.
std::string quoted(const std::string &text) {
  // Octal escapes are always three digits long, so a digit that follows cannot join them as it
  // could with a hex escape: a newline before 1 gives \0121. The question mark is written as \077
  // so that no trigraph can form.
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') out += '\\', out += char(c);
    else if (c >= 32 && c < 127 && c != '?') out += char(c);
    else {
      char buf[8];
      snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

// The positions of the strict arguments as a braced list: marks {true, false, true} give {0, 2},
// and no strict argument gives {}.
std::string strict_list(const Fn &f) {
  std::string s = "{";
  bool first = true;
  for (int i = 0; i < f.arity; ++i)
    if (f.strict[size_t(i)]) {
      s += (first ? "" : ", ") + std::to_string(i);
      first = false;
    }
  return s + "}";
}

}  // namespace

// The machine's entries of a function over its frame entry sf_.
void Program::emit_entries(std::ostream &out, int i) {
  // The entries differ in where the arguments come from and where the result goes; each evaluates
  // the strict arguments before it reaches sf_. The first one sets root_below, which tells the
  // frame entry that the node to be filled lies under its arguments.
  const Fn &f = fns_[size_t(i)];
  const std::string n = std::to_string(f.arity);
  const std::string ea = eval_args_symbol(f);
  out << (exports_eval_args(f) ? "extern \"C\" void " : "static void ") << ea << "() {\n"
      << "  frame_from_eval_args(" << n << ");\n"
      << "  eval_strict_arguments(" << n << ", " << strict_list(f) << ");\n"
      << "  root_below = true;\n";
  // When the frame fills the root itself, nothing is left to do after it, and the forced tail call
  // keeps the host stack from growing. Otherwise the result comes back in A0, the root is popped
  // and filled unless it is that same node, and A0 is set to the root.
  if (frame_fills_root(f)) {
    out << "  [[clang::musttail]] return sf_" << f.cname << "();\n}\n";
  } else {
    out << "  sf_" << f.cname << "();\n"
        << "  addr_t root = pop_a();\n"
        << "  if (A0 != root) fill_value(root, A0);\n"
        << "  A0 = root;\n}\n";
  }
  if (f.body == BodyKind::RecordSelector) emit_selection(out, f);  // in the place of a lazy entry
  else if (f.arity > 0) {
    // The entry for a partial application leaves root_below alone, since no root waits under the
    // frame, and the result simply stays in A0. A function without arguments has none, and the
    // layout code passes nullptr in its place.
    out << "static void l_" << f.cname << "() {\n"
        << "  frame_from_partial(" << n << ");\n"
        << "  eval_strict_arguments(" << n << ", " << strict_list(f) << ");\n"
        << "  sf_" << f.cname << "();\n}\n";
  }
  if (f.exported) emit_strict_export(out, f);
}

// The exported strict entry: arguments and result by the register rule of
// the module helpers, strict basic values unboxed (the `!` marks only).
void Program::emit_strict_export(std::ostream &out, const Fn &f) {
  std::vector<std::string> kinds;
  // t walks along the function type, one argument at a time. The type does not include the
  // dictionaries, so they are skipped without moving t. Once the type is missing or is not a
  // function, t becomes null, and the remaining arguments are Node or Lazy by their marks and the
  // result is a Node.
  Ty t = f.type;
  std::string result = "Node";
  int dictionaries = dictionary_arguments(f.context);
  for (int a = 0; a < f.arity; ++a) {
    if (a < dictionaries) {
      kinds.push_back("Lazy");
      continue;
    }
    Ty p = t ? prune(t) : nullptr;
    bool known = p && !p->is_var && p->con == fun_con;
    kinds.push_back(known ? entry_kind(p->args[0], f.declared_strict[size_t(a)])
                          : (f.declared_strict[size_t(a)] ? "Node" : "Lazy"));
    t = known ? p->args[1] : nullptr;
  }
  // The result of a strict entry is evaluated, hence the fixed true. A declared !Int -> Real ->
  // Bool gives Signature<bool(int32_t, Lazy)>.
  if (t) result = entry_kind(t, true);
  std::string sig = result + "(";
  for (size_t a = 0; a < kinds.size(); ++a) sig += (a ? ", " : "") + kinds[a];
  sig += ")";
  // The array has at least one element because standard C++ has no arrays of length zero; with no
  // arguments nothing reads it.
  out << "extern \"C\" void " << export_symbol(f.module, "s", f.export_name) << "() {\n"
      << "  using Sig = Signature<" << sig << ">;\n"
      << "  uint64_t v[" << std::max(f.arity, 1) << "];\n";
  if (f.arity > 0) out << "  take_arguments<Sig>(v);\n";
  // The first pass gives each argument its stack slot: pointers go in directly and an unboxed
  // value is held by a placeholder 0. The second pass replaces the placeholders by boxes, for sf_
  // expects nodes on the stack.
  for (int a = 0; a < f.arity; ++a) {
    const std::string &k = kinds[size_t(a)];
    if (k == "Node" || k == "Lazy") out << "  push_a(addr_t(v[" << a << "]));\n";
    else out << "  push_a(make_int(0));\n";
  }
  for (int a = 0; a < f.arity; ++a) {
    const std::string &k = kinds[size_t(a)];
    // Depth counts from the top of the stack, where the last argument lies: with three arguments,
    // argument 0 is at depth 2 and argument 2 at depth 0.
    std::string depth = std::to_string(f.arity - 1 - a);
    if (k == "int32_t") out << "  { addr_t b = make_int(int32_t(uint32_t(v[" << a << "]))); a_slot(" << depth << ") = b; }\n";
    if (k == "unsigned char") out << "  a_slot(" << depth << ") = make_char((unsigned char)(v[" << a << "]));\n";
    if (k == "bool") out << "  { addr_t b = make_bool(v[" << a << "] != 0); a_slot(" << depth << ") = b; }\n";
    if (k == "double") out << "  { addr_t b = make_real(std::bit_cast<double>(v[" << a << "])); a_slot(" << depth << ") = b; }\n";
  }
  // the frame entry takes evaluated what the module found strict, beyond the `!` marks
  if (f.arity > 0) out << "  eval_strict_arguments(" << f.arity << ", " << strict_list(f) << ");\n";
  out << "  sf_" << f.cname << "();\n";
  // A basic result is unboxed into B0, or F0 for a double. A Node matches none of these cases and
  // stays in A0.
  if (result == "int32_t") out << "  B0 = int_value(A0);\n";
  if (result == "unsigned char") out << "  B0 = char_value(A0);\n";
  if (result == "bool") out << "  B0 = bool_value(A0) ? 1 : 0;\n";
  if (result == "double") out << "  F0 = real_value(A0);\n";
  out << "}\n";
}

std::string Program::module_record(const std::string &module) { return name_record(module); }

// `main` is a constant, or a function of the world: of one argument whose
// type is World (or left open).
bool Program::main_takes_world(const Fn &main) const {
  // The answer is whether the start rule can run this function, so a constant passes as well as a
  // function of the world.
  if (main.arity == 0) return true;
  // A context would need a dictionary as an argument, and the start rule supplies only the world
  // token.
  if (main.arity != 1 || !main.context.empty() || !main.type) return false;
  Ty t = prune(main.type);
  if (t->is_var || t->con != fun_con) return false;
  Ty arg = prune(t->args[0]);
  return arg->is_var || arg->con == "World";
}

void Program::emit_function(std::ostream &out, int i) {
  if (fns_[size_t(i)].body == BodyKind::Foreign) {
    emit_foreign_function(out, i);
    return;
  }
  if (fns_[size_t(i)].unboxed != Unboxed::None) {
    emit_unboxed_function(out, i);
    return;
  }
  // The body is emitted first, because emission can add functions to the list and so move its
  // elements: a reference taken earlier could dangle. For the same reason the tests above index
  // the list anew. The frame room and the declarations are also read only after this, when the
  // emitter knows what the body uses.
  BodyEmitter body(*this, i);
  std::string code = body.emit();
  const Fn &f = fns_[size_t(i)];
  out << "// " << f.module << "." << f.rule << "\n";
  // The generated code saves root_below and clears it at once, so that functions called from this
  // body do not take the flag for their own. A stack slot has four bytes, so fp for three
  // arguments is asp - 12, the start of the arguments.
  out << "static void sf_" << f.cname << "() {\n"
      << "  bool into_root = root_below;\n"
      << "  root_below = false;\n"
      << "  check_host_stack();\n"
      << "  addr_t fp = asp - " << 4 * f.arity << "u;\n"
      << "  (void)fp, (void)into_root;\n"
      << frame_room(body, f.arity) << body.declarations() << "top:;\n"
      << code << "}\n";
}

bool Program::generate(std::ostream &out) {
  // Bodies go to a buffer because the declarations that must precede them are known only once all
  // bodies have been emitted. It also means that an unsupported construct ends the run before
  // anything has been written to out.
  std::ostringstream bodies;
  int main_fn = -1;
  try {
    if (options_.library_module) {
      load_written_entry_kinds();
      add_library_module_exports();
    } else {
      std::string main_name;
      // main is looked for first, so Start is used only in a module that does not declare main.
      for (const char *n : {"main", "Start"})
        if (main_.declared.values.count(n)) {
          main_name = n;
          break;
        }
      if (main_name.empty()) {
        diags_.error(main_.ast.loc, "the program has no `main`");
        return false;
      }
      main_fn = top_level(main_.name, main_name, main_.ast.loc);
      if (!main_takes_world(fns_[size_t(main_fn)])) {
        diags_.error(fns_[size_t(main_fn)].decl->loc, "`" + main_name + "` takes no argument, or one of type `*World`");
        return false;
      }
    }
    // Bodies name further functions as they are emitted; a local function
    // is emitted only once something names it.
    for (bool more = true; more;) {
      // The size is read again at each step, so functions added during a pass are reached in the
      // same pass. Another pass is needed when a body marks as needed a function that the scan has
      // already gone by. The loop ends with a pass that emits nothing.
      more = false;
      for (size_t i = 0; i < fns_.size(); ++i) {
        if (!fns_[i].needed || fns_[i].emitted) continue;
        // Set before the body is emitted, so a function that names itself, directly or through
        // others, is not emitted a second time.
        fns_[i].emitted = true;
        emit_function(bodies, int(i));
        emit_entries(bodies, int(i));
        more = true;
      }
    }
  } catch (const Unsupported &u) {
    diags_.error(u.loc, "not supported by the code generator yet: " + u.what);
    return false;
  }

  out << "// Generated by tirelc from " << main_.path << ".\n"
      << "#include <bit>\n#include <cstdlib>\n\n#include \"tirel/program.hpp\"\n\n"
      << "using namespace tirel;\nusing namespace tirel::program;\n\n";
  // the library's symbols and the exported ones
  out << "extern \"C\" {\n";
  // These are declared without extern and so defined here, for other modules to link against; the
  // library's symbols below are extern declarations only.
  for (const Fn &f : fns_)
    if (f.exported && f.emitted)
      out << "uint32_t " << descriptor_symbol(f) << ", " << node_symbol(f) << ";\n"
          << (exports_eval_args(f) ? "void " + eval_args_symbol(f) + "();\n" : "")
          << "void " << export_symbol(f.module, "s", f.export_name) << "();\n";
  // A set, because the same symbol can come up more than once, for instance from a signature that
  // names several functions. It also puts the declarations in a fixed order.
  std::set<std::string> library_symbols;
  for (const auto &[key, lib] : library_) {
    library_symbols.insert(export_symbol(lib.module, "n", lib.export_name));
    library_symbols.insert(export_symbol(lib.module, "d", lib.export_name));
  }
  for (const ConInfo &c : cons_) {
    if (c.external) library_symbols.insert(c.descriptor);
    if (c.exported) out << "uint32_t " << c.descriptor << ";\n";
  }
  for (const std::string &s : library_symbols) out << "extern uint32_t " << s << ";\n";
  out << "}\n\n";
  emit_record_symbols(out);
  // Declaring everything before the bodies lets them refer to each other in any order, including
  // mutual recursion.
  for (const Fn &f : fns_) {
    if (!f.emitted) continue;
    out << "static void sf_" << f.cname << "();\n";
    if (f.unboxed != Unboxed::None)
      out << (f.inline_head ? "static inline " : "static ") << (f.unboxed == Unboxed::Int ? "int32_t" : "bool") << " ue_" << f.cname
          << "(int32_t, int32_t, int32_t, int32_t);\n";
    if (!f.exported) out << "static uint32_t " << descriptor_symbol(f) << ", " << node_symbol(f) << ";\n";
    if (f.caf) out << "static Caf caf_" << f.cname << ";\n";
  }
  for (const ConInfo &c : cons_)
    if (defined_here(c)) out << "static uint32_t " << c.descriptor << ";\n";
  for (const auto &[text, v] : strings_) out << "static addr_t " << v << ";\n";
  for (const auto &[text, v] : records_) out << "static addr_t " << v << ";\n";
  for (const auto &[fields, v] : dictionary_records_) out << "static addr_t " << v << ";\n";
  out << "\n";
  out << bodies.str();

  // static data, laid out once before the run: the module name records first
  // (in an unnamed namespace: each module linked into a program or the
  // library has its own, which must not be merged with another's at link time)
  out << "\nnamespace {\nstruct Layout {\n  Layout() {\n";
  for (const auto &[text, v] : records_) out << "    " << v << " = define_name_record(" << quoted(text) << ");\n";
  for (const auto &[fields, v] : dictionary_records_)
    out << "    " << v << " = define_record(\"_R" << fields << "\", \"" << std::string(size_t(fields), 'a') << "\");\n";
  emit_record_layout(out);
  // Built-in and external constructors are skipped, as their descriptors are defined elsewhere. An
  // exported one is included although its name lacks the c_ prefix.
  for (const ConInfo &c : cons_)
    if (defined_here(c) || c.exported)
      out << "    " << c.descriptor << " = define_constructor(" << quoted(c.name) << ", " << c.arity << ");\n";
  for (const Fn &f : fns_) {
    if (!f.emitted) continue;
    std::string ea = eval_args_symbol(f);
    if (f.body == BodyKind::RecordSelector) {
      emit_selector_layout(out, f, ea);
      continue;
    }
    // Ties the entries emitted earlier to the function's descriptor and node. The last two
    // arguments are the variables declared near the top of the output, which the bodies refer to
    // by name.
    out << "    define_function(" << quoted(f.rule) << ", " << f.arity << ", node_entry<" << f.arity << ", " << ea
        << ">, " << ea << ", " << (f.arity > 0 ? "l_" + f.cname : "nullptr") << ", " << descriptor_symbol(f) << ", "
        << node_symbol(f) << ");\n";
    if (f.caf) out << "    caf_" << f.cname << ".block = define_caf_block(1);\n";
  }
  // The length is passed along with the literal, so a zero byte inside the text does not cut the
  // string short.
  for (const auto &[text, v] : strings_) out << "    " << v << " = define_static_string(std::string_view(" << quoted(text) << ", " << text.size() << "));\n";
  out << "  }\n} layout;\n}  // namespace\n";
  // A library module has no start rule. The return must come before the next step, since main_fn
  // is still -1 here and would index outside the list.
  if (options_.library_module) return true;
  out << "\n";
  const Fn &m = fns_[size_t(main_fn)];
  // A constant main is started through its caf node. A main of one argument becomes a closure over
  // the token just pushed, which ASlot{0} names as the top of the stack; the token is popped only
  // after the closure has been made.
  if (m.arity == 0) {
    out << "static void start() {\n  A0 = caf_node(caf_" << m.cname << ", " << node_symbol(m) << ");\n  _driver();\n}\n\n";
  } else {
    // `main` applied to the world token
    out << "static void start() {\n  push_a(make_int(" << world_token << "));\n"
        << "  A0 = make_closure(" << node_symbol(m) << ", {ASlot{0}});\n  pop_a();\n  _driver();\n}\n\n";
  }
  // The sizes are worked out now and written as plain numbers, so a heap option of "64m" appears
  // in the output as 67108864. The program exits with 1 if either tirel_main returns a nonzero
  // status or the run is recorded as failed.
  out << "int main(int argc, char **argv) {\n"
      << "  int status = tirel_main(" << parse_size(options_.heap) << ", 0, " << parse_size(options_.stack)
      << ", start, argc, argv);\n"
      << "  return status != 0 || tirel_run_failed() ? 1 : 0;\n}\n";
  return true;
}

}  // namespace codegen

bool generate_program(ModuleSet &modules, LoadedModule &main, const InferenceResult &types,
                      const CodegenOptions &options, std::ostream &out, Diagnostics &diags) {
  codegen::Program program(modules, main, types, options, diags);
  return program.generate(out);
}

}  // namespace tirelc
