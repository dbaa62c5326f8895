// Records: a data type of one constructor with named fields, laid out as a
// record node of its record descriptor (tirel/program_records.hpp).  The
// pointer fields come first, in declaration order, then the strict fields
// of a basic type (Int, Char, Bool, Real) unboxed; the descriptor's type
// string names every field in declaration order, which is how the result
// printer reads the node.
//
// Built inline where a value is needed: the fields are computed first (a
// strict one evaluated, a basic one into a host variable, a lazy one as
// its closure), then the node is allocated and every field stored before
// anything else allocates.  The constructor used as a function, and a
// record built lazily with strict fields, is a builder function of one
// argument per field.  `r.f` reads the field inline; built lazily it is a
// closure of the field's selector, which the record's module exports as
// `R.f`.  An update copies the record and stores the fields it gives.
#include "compiler/codegen_internal.h"
#include "compiler/export_names.h"

namespace tirelc::codegen {

namespace {

constexpr int max_record_fields = 32;
const char builtin_types[] = "_system";

// The type-string letter of a strict field: its basic type through
// synonyms, or `a` for anything held by a pointer.
char basic_letter(ModuleSet &modules, const Type &t, int depth = 0) {
  if (t.kind != TypeKind::Name || t.module.empty() || depth > 32) return 'a';
  if (t.module == builtin_types) {
    if (t.name == "Int") return 'i';
    if (t.name == "Char") return 'c';
    if (t.name == "Bool") return 'b';
    if (t.name == "Real") return 'r';
    return 'a';
  }
  LoadedModule *m = modules.find(t.module);
  if (!m) return 'a';
  auto it = m->declared.types.find(t.name);
  const Decl *synonym = it == m->declared.types.end() ? nullptr : it->second.decl;
  if (!synonym || synonym->kind != DeclKind::TypeSynonym || !synonym->params.empty()) return 'a';
  return basic_letter(modules, *synonym->type, depth + 1);
}

int words_of(char letter) { return letter == 'r' ? 2 : 1; }

Ty type_variable() {
  auto v = std::make_shared<TyNode>();
  v->is_var = true;
  return v;
}

// Word `field` of the record node `node` (a C++ expression).
std::string field_word(const RecordInfo &r, int field, const std::string &node) {
  return "record_word(" + node + ", " + std::to_string(r.size) + ", " + std::to_string(r.fields[size_t(field)].word) + ")";
}

// The node of a basic field, boxed: allocates after reading the field.
std::string boxed_field(const RecordInfo &r, int field, const std::string &node) {
  std::string w = field_word(r, field, node);
  switch (r.fields[size_t(field)].letter) {
    case 'i': return "box_int(int32_t(" + w + "))";
    case 'c': return "make_char((unsigned char)" + w + ")";
    case 'b': return "make_bool(" + w + " != 0)";
    default:
      return "make_real(record_real(" + node + ", " + std::to_string(r.size) + ", " +
             std::to_string(r.fields[size_t(field)].word) + "))";
  }
}

// The field of that name: the front end has checked that there is one.
int field_of(const RecordInfo &r, const std::string &name, const Loc &at) {
  int i = r.field(name);
  if (i < 0) throw Unsupported{at, "the field `" + name + "` of record `" + r.name + "`"};
  return i;
}

// The values of R { f = v, … } in declaration order (every field given).
std::vector<const Expr *> field_values(const RecordInfo &r, const Expr &e) {
  std::vector<const Expr *> values(r.fields.size(), nullptr);
  for (const FieldBind &b : e.fields) values[size_t(field_of(r, b.field, b.loc))] = b.value.get();
  for (size_t i = 0; i < values.size(); ++i)
    if (!values[i]) throw Unsupported{e.loc, "record `" + r.name + "` without its field `" + r.fields[i].name + "`"};
  return values;
}

bool is_bool_constructor(const Pattern &p) {
  return p.kind == PatKind::Con && p.args.empty() && p.module == builtin_types && (p.name == "True" || p.name == "False");
}

}  // namespace

std::string RecordInfo::type_string() const {
  std::string s;
  for (const RecordField &f : fields) s += f.letter;
  return s;
}

int RecordInfo::field(const std::string &field_name) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == field_name) return int(i);
  return -1;
}

