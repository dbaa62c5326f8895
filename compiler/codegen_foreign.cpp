// Calls of foreign declarations: an entry called with the machine's
// registers (`foreign f :: … = entry`) or a C function of the OS layer
// called with its C signature (`foreign f :: …`).
//
// Each declaration that a program names becomes a wrapper function of the
// program whose arguments are all strict.  A call with every argument, a
// partial application and the wrapper passed as a value all go through the
// machine's ordinary entries of that function, so every argument is
// evaluated before the foreign code runs.  The wrapper's frame entry takes
// the values out of its frame, calls, and builds the result: the value
// itself, or a tuple of the values for several results.  Without
// arguments, the wrapper is not a constant: each use calls again.
//
// The register rule of entries: basic words in their order, a File two of
// them (number, second word); the first in B1 and the second in B0 (a
// single one in B0), the third and further on the BC stack with the third
// on top.  Results come back the same way.  Reals go in F1/F0 and Strings
// (string nodes) in A1/A0 by the same rule, apart from the basic count.
//
// The C rule: Int, Char and Bool are int32_t, Real double, a String the
// host pointer to its body {length, characters}.  A single result is the
// return value; a tuple's components are out arguments after the inputs.
#include <algorithm>

#include "compiler/codegen_internal.h"

namespace tirelc::codegen {

namespace {

enum class Value { Int, Char, Bool, Real, File, String };

struct ForeignSignature {
  std::vector<Value> args;
  std::vector<Value> results;
  bool tuple = false;
};

bool value_of(const Type &t, Value &v) {
  if (t.kind != TypeKind::Name) return false;
  static const std::pair<const char *, Value> names[] = {{"Int", Value::Int},   {"Char", Value::Char},
                                                         {"Bool", Value::Bool}, {"Real", Value::Real},
                                                         {"File", Value::File}, {"String", Value::String}};
  for (const auto &[name, value] : names)
    if (t.name == name) {
      v = value;
      return true;
    }
  return false;
}

ForeignSignature foreign_signature(const Decl &d, Loc at) {
  ForeignSignature s;
  auto refuse = [&] {
    throw Unsupported{at, "the foreign `" + d.names[0] + "`: its type has more than Int, Char, Bool, Real, " +
                              (d.foreign_entry ? "File and String" : "and String") + " values"};
  };
  const Type *t = d.type.get();
  while (t->kind == TypeKind::Fun) {
    Value v;
    if (!value_of(*t->args[0], v) || (!d.foreign_entry && v == Value::File)) refuse();
    s.args.push_back(v);
    t = t->args[1].get();
  }
  if (t->kind == TypeKind::Tuple) {
    s.tuple = true;
    for (const TypePtr &c : t->args) {
      Value v;
      if (!value_of(*c, v)) refuse();
      s.results.push_back(v);
    }
  } else {
    Value v;
    if (!value_of(*t, v)) refuse();
    s.results.push_back(v);
  }
  if (!d.foreign_entry && std::count(s.results.begin(), s.results.end(), Value::File)) refuse();
  if (s.args.size() > 32 || s.results.size() > 32) refuse();
  // an entry has two registers of each kind for its arguments and gives at
  // most one real and one string
  auto count = [](const std::vector<Value> &vs, Value v) { return std::count(vs.begin(), vs.end(), v); };
  if (d.foreign_entry && (count(s.args, Value::Real) > 2 || count(s.args, Value::String) > 2 ||
                          count(s.results, Value::Real) > 1 || count(s.results, Value::String) > 1))
    throw Unsupported{at, "the entry `" + d.names[0] + "`: more Real or String values than its registers hold"};
  return s;
}

// The statements that build the result from host values and string nodes:
// each component boxed and pushed in order, then the value (or the tuple
// of them) in A0 and the frame gone.
class ResultBuilder {
 public:
  explicit ResultBuilder(std::ostringstream &out) : out_(out) {}

