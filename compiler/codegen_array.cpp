// Arrays and strings in bodies: array literals, `e.[i]`, and the array
// members of _SystemArray.  A member's use names the instance inference
// chose for it (its evidence); a saturated call of an instance for an
// unboxed Int, Char, Real or Bool array or for a boxed array without a
// dictionary calls the instance's strict entry with the evaluated
// arguments in the registers (see tirel/program_array.hpp), so that
// `select`, `size` and `update` allocate nothing.  Every other use goes
// through the instance's node entry like any library function.
#include "compiler/codegen_internal.h"
#include "compiler/export_names.h"

namespace tirelc::codegen {

namespace {

const std::string array_module = "_SystemArray";

// The parts of an array instance's export name member+K+T: the member,
// the array kind K (`#`, `a`, `!`) and the element code T (`i`, `c`, `r`,
// `b`, `f`, `d`, or `<.X_u>` for a dictionary).
struct ArrayInstance {
  std::string member;
  char kind = 0;
  std::string element;
};

bool parse_instance(const std::string &export_name, ArrayInstance &out) {
  size_t first = export_name.find('+');
  if (first == std::string::npos || first + 3 > export_name.size() || export_name[first + 2] != '+') return false;
  out.member = export_name.substr(0, first);
  out.kind = export_name[first + 1];
  out.element = export_name.substr(first + 3);
  return true;
}

// An instance whose strict entry the generated code calls directly.
bool direct(const ArrayInstance &a) {
  if (a.kind == '#') return a.element == "i" || a.element == "c" || a.element == "r" || a.element == "b";
  return (a.kind == 'a' || a.kind == '!') && a.element == "d";
}

}  // namespace

bool is_array_member(const std::string &module, const std::string &name) {
  if (module != array_module) return false;
  static const char *const members[] = {"select", "uselect", "size", "usize", "update", "createArray"};
  for (const char *m : members)
    if (name == m) return true;
  return false;
}

// The instance a use of an array member (or `e.[i]`, or a literal)
// resolved to, as a library head.
BodyEmitter::Head BodyEmitter::array_member_head(const Expr &use) {
  Head h;
  h.kind = HeadKind::Library;
  h.at = use.loc;
  const std::vector<int> *evidence = program_.evidence().at(use);
  if (!evidence || evidence->size() != 1) unsupported(use.loc, "this array operation");
  const Evidence &x = program_.evidence((*evidence)[0]);
  const LibraryFn *lib =
      x.kind == Evidence::Kind::Instance ? program_.library_instance(x.module, x.export_name) : nullptr;
  if (!lib) unsupported(use.loc, "this array operation");
  h.library = *lib;
  with_dictionaries(h, lib->context, &x.context, use.loc);
  h.arity = lib->arity;
  h.strict = lib->strict;
  return h;
}

// `a.[i]`: the instance of select for a's type.
void BodyEmitter::array_select(const Expr &e, bool tail) {
  int d0 = depth_;
  call(array_member_head(e), {e.args[0].get(), e.args[1].get()}, true, tail, e);
  if (!tail && depth_ != d0) cut(d0);
}

// A basic argument of a strict entry: its value in a host variable of
// its own, so that later arguments cannot change it.
std::string BodyEmitter::basic_argument(const Expr &e, char code) {
  std::string v = code == 'b' ? bool_value(e) : int_value(e);
  std::string t = temp(code == 'b' ? "bool" : "int32_t");
  line(t + " = " + v + ";");
  return t;
}

// A saturated call of an array member whose instance has a strict entry
// the code calls directly: the arguments evaluated left to right, then
// the entry.  `value` receives the host expression of a basic result
// (Int, Char) instead of its node when the caller asks for one; false
// when the call is not of that kind.
bool BodyEmitter::array_member_call(const Head &h, const std::vector<const Expr *> &args, bool tail,
                                    std::string *value) {
  ArrayInstance a;
  if (h.library.module != array_module || h.dictionaries || !h.saturated(args.size()) ||
      !parse_instance(h.library.export_name, a) || !direct(a))
    return false;
  bool real = a.element == "r", unboxed = a.kind == '#';
  std::string entry = export_symbol(h.library.module, "s", h.library.export_name);
  int d0 = depth_;
  if (a.member == "size") {
    push_strict(*args[0]);
    std::string t = temp("int32_t");
    line(t + " = array_size(" + slot(depth_ - 1) + ");");
    cut(d0);
    if (value) {
      *value = t;
      return true;
    }
    line("A0 = box_int(" + t + ");");
    finish(tail);
    return true;
  }
  if (a.member == "createArray") {
    std::string n = basic_argument(*args[0], 'i');
    if (unboxed && !real) {
      std::string e = basic_argument(*args[1], a.element[0]);
      line("B1 = " + n + ";");
      line("B0 = " + e + ";");
    } else {
      if (a.kind == 'a') lazy(*args[1]);
      else push_strict(*args[1]);
      if (real) line("F0 = real_value(" + slot(depth_ - 1) + ");");
      else line("A0 = " + slot(depth_ - 1) + ";");
      line("B0 = " + n + ";");
    }
    line(entry + "();");
    line("A0 = box_array(A0);");
    cut(d0);
    finish(tail);
    return true;
  }
  if (a.member != "select" && a.member != "uselect" && a.member != "usize" && a.member != "update") return false;
  push_strict(*args[0]);
  int array = depth_ - 1;
  if (a.member == "usize") {
    line("A0 = array_of(" + slot(array) + ");");
    line(entry + "();");
    cut(d0);
    finish(tail);
    return true;
  }
  std::string index = basic_argument(*args[1], 'i');
  if (a.member == "update") {
    if (unboxed && !real) {
      std::string e = basic_argument(*args[2], a.element[0]);
      line("A0 = array_of(" + slot(array) + ");");
      line("B1 = " + index + ";");
      line("B0 = " + e + ";");
    } else {
      push_strict(*args[2]);
      if (real) {
        line("F0 = real_value(" + slot(depth_ - 1) + ");");
        line("A0 = array_of(" + slot(array) + ");");
      } else {
        line("A1 = array_of(" + slot(array) + ");");
        line("A0 = " + slot(depth_ - 1) + ";");
      }
      line("B0 = " + index + ";");
    }
    line(entry + "();");
    // the same object: the value is the box the array came in
    line("A0 = " + slot(array) + ";");
    cut(d0);
    finish(tail);
    return true;
  }
  line("A0 = array_of(" + slot(array) + ");");
  line("B0 = " + index + ";");
  line(entry + "();");
  cut(d0);
  if (a.member == "select" && unboxed) {
    if (real) {
      line("A0 = make_real(F0);");
    } else {
      std::string t = temp("int32_t");
      line(t + " = B0;");
      if (value) {
        *value = t;
        return true;
      }
      line(std::string("A0 = ") + (a.element == "c" ? "make_char(" : "box_int(") + t + ");");
    }
  }
  finish(tail);
  return true;
}

// The Int or Char value of `a.[i]` or `size a` as a host expression,
// without a node; false for anything else.
bool BodyEmitter::array_int_value(const Expr &e, std::string &value) {
  if (e.kind == ExprKind::ArraySelect) {
    int d0 = depth_;
    Head h = array_member_head(e);
    ArrayInstance a;
    if (!parse_instance(h.library.export_name, a) || a.kind != '#' || (a.element != "i" && a.element != "c"))
      return false;
    bool done = array_member_call(h, {e.args[0].get(), e.args[1].get()}, false, &value);
    if (depth_ != d0) cut(d0);
    return done;
  }
  if (e.kind != ExprKind::App) return false;
  Call c = call_of(e);
  const Expr &f = *c.head;
  if (f.kind != ExprKind::Var || f.ref != Ref::Global || !is_array_member(f.module, f.name) ||
      (f.name != "size" && f.name != "select"))
    return false;
  Head h = head_of(f);
  ArrayInstance a;
  if (!parse_instance(h.library.export_name, a) || (a.member == "select" && a.kind != '#') ||
      (a.member == "select" && a.element != "i" && a.element != "c"))
    return false;
  int d0 = depth_;
  bool done = array_member_call(h, c.args, false, &value);
  if (depth_ != d0) cut(d0);
  return done;
}

// An array literal, laid out as the instance of createArray for its type
// says: unboxed elements evaluated into host values, boxed ones in frame
// slots (evaluated for a strict array).
void BodyEmitter::array_literal(const Expr &e) {
  int d0 = depth_;
  Head h = array_member_head(e);
  ArrayInstance a;
  if (!parse_instance(h.library.export_name, a)) unsupported(e.loc, "this array literal");
  size_t n = e.args.size();
  if (a.kind == '#' && (a.element == "i" || a.element == "c" || a.element == "b")) {
    std::string list;
    for (size_t i = 0; i < n; ++i) list += (i ? ", " : "") + basic_argument(*e.args[i], a.element[0]);
    const char *make = a.element == "i" ? "int_array_value" : a.element == "c" ? "char_array_value" : "bool_array_value";
    line("A0 = " + std::string(make) + "({" + list + "});");
    return;
  }
  if (a.kind == '#' && a.element == "f") unsupported(e.loc, "an array literal of files");
  bool evaluated = a.kind != 'a';
  for (const ExprPtr &x : e.args) {
    if (evaluated) push_strict(*x);
    else lazy(*x);
  }
  const char *make = a.kind == '#' && a.element == "r" ? "real_array_from_frame" : "node_array_from_frame";
  line("A0 = " + std::string(make) + "(fp, " + std::to_string(d0) + ", " + std::to_string(n) + ");");
  cut(d0);
}

}  // namespace tirelc::codegen