// ---------------------------------------------------------------- the program's records

int Program::record(const std::string &type, Loc at) {
  auto known = record_index_.find(type);
  if (known != record_index_.end()) return known->second;
  size_t dot = type.find('.');
  std::string module = type.substr(0, dot), name = dot == std::string::npos ? type : type.substr(dot + 1);
  LoadedModule *m = dot == std::string::npos ? nullptr : modules_.find(module);
  const Decl *d = nullptr;
  if (m)
    if (auto it = m->declared.types.find(name); it != m->declared.types.end()) d = it->second.decl;
  if (!d || d->kind != DeclKind::Data || !d->is_record || d->constructors.size() != 1)
    throw Unsupported{at, "the record type `" + name + "`"};
  const Constructor &c = d->constructors[0];
  if (c.fields.empty() || c.fields.size() > size_t(max_record_fields))
    throw Unsupported{at, "a record of " + std::to_string(c.fields.size()) + " fields"};
  RecordInfo r;
  r.name = name;
  r.module = module;
  r.params = int(d->params.size());
  r.external = m->ast.interface || compiled_in_library(module);
  r.exported = options_.library_module && module == main_.name;
  r.descriptor = r.external || r.exported ? export_symbol(module, "r", name) : new_name("rd_" + encode_name(name));
  for (const Field &f : c.fields) r.fields.push_back({f.name, f.type->strict ? basic_letter(modules_, *f.type) : 'a', f.type->strict, 0});
  for (RecordField &f : r.fields)
    if (f.letter == 'a') f.word = r.pointers++;
  r.size = r.pointers;
  for (RecordField &f : r.fields)
    if (f.letter != 'a') {
      f.word = r.size;
      r.size += words_of(f.letter);
    }
  r.selectors.assign(r.fields.size(), -1);
  record_types_.push_back(std::move(r));
  int index = int(record_types_.size() - 1);
  record_index_[type] = index;
  return index;
}

int Program::record_constructor(const std::string &module, const std::string &name, Loc at) {
  LoadedModule *m = modules_.find(module);
  if (!m) return -1;
  auto it = m->declared.values.find(name);
  if (it == m->declared.values.end() || it->second.kind != EntityKind::Constructor || !it->second.decl ||
      !it->second.decl->is_record)
    return -1;
  return record(module + "." + it->second.decl->names[0], at);
}

const std::string *Program::record_type_of(const Expr &e) const {
  auto it = types_.records.find(&e);
  return it == types_.records.end() ? nullptr : &it->second;
}

// The constructor as a function: the fields its arguments, the strict
// ones evaluated by its entries.  Each module that uses it has its own.
int Program::record_builder(int r) {
  if (record_types_[size_t(r)].builder >= 0) return record_types_[size_t(r)].builder;
  const RecordInfo &info = record_types_[size_t(r)];
  Fn f;
  f.cname = new_name("b_" + encode_name(info.name));
  f.rule = info.name;
  f.module = info.module;
  f.body = BodyKind::RecordBuilder;
  f.record = r;
  f.arity = int(info.fields.size());
  for (const RecordField &field : info.fields) f.strict.push_back(field.strict);
  int index = add(std::move(f));
  record_types_[size_t(r)].builder = index;
  return index;
}