  // A basic or real value: boxed and pushed.
  void push(Value v, const std::string &value) {
    std::string box;
    switch (v) {
      case Value::Int: box = "box_int(" + value + ")"; break;
      case Value::Char: box = "make_char((unsigned char)(" + value + "))"; break;
      case Value::Bool: box = "make_bool(" + value + " != 0)"; break;
      case Value::Real: box = "make_real(" + value + ")"; break;
      default: break;
    }
    out_ << "  { addr_t b = " << box << "; push_a(b); }\n";
    ++pushed_;
  }
  void push_file(const std::string &number, const std::string &second) {
    out_ << "  { addr_t b = make_file(" << number << ", " << second << "); push_a(b); }\n";
    ++pushed_;
  }
  // The string node in A0: pushed at once, boxed when all are pushed.
  void push_string_node() {
    out_ << "  push_a(A0);\n";
    strings_.push_back(pushed_++);
  }
  void push_string_copy(const std::string &body) {
    out_ << "  { addr_t s = string_from_body(" << body << "); push_a(s); }\n";
    strings_.push_back(pushed_++);
  }
  void finish(bool tuple) {
    for (int i : strings_) out_ << "  box_string_slot(" << pushed_ - 1 - i << ");\n";
    if (!tuple) {
      out_ << "  A0 = pop_a();\n";
    } else {
      out_ << "  A0 = make_constructor(_Tuple, {";
      for (int i = 0; i < pushed_; ++i) out_ << (i ? ", " : "") << "ASlot{" << pushed_ - 1 - i << "}";
      out_ << "});\n";
    }
    out_ << "  asp = fp;\n";
  }