// The selector of a field: exported as `R.f` by the record's own module
// (its descriptor's name is the field's), a function of this program for
// a record that the library defines.
int Program::record_selector(int r, int field) {
  const RecordInfo &info = record_types_[size_t(r)];
  if (info.selectors[size_t(field)] >= 0) return info.selectors[size_t(field)];
  const RecordField &rf = info.fields[size_t(field)];
  Fn f;
  f.cname = new_name("sel_" + encode_name(info.name) + "_" + encode_name(rf.name));
  f.rule = rf.name;
  f.module = info.module;
  f.body = BodyKind::RecordSelector;
  f.record = r;
  f.field = field;
  f.arity = 1;
  f.strict = {true};
  if (!info.external) {
    f.exported = true;
    f.export_name = info.name + "." + rf.name;
    f.declared_strict = {true};
    std::vector<Ty> params;
    for (int i = 0; i < info.params; ++i) params.push_back(type_variable());
    static const std::map<char, const char *> basic = {{'i', "Int"}, {'c', "Char"}, {'b', "Bool"}, {'r', "Real"}};
    auto b = basic.find(rf.letter);
    f.type = fun(tirelc::con(info.module + "." + info.name, params), b == basic.end() ? type_variable() : tirelc::con(b->second));
  }
  int index = add(std::move(f));
  record_types_[size_t(r)].selectors[size_t(field)] = index;
  return index;
}

// A library module exports its record's descriptor and every selector.
void Program::add_record_exports(const Decl &d) {
  int r = record(main_.name + "." + d.names[0], d.loc);
  for (size_t i = 0; i < record_types_[size_t(r)].fields.size(); ++i) record_selector(r, int(i));
}

void Program::emit_record_symbols(std::ostream &out) const {
  for (const RecordInfo &r : record_types_) {
    if (r.exported) out << "extern \"C\" { uint32_t " << r.descriptor << "; }\n";
    else if (r.external) out << "extern \"C\" uint32_t " << r.descriptor << ";\n";
    else out << "static uint32_t " << r.descriptor << ";\n";
  }
}

void Program::emit_record_layout(std::ostream &out) const {
  for (const RecordInfo &r : record_types_)
    if (!r.external)
      out << "    " << r.descriptor << " = define_record(\"" << r.name << "\", \"" << r.type_string() << "\");\n";
}

// A selector's node entry is a record selector's code record (kind -4 for
// a pointer field, -3 for a basic one), and the one position of its
// descriptor's curry table holds its selection: what the collector runs on
// a selector whose record is already evaluated, so that the selector does
// not keep the whole record alive.  It allocates nothing: a pointer field
// is given back in A0, a basic field is written as its value over the
// selector node in A1.
void Program::emit_selection(std::ostream &out, const Fn &f) const {
  const RecordInfo &r = record_types_[size_t(f.record)];
  const RecordField &field = r.fields[size_t(f.field)];
  out << "static void select_" << f.cname << "() {\n";
  if (field.letter == 'a') {
    out << "  A0 = " << field_word(r, f.field, "A0") << ";\n}\n";
    return;
  }
  static const std::map<char, const char *> descriptors = {{'i', "INT"}, {'c', "CHAR"}, {'b', "BOOL"}, {'r', "REAL"}};
  std::string size = std::to_string(r.size);
  out << "  uint32_t low = " << field_word(r, f.field, "A0") << ";\n";
  if (field.letter == 'r') out << "  uint32_t high = record_word(A0, " << size << ", " << field.word + 1 << ");\n";
  out << "  word(A1, 0) = " << descriptors.at(field.letter) << " + 2;\n"
      << "  word(A1, 1) = low;\n";
  if (field.letter == 'r') out << "  word(A1, 2) = high;\n";
  out << "}\n";
}

void Program::emit_selector_layout(std::ostream &out, const Fn &f, const std::string &eval_args) const {
  char letter = record_types_[size_t(f.record)].fields[size_t(f.field)].letter;
  out << "    " << descriptor_symbol(f) << " = define_descriptor(\"" << f.rule << "\", 1, make_code(select_" << f.cname
      << ", 0));\n"
      << "    " << node_symbol(f) << " = make_code(node_entry<1, " << eval_args << ">, " << (letter == 'a' ? -4 : -3)
      << ", " << descriptor_symbol(f) << ", eval_upd_routine(1), " << eval_args << ");\n";
}

// ---------------------------------------------------------------- expressions

int BodyEmitter::record_of(const Expr &e) {
  const std::string *type = program_.record_type_of(e);
  if (!type) unsupported(e.loc, "a record whose type is not known here");
  return program_.record(*type, e.loc);
}

// The statement that stores `value` as field i of the record in A0: a node
// (a frame slot), an int32_t, a bool or a double that allocates nothing
// and stays valid across the record's allocation.
static std::string store_field(const RecordInfo &info, int i, const std::string &value) {
  const RecordField &f = info.fields[size_t(i)];
  std::string w = field_word(info, i, "A0");
  switch (f.letter) {
    case 'a': return w + " = " + value + ";";
    case 'b': return w + " = " + value + " ? 1u : 0u;";
    case 'r':
      return "set_record_real(A0, " + std::to_string(info.size) + ", " + std::to_string(f.word) + ", " + value + ");";
    default: return w + " = uint32_t(" + value + ");";
  }
}

// A0 = a new record of the fields' values (see store_field), in
// declaration order.
void BodyEmitter::store_record(const RecordInfo &info, const std::vector<std::string> &values) {
  line("A0 = new_record(" + info.descriptor + ", " + std::to_string(info.size) + ");");
  for (size_t i = 0; i < info.fields.size(); ++i) line(store_field(info, int(i), values[i]));
}

// The value of a field computed from v, as store_field takes it: a pointer
// field in a frame slot (a strict one evaluated), a basic one in a host
// variable.
std::string BodyEmitter::field_operand(const RecordField &f, const Expr &v) {
  switch (f.letter) {
    case 'a': {
      int s;
      if (f.strict && is_local_value(v)) {
        s = scope_.slots.at(v.name);
        evaluate_slot(s);
      } else if (f.strict) {
        push_strict(v);
        s = depth_ - 1;
      } else {
        s = lazy_slot(v);
      }
      return slot(s);
    }
    case 'b': {
      std::string b = bool_value(v);
      std::string t = temp("bool");
      line(t + " = " + b + ";");
      return t;
    }
    case 'r': {
      std::string t = temp("double");
      if (v.kind == ExprKind::Lit && v.lit.kind == LitKind::Real) {
        char buf[64];
        snprintf(buf, sizeof buf, "%.17g", v.lit.real_value);
        line(t + " = " + buf + ";");
      } else {
        int d = depth_;
        strict(v, false);
        line(t + " = real_value(A0);");
        if (depth_ != d) cut(d);
      }
      return t;
    }
    default: {
      std::string n = int_value(v);
      std::string t = temp("int32_t");
      line(t + " = " + n + ";");
      return t;
    }
  }
}

// R { f = v, … }: the values in declaration order.
void BodyEmitter::record_build(const Expr &e, bool tail) {
  int r = program_.record_constructor(e.module, e.name, e.loc);
  if (r < 0) unsupported(e.loc, "`" + e.name + "` as a record");
  record_of_fields(r, field_values(program_.record_info(r), e), tail);
}

// The record of these field values, built now: the strict fields
// evaluated left to right.
void BodyEmitter::record_of_fields(int r, const std::vector<const Expr *> &values, bool tail) {
  RecordInfo info = program_.record_info(r);  // a copy: the fields may name further records
  int d0 = depth_;
  std::vector<std::string> operands;
  for (size_t i = 0; i < info.fields.size(); ++i) operands.push_back(field_operand(info.fields[i], *values[i]));
  store_record(info, operands);
  cut(d0);
  finish(tail);
}

// e { f = v, … }: a copy of the record, the fields given stored over it.
void BodyEmitter::record_update(const Expr &e, bool tail) {
  int r = record_of(e);
  RecordInfo info = program_.record_info(r);
  int d0 = depth_;
  const Expr &old = *e.args[0];
  int o;
  if (is_local_value(old)) {
    o = scope_.slots.at(old.name);
    evaluate_slot(o);
  } else {
    push_strict(old);
    o = depth_ - 1;
  }
  std::vector<std::string> stores;
  for (const FieldBind &b : e.fields) {
    int i = field_of(info, b.field, b.loc);
    stores.push_back(store_field(info, i, field_operand(info.fields[size_t(i)], *b.value)));
  }
  line("A0 = copy_record(fp, " + std::to_string(o) + ", " + std::to_string(info.size) + ");");
  for (const std::string &s : stores) line(s);
  cut(d0);
  finish(tail);
}