 private:
  std::ostringstream &out_;
  int pushed_ = 0;
  std::vector<int> strings_;
};

// Places values by the register rule: the first in register 1 and the
// second in register 0 (a single one in register 0), the third and
// further pushed with `push` so that the third is on top.
void place(std::ostringstream &out, const std::vector<std::string> &values, const std::string &reg,
           const std::string &push) {
  for (size_t i = values.size(); i-- > 2;) out << "  " << push << "(" << values[i] << ");\n";
  if (values.size() == 1) out << "  " << reg << "0 = " << values[0] << ";\n";
  if (values.size() >= 2) out << "  " << reg << "1 = " << values[0] << ";\n  " << reg << "0 = " << values[1] << ";\n";
}

std::string frame_slot(size_t i) { return "slot(fp, " + std::to_string(i) + ")"; }

std::string basic_value(Value v, const std::string &node) {
  switch (v) {
    case Value::Int: return "int_value(" + node + ")";
    case Value::Char: return "int32_t(char_value(" + node + "))";
    case Value::Bool: return "int32_t(bool_value(" + node + "))";
    case Value::Real: return "real_value(" + node + ")";
    default: return node;
  }
}

void emit_entry_call(std::ostringstream &out, const std::string &entry, const ForeignSignature &s) {
  // the arguments out of the frame, in host values first
  std::vector<std::string> basic, reals, nodes;
  for (size_t i = 0; i < s.args.size(); ++i) {
    std::string a = "a" + std::to_string(i);
    switch (s.args[i]) {
      case Value::File:
        out << "  int32_t " << a << "n = file_number(" << frame_slot(i) << "), " << a << "s = file_second("
            << frame_slot(i) << ");\n";
        basic.push_back(a + "n");
        basic.push_back(a + "s");
        break;
      case Value::Real:
        out << "  double " << a << " = real_value(" << frame_slot(i) << ");\n";
        reals.push_back(a);
        break;
      case Value::String: nodes.push_back("string_object(" + frame_slot(i) + ")"); break;
      default:
        out << "  int32_t " << a << " = " << basic_value(s.args[i], frame_slot(i)) << ";\n";
        basic.push_back(a);
    }
  }
  place(out, basic, "B", "push_b");
  place(out, reals, "F", "");
  place(out, nodes, "A", "");
  out << "  " << entry << "();\n";

  // the results: basic words by the same rule, then boxed in order
  size_t words = 0;
  for (Value v : s.results) words += v == Value::File ? 2 : v == Value::Real || v == Value::String ? 0 : 1;
  std::vector<std::string> r;
  for (size_t i = 0; i < words; ++i) r.push_back("r" + std::to_string(i));
  if (words == 1) out << "  int32_t r0 = B0;\n";
  if (words >= 2) out << "  int32_t r0 = B1, r1 = B0;\n";
  for (size_t i = 2; i < words; ++i) out << "  int32_t r" << i << " = pop_b();\n";
  if (std::count(s.results.begin(), s.results.end(), Value::Real)) out << "  double real = F0;\n";
  // the string node first: A0 holds it only until the next allocation,
  // so it waits in the slot above the arguments until its turn
  if (std::count(s.results.begin(), s.results.end(), Value::String)) out << "  push_a(A0);\n";
  ResultBuilder results(out);
  size_t next_word = 0;
  for (Value v : s.results) {
    switch (v) {
      case Value::File:
        results.push_file(r[next_word], r[next_word + 1]);
        next_word += 2;
        break;
      case Value::Real: results.push(v, "real"); break;
      case Value::String:
        out << "  A0 = " << frame_slot(s.args.size()) << ";\n";
        results.push_string_node();
        break;
      default: results.push(v, r[next_word++]);
    }
  }
  results.finish(s.tuple);
}

std::string c_type(Value v) {
  return v == Value::Real ? "double" : v == Value::String ? "const uint32_t *" : "int32_t";
}

void emit_c_call(std::ostringstream &out, const std::string &function, const ForeignSignature &s) {
  std::string call = function + "(";
  for (size_t i = 0; i < s.args.size(); ++i) {
    std::string value = s.args[i] == Value::String ? "string_body_of(" + frame_slot(i) + ")"
                                                   : basic_value(s.args[i], frame_slot(i));
    call += (i ? ", " : "") + value;
  }
  ResultBuilder results(out);
  if (!s.tuple) {
    out << "  " << c_type(s.results[0]) << " r0 = " << call << ");\n";
  } else {
    for (size_t i = 0; i < s.results.size(); ++i) {
      out << "  " << c_type(s.results[i]) << " r" << i << "{};\n";
      call += (s.args.empty() && i == 0 ? "&r" : ", &r") + std::to_string(i);
    }
    out << "  " << call << ");\n";
  }
  for (size_t i = 0; i < s.results.size(); ++i) {
    std::string r = "r" + std::to_string(i);
    if (s.results[i] == Value::String) results.push_string_copy(r);
    else results.push(s.results[i], r);
  }
  results.finish(s.tuple);
}

// The C declaration of the function or entry the wrapper calls.
std::string c_declaration(const std::string &name, const Decl &d, const ForeignSignature &s) {
  if (d.foreign_entry) return "extern \"C\" void " + name + "();\n";
  std::string out = "extern \"C\" " + (s.tuple ? std::string("int32_t") : c_type(s.results[0])) + " " + name + "(";
  bool first = true;
  for (Value v : s.args) {
    out += (first ? "" : ", ") + c_type(v);
    first = false;
  }
  if (s.tuple)
    for (Value v : s.results) {
      out += (first ? "" : ", ") + c_type(v) + (v == Value::String ? "*" : " *");
      first = false;
    }
  return out + ");\n";
}

}  // namespace

int Program::foreign_fn(const std::string &module, const std::string &name, Loc at) {
  std::string key = module + "." + name;
  auto it = fn_index_.find(key);
  if (it != fn_index_.end()) return it->second;
  LoadedModule *m = modules_.find(module);
  const Decl *decl = m ? find_declaration(m->ast, DeclKind::Foreign, name) : nullptr;
  if (!decl) return -1;
  ForeignSignature s = foreign_signature(*decl, at);
  Fn f;
  f.cname = new_name("x_" + encode_name(name));
  f.rule = name;
  f.module = module;
  f.decl = decl;
  f.body = BodyKind::Foreign;
  f.arity = int(s.args.size());
  f.strict.assign(size_t(f.arity), true);
  f.declared_strict = f.strict;
  int index = add(std::move(f));
  fn_index_[key] = index;
  return index;
}

void Program::emit_foreign_function(std::ostream &out, int i) {
  const Fn &f = fns_[size_t(i)];
  const Decl &d = *f.decl;
  ForeignSignature s = foreign_signature(d, d.loc);
  std::ostringstream body;
  if (d.foreign_entry) emit_entry_call(body, d.names[0], s);
  else emit_c_call(body, d.names[0], s);
  out << c_declaration(d.names[0], d, s);
  out << "// " << f.module << "." << f.rule << ": " << (d.foreign_entry ? "the entry" : "the C function") << "\n";
  out << "static void sf_" << f.cname << "() {\n"
      << "  root_below = false;\n"
      << "  check_host_stack();\n"
      << "  addr_t fp = asp - " << 4 * f.arity << "u;\n"
      << "  (void)fp;\n"
      << body.str() << "}\n";
}

}  // namespace tirelc::codegen