// e.f in head normal form: the record evaluated, the field read (and
// evaluated when it is a lazy one).
void BodyEmitter::field_select(const Expr &e, bool tail) {
  int r = record_of(e);
  RecordInfo info = program_.record_info(r);
  int i = field_of(info, e.name, e.loc);
  int d0 = depth_;
  strict(*e.args[0], false);
  if (depth_ != d0) cut(d0);
  const RecordField &f = info.fields[size_t(i)];
  if (f.letter != 'a') {
    line("A0 = " + boxed_field(info, i, "A0") + ";");
    finish(tail);
    return;
  }
  line("A0 = " + field_word(info, i, "A0") + ";");
  if (f.strict) {
    finish(tail);
    return;
  }
  evaluate_result(tail, d0);
}

// A basic field read straight into a host value: e.f of an Int or Char
// field as an int32_t, of a Bool field as a bool.
bool BodyEmitter::unboxed_field(const Expr &e, bool want_bool, std::string &value) {
  if (e.kind != ExprKind::FieldSelect) return false;
  int r = record_of(e);
  RecordInfo info = program_.record_info(r);
  int i = info.field(e.name);
  if (i < 0) return false;
  char letter = info.fields[size_t(i)].letter;
  if (want_bool ? letter != 'b' : letter != 'i' && letter != 'c') return false;
  int d0 = depth_;
  strict(*e.args[0], false);
  if (depth_ != d0) cut(d0);
  value = temp(want_bool ? "bool" : "int32_t");
  line(value + " = " + (want_bool ? field_word(info, i, "A0") + " != 0" : "int32_t(" + field_word(info, i, "A0") + ")") +
       ";");
  return true;
}

// Pushes e.f or R { … } unevaluated: the field read at once from a record
// already evaluated when it needs no evaluation itself, else a closure of
// its selector; a record whose strict fields need no work built now, else
// a closure of its builder.
void BodyEmitter::lazy_record(const Expr &e) {
  int d0 = depth_;
  if (e.kind == ExprKind::FieldSelect) {
    int r = record_of(e);
    RecordInfo info = program_.record_info(r);
    int i = field_of(info, e.name, e.loc);
    const Expr &of = *e.args[0];
    const RecordField &f = info.fields[size_t(i)];
    if (is_local_value(of) && scope_.evaluated.count(scope_.slots.at(of.name)) && (f.strict || f.letter != 'a')) {
      std::string node = slot(scope_.slots.at(of.name));
      line("A0 = " + (f.letter == 'a' ? field_word(info, i, node) : boxed_field(info, i, node)) + ";");
      push_result();
      return;
    }
    int s = lazy_slot(of);
    const Fn &selector = program_.fn(program_.record_selector(r, i));
    line("A0 = " + slots_node(node_symbol(selector), {s}, 3) + ";");
    cut(d0);
    push_result();
    return;
  }
  int r = program_.record_constructor(e.module, e.name, e.loc);
  if (r < 0) unsupported(e.loc, "`" + e.name + "` as a record");
  std::vector<const Expr *> values = field_values(program_.record_info(r), e);
  if (strict_fields_ready(r, values)) {
    record_of_fields(r, values, false);
    push_result();
    return;
  }
  for (const Expr *v : values) lazy(*v);
  const Fn &builder = program_.fn(program_.record_builder(r));
  line("A0 = " + frame_node(node_symbol(builder), d0, 3) + ";");
  cut(d0);
  push_result();
}

// Whether building the record now evaluates nothing: each strict field
// is a literal or a value already evaluated.
bool BodyEmitter::strict_fields_ready(int r, const std::vector<const Expr *> &values) {
  const RecordInfo &info = program_.record_info(r);
  for (size_t i = 0; i < values.size(); ++i) {
    const Expr &v = *values[i];
    bool ready = !info.fields[i].strict || v.kind == ExprKind::Lit || int_variable(v) ||
                 (is_local_value(v) && scope_.evaluated.count(scope_.slots.at(v.name)));
    if (!ready) return false;
  }
  return true;
}

// ---------------------------------------------------------------- patterns

// R { f = p, … } or R p1 … pn against the record in slot s.
void BodyEmitter::match_record(const Pattern &p, int s, const std::string &fail) {
  int r = program_.record_constructor(p.module, p.name, p.loc);
  if (r < 0) unsupported(p.loc, "`" + p.name + "` as a record");
  evaluate_slot(s);
  const RecordInfo &info = program_.record_info(r);
  if (p.kind == PatKind::Record) {
    std::vector<std::pair<int, const Pattern *>> fields;
    for (const FieldPattern &f : p.fields) fields.push_back({field_of(info, f.field, f.loc), f.pattern.get()});
    for (const auto &[i, sub] : fields) match_field(r, i, *sub, s, fail);
    return;
  }
  if (p.args.size() != info.fields.size()) unsupported(p.loc, "a record pattern with missing fields");
  for (size_t i = 0; i < p.args.size(); ++i) match_field(r, int(i), *p.args[i], s, fail);
}

// Field i of the record in slot s against a pattern.  An Int field bound
// to a variable stays a host integer; a literal or a Bool constructor is
// tested on the word itself; anything else is matched against the field's
// node (a basic one boxed).
void BodyEmitter::match_field(int r, int i, const Pattern &p, int s, const std::string &fail) {
  RecordInfo info = program_.record_info(r);
  char letter = info.fields[size_t(i)].letter;
  std::string w = field_word(info, i, slot(s));
  if (p.kind == PatKind::Wildcard && (!p.strict || letter != 'a' || info.fields[size_t(i)].strict)) return;
  if (letter == 'i' && p.kind == PatKind::Var) {
    std::string v = hoisted("int32_t");
    line(v + " = int32_t(" + w + ");");
    forget(p.name);
    scope_.ints[p.name] = v;
    return;
  }
  if ((letter == 'i' || letter == 'c') && p.kind == PatKind::Lit &&
      (p.lit.kind == LitKind::Int || p.lit.kind == LitKind::Char)) {
    line("if (int32_t(" + w + ") != " + std::to_string(p.lit.int_value) + ") goto " + fail + ";");
    return;
  }
  if (letter == 'b' && is_bool_constructor(p)) {
    line("if (" + w + (p.name == "True" ? " == 0" : " != 0") + ") goto " + fail + ";");
    return;
  }
  line("push_a(" + (letter == 'a' ? w : boxed_field(info, i, slot(s))) + ");");
  ++depth_;
  match(p, depth_ - 1, fail);
}

// ---------------------------------------------------------------- functions

// The builder: its arguments are the fields, the strict ones evaluated.
void BodyEmitter::record_builder_body(const Fn &f) {
  RecordInfo info = program_.record_info(f.record);
  std::vector<std::string> values;
  for (size_t i = 0; i < info.fields.size(); ++i) {
    std::string node = slot(int(i));
    switch (info.fields[i].letter) {
      case 'a': values.push_back(node); break;
      case 'b': values.push_back("bool_value(" + node + ")"); break;
      case 'c': values.push_back("char_value(" + node + ")"); break;
      case 'r': values.push_back("real_value(" + node + ")"); break;
      default: values.push_back("int_value(" + node + ")"); break;
    }
  }
  store_record(info, values);
  finish(true);
}

// The selector: its argument is the record, evaluated.
void BodyEmitter::record_selector_body(const Fn &f) {
  RecordInfo info = program_.record_info(f.record);
  if (info.fields[size_t(f.field)].letter != 'a') {
    line("A0 = " + boxed_field(info, f.field, slot(0)) + ";");
    finish(true);
    return;
  }
  line("push_a(" + field_word(info, f.field, slot(0)) + ");");
  ++depth_;
  tail_eval_slot(depth_ - 1);
}

}  // namespace tirelc::codegen
