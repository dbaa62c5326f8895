// Unboxed entries: a top-level function whose result is an Int or a Bool
// gets, beside its frame entry, an entry on host values,
//
//   static int32_t ue_f(int32_t u0, int32_t u1, int32_t u2, int32_t u3);
//
// that takes its strict Int arguments (at most four) as host integers,
// finds its other arguments on the A stack as a frame of their own, and
// returns its value instead of boxing it.  Calls of the module whose value
// is consumed as an integer or a condition (`nfib (n - 1) + 1`, a guard)
// call it directly, so neither the arguments nor the result become nodes;
// its frame entry only unboxes and boxes around it for the machine's
// entries.  Every unboxed entry of one result kind has the same host
// signature, so that a call in tail position among them (a loop of the
// function itself above all) continues with [[clang::musttail]].
//
// GC safety is unchanged: host variables hold only integers, and every
// node stays in a frame slot.
#include <algorithm>

#include "compiler/codegen_internal.h"

namespace tirelc::codegen {

namespace {

constexpr int max_unboxed_args = 4;

bool is_con(const Ty &t0, const char *name) {
  Ty t = prune(t0);
  return !t->is_var && t->con == name;
}

const char *host_type(Unboxed kind) { return kind == Unboxed::Int ? "int32_t" : "bool"; }
const char *boxing(Unboxed kind) { return kind == Unboxed::Int ? "box_int" : "make_bool"; }

}  // namespace

// ---------------------------------------------------------------- planning

// A function with a context takes its dictionary first, as a node.
void Program::plan_unboxed(Fn &f) {
  if (f.body != BodyKind::Equations || !f.decl || !f.captured.empty() || f.arity == 0 || !f.type) return;
  int dictionaries = dictionary_arguments(f.context);
  std::vector<bool> ints(size_t(dictionaries), false);
  Ty t = f.type;
  for (int a = dictionaries; a < f.arity; ++a) {
    Ty p = prune(t);
    if (p->is_var || p->con != fun_con) return;
    ints.push_back(f.strict[size_t(a)] && is_con(p->args[0], "Int"));
    t = p->args[1];
  }
  Unboxed result = is_con(t, "Int") ? Unboxed::Int : is_con(t, "Bool") ? Unboxed::Bool : Unboxed::None;
  if (result == Unboxed::None || std::count(ints.begin(), ints.end(), true) > max_unboxed_args) return;
  f.unboxed = result;
  f.unboxed_args = ints;
}

// The unboxed entry, and the frame entry over it: the strict Int
// arguments taken out of the frame, the node arguments moved down to form
// the unboxed entry's frame, the result boxed.
//
// An entry that calls itself only in tail position (a loop) and continues
// in no other function with a tail call is inlined where it is called: a
// walk over a list inside a loop of its caller then costs no host call.
namespace {
bool loop_only(const std::string &code, const Fn &f) {
  return code.find("ue_" + f.cname + "(") == std::string::npos && code.find("musttail") == std::string::npos;
}
}  // namespace

void Program::emit_unboxed_function(std::ostream &out, int i) {
  BodyEmitter body(*this, i);
  std::string code = body.emit_unboxed();
  BodyEmitter head(*this, i);
  std::string head_code = head.emit_unboxed_head("ueb_" + fns_[size_t(i)].cname + "(u0, u1, u2, u3)");
  fns_[size_t(i)].inline_head = !head_code.empty();
  const Fn &f = fns_[size_t(i)];
  int nodes = int(std::count(f.unboxed_args.begin(), f.unboxed_args.end(), false));
  out << "// " << f.module << "." << f.rule << "\n";
  out << (f.inline_head ? "[[gnu::noinline]] static " : loop_only(code, f) ? "[[gnu::always_inline]] static inline " : "static ")
      << host_type(f.unboxed)
      << (f.inline_head ? " ueb_" : " ue_") << f.cname << "(int32_t u0, int32_t u1, int32_t u2, int32_t u3) {\n"
      << "  (void)u0, (void)u1, (void)u2, (void)u3;\n"
      << "  check_host_stack();\n"
      << "  addr_t fp = asp - " << 4 * nodes << "u;\n"
      << "  (void)fp;\n"
      << frame_room(body, nodes) << body.declarations() << "top:;\n"
      << code << "}\n";
  if (f.inline_head) {
    // a call that the head decides costs no host call and no stack check
    out << "static inline " << host_type(f.unboxed) << " ue_" << f.cname
        << "(int32_t u0, int32_t u1, int32_t u2, int32_t u3) {\n"
        << "  (void)u0, (void)u1, (void)u2, (void)u3;\n"
        << head.declarations() << head_code << "}\n";
  }
  out << "static void sf_" << f.cname << "() {\n"
      << "  root_below = false;\n"
      << "  addr_t fp = asp - " << 4 * f.arity << "u;\n";
  std::vector<std::string> ints;
  for (int a = 0; a < f.arity; ++a)
    if (f.unboxed_args[size_t(a)]) {
      // the exported strict entry leaves the arguments its `!` marks do not
      // cover unevaluated
      std::string v = "a" + std::to_string(a);
      out << "  int32_t " << v << " = int_value(eval_slot(fp, " << a << "));\n";
      ints.push_back(v);
    }
  int next = 0;
  for (int a = 0; a < f.arity; ++a)
    if (!f.unboxed_args[size_t(a)]) {
      if (next != a) out << "  slot(fp, " << next << ") = slot(fp, " << a << ");\n";
      ++next;
    }
  while (ints.size() < size_t(max_unboxed_args)) ints.push_back("0");
  out << "  asp = fp + " << 4 * nodes << "u;\n"
      << "  " << host_type(f.unboxed) << " r = ue_" << f.cname << "(" << ints[0] << ", " << ints[1] << ", " << ints[2]
      << ", " << ints[3] << ");\n"
      << "  A0 = " << boxing(f.unboxed) << "(r);\n}\n";
}

// ---------------------------------------------------------------- the body

std::string BodyEmitter::emit_unboxed() {
  const Fn &f = self_;
  result_ = f.unboxed;
  scope_.functions = f.local_fns;
  std::vector<int> slots;
  int nodes = 0, ints = 0;
  int dictionaries = dictionary_arguments(f.context);
  if (dictionaries) scope_.slots[dictionary_variable(*f.decl)] = 0;
  for (int a = 0; a < f.arity; ++a) {
    if (f.unboxed_args[size_t(a)]) {
      slots.push_back(-1);
      int_args_.push_back("u" + std::to_string(ints++));
    } else {
      if (f.strict[size_t(a)]) scope_.evaluated.insert(nodes);
      slots.push_back(nodes++);
      int_args_.push_back("");
    }
  }
  slots.erase(slots.begin(), slots.begin() + dictionaries);  // the equations' own arguments
  int_args_.erase(int_args_.begin(), int_args_.begin() + dictionaries);
  room_checked_ = true;
  depth_ = nodes;
  max_depth_ = nodes;
  args_ = nodes;
  std::vector<const Equation *> eqs;
  for (const Equation &eq : f.decl->equations) eqs.push_back(&eq);
  equations(eqs, slots);
  return out_.str();
}

// The head of an unboxed entry whose arguments are all host integers:
// its equations in order, as far as their patterns are Int literals and
// variables and their guards call nothing; each alternative whose value
// calls nothing returns it, each that calls continues in the body, which
// tests every alternative again.  The first guard or equation that cannot
// be tested here ends the head.
std::string BodyEmitter::emit_unboxed_head(const std::string &body_call) {
  const Fn &f = self_;
  result_ = f.unboxed;
  if (std::count(f.unboxed_args.begin(), f.unboxed_args.end(), false) != 0) return "";
  for (int a = 0; a < f.arity; ++a) int_args_.push_back("u" + std::to_string(a));
  int decided = 0;  // alternatives whose value the head returns
  auto give = [&](const Expr &e) {
    if (!call_free(e)) {
      line("return " + body_call + ";");
      return;
    }
    std::string v = result_ == Unboxed::Int ? int_value(e) : bool_value(e);
    line("return " + v + ";");
    ++decided;
  };
  bool stopped = false;
  for (const Equation &eq : f.decl->equations) {
    if (!eq.rhs.where.empty()) break;
    bool simple = true;
    for (const PatPtr &p : eq.args)
      simple = simple && (p->kind == PatKind::Var || p->kind == PatKind::Wildcard ||
                          (p->kind == PatKind::Lit && p->lit.kind == LitKind::Int));
    if (!simple) break;
    Scope saved = scope_;
    std::string fail = label();
    line("{");
    ++indent_;
    for (size_t j = 0; j < eq.args.size(); ++j) match_int(*eq.args[j], int_args_[j], fail);
    bool unguarded = false;
    for (const GuardedExpr &g : eq.rhs.branches) {
      if (!g.guard) {
        const Expr &b = *g.body;
        if (b.kind == ExprKind::If && call_free(*b.args[0])) {
          std::string c = bool_value(*b.args[0]);
          line("if (" + c + ") {");
          give(*b.args[1]);
          line("}");
          give(*b.args[2]);
        } else {
          give(b);
        }
        unguarded = true;
        break;
      }
      if (!call_free(*g.guard)) {
        stopped = true;
        break;
      }
      std::string c = bool_value(*g.guard);
      line("if (" + c + ") {");
      give(*g.body);
      line("}");
    }
    if (stopped) line("return " + body_call + ";");
    else if (!unguarded) line("goto " + fail + ";");
    --indent_;
    line("}");
    line(fail + ":;");
    scope_ = saved;
    if (stopped) break;
  }
  line("return " + body_call + ";");
  return decided ? out_.str() : "";
}

// ---------------------------------------------------------------- loop integers

// A function that calls itself in tail position is a loop of its frame
// entry (self_tail_call: the arguments replaced, back to `top`).  Its
// strict Int arguments that a turn of the loop changes are held in host
// integers for the whole entry, read from the frame once on entry: the
// loop passes them on without boxing one node per turn.  Their frame
// slots keep the nodes they were entered with, which nothing reads again;
// a use as a node boxes the host integer (push_local), as in an unboxed
// entry.  An argument that every turn passes on as it is stays in its
// slot, whose node its uses as a node share.
namespace {

// Whether a name (a variable or an operator) refers to f itself.
bool names_self(const Expr &e, const Fn &f) {
  return e.ref == Ref::Global && e.module == f.module && e.name == f.decl->names[0];
}

// The argument lists of the calls of f by itself in tail position in e.
using Calls = std::vector<std::vector<const Expr *>>;
void self_tail_calls(const Expr &e, const Fn &f, size_t arity, Calls &calls);

void rhs_self_tail_calls(const Rhs &r, const Fn &f, size_t arity, Calls &calls) {
  for (const GuardedExpr &g : r.branches) self_tail_calls(*g.body, f, arity, calls);
}

void self_tail_calls(const Expr &e, const Fn &f, size_t arity, Calls &calls) {
  switch (e.kind) {
    case ExprKind::App:
      if (e.args.size() == arity + 1 && e.args[0]->kind == ExprKind::Var && names_self(*e.args[0], f)) {
        std::vector<const Expr *> args;
        for (size_t i = 1; i < e.args.size(); ++i) args.push_back(e.args[i].get());
        calls.push_back(args);
      }
      return;
    case ExprKind::BinOp:
      if (arity == 2 && names_self(e, f)) calls.push_back({e.args[0].get(), e.args[1].get()});
      return;
    case ExprKind::If:
      self_tail_calls(*e.args[1], f, arity, calls);
      self_tail_calls(*e.args[2], f, arity, calls);
      return;
    case ExprKind::Let:
      self_tail_calls(*e.args[0], f, arity, calls);
      return;
    case ExprKind::Case:
      for (const Alt &a : e.alts) rhs_self_tail_calls(a.rhs, f, arity, calls);
      return;
    default:
      return;
  }
}

// Whether every turn of the loop passes argument i on as it is: the
// variable the equation's pattern binds it to (a name bound anew in
// between only makes the argument a loop integer where it need not be).
// calls[e]: the self tail calls of equation e.
bool passed_unchanged(const Fn &f, size_t i, const std::vector<Calls> &calls) {
  for (size_t e = 0; e < calls.size(); ++e) {
    const Pattern &p = *f.decl->equations[e].args[i];
    for (const std::vector<const Expr *> &c : calls[e]) {
      const Expr &a = *c[i];
      bool same = (p.kind == PatKind::Var || p.kind == PatKind::As) && a.kind == ExprKind::Var &&
                  a.ref == Ref::Local && a.name == p.name;
      if (!same) return false;
    }
  }
  return true;
}

// Patterns a host integer can be matched against (match_int).
bool int_pattern(const Pattern &p) {
  switch (p.kind) {
    case PatKind::Var:
    case PatKind::Wildcard:
      return true;
    case PatKind::As:
      return int_pattern(*p.args[0]);
    case PatKind::Lit:
      return p.lit.kind == LitKind::Int;
    default:
      return false;
  }
}

}  // namespace

void BodyEmitter::loop_int_arguments(std::vector<int> &arg_slots) {
  const Fn &f = self_;
  if (!f.decl || !f.captured.empty() || !f.type || f.decl->equations.empty()) return;
  size_t arity = arg_slots.size();
  std::vector<Calls> calls(f.decl->equations.size());
  bool loop = false;
  for (size_t e = 0; e < calls.size(); ++e) {
    rhs_self_tail_calls(f.decl->equations[e].rhs, f, arity, calls[e]);
    loop = loop || !calls[e].empty();
  }
  if (!loop) return;
  int first = f.arity - int(arity);
  std::vector<std::string> ints(arity);
  bool any = false;
  Ty t = f.type;
  for (int a = first; a < f.arity; ++a) {  // the type has no dictionary argument
    Ty p = prune(t);
    if (p->is_var || p->con != fun_con) return;
    t = p->args[1];
    if (!f.strict[size_t(a)] || !is_con(p->args[0], "Int") || passed_unchanged(f, size_t(a - first), calls)) continue;
    bool matches = true;
    for (const Equation &eq : f.decl->equations) matches = matches && int_pattern(*eq.args[size_t(a - first)]);
    if (!matches) continue;
    ints[size_t(a - first)] = "l" + std::to_string(a);
    declarations_ << "  int32_t l" << a << " = sword(slot(fp, " << a << ") + 4);\n";
    arg_slots[size_t(a - first)] = -1;
    any = true;
  }
  if (!any) return;
  int_args_ = ints;
  loop_ints_from_ = first;
}

const std::string *BodyEmitter::loop_integer(size_t frame_arg) const {
  if (loop_ints_from_ < 0 || frame_arg < size_t(loop_ints_from_)) return nullptr;
  const std::string &v = int_args_[frame_arg - size_t(loop_ints_from_)];
  return v.empty() ? nullptr : &v;
}

bool BodyEmitter::call_free(const Expr &e) {
  if (int_variable(e)) return true;
  if (e.kind == ExprKind::Lit) return e.lit.kind == LitKind::Int;
  if (e.kind == ExprKind::Var && e.ref == Ref::Constructor)
    return (e.name == "True" || e.name == "False") && e.module == "_system";
  if (e.kind == ExprKind::Var && e.ref == Ref::Global && e.module == "Basics" && e.name == "otherwise") return true;
  if (e.kind != ExprKind::App && e.kind != ExprKind::BinOp && e.kind != ExprKind::Negate) return false;
  Call c = call_of(e);
  bool named = c.head->kind == ExprKind::BinOp || c.head->kind == ExprKind::Negate ||
               (c.head->kind == ExprKind::Var && c.head->ref == Ref::Global);
  if (!named) return false;
  Head h = head_of(*c.head);
  if (h.primitive.empty() || !h.saturated(c.args.size())) return false;
  for (const Expr *a : c.args)
    if (!call_free(*a)) return false;
  return true;
}

// Matches a host integer against a pattern of type Int.
void BodyEmitter::match_int(const Pattern &p, const std::string &var, const std::string &fail) {
  switch (p.kind) {
    case PatKind::Var:
      forget(p.name);
      scope_.ints[p.name] = var;
      return;
    case PatKind::Wildcard:
      return;
    case PatKind::As:
      forget(p.name);
      scope_.ints[p.name] = var;
      match_int(*p.args[0], var, fail);
      return;
    case PatKind::Lit:
      if (p.lit.kind == LitKind::Int) {
        line("if (" + var + " != int32_t(" + std::to_string(p.lit.int_value) + ")) goto " + fail + ";");
        return;
      }
      break;
    default:
      break;
  }
  unsupported(p.loc, "this pattern of an Int argument");
}

const std::string *BodyEmitter::int_variable(const Expr &e) const {
  if (e.kind != ExprKind::Var || e.ref != Ref::Local) return nullptr;
  auto it = scope_.ints.find(e.name);
  return it == scope_.ints.end() ? nullptr : &it->second;
}

// Pushes a local variable's node: an unboxed integer is boxed.
void BodyEmitter::push_local(const std::string &name, const Loc &loc) {
  auto it = scope_.ints.find(name);
  if (it != scope_.ints.end()) {
    push_node("box_int(" + it->second + ")");
    return;
  }
  push_slot(local_slot(name, loc));
}

void BodyEmitter::bind_slot(const std::string &name, int slot) {
  forget(name);
  scope_.slots[name] = slot;
}

void BodyEmitter::forget(const std::string &name) {
  scope_.slots.erase(name);
  scope_.ints.erase(name);
  scope_.functions.erase(name);
  scope_.int_values.erase(name);
}

// An Int operand that costs nothing to read: a host integer, a literal, a
// strict argument of a frame entry, or such arithmetic on them.
bool BodyEmitter::evaluated_int(const Expr &e) {
  if (int_variable(e) || (e.kind == ExprKind::Lit && e.lit.kind == LitKind::Int)) return true;
  if (is_local_value(e)) return scope_.int_values.count(e.name) || scope_.evaluated.count(scope_.slots.at(e.name));
  return eager_int_operation(e);
}

bool BodyEmitter::eager_int_operation(const Expr &e) {
  if (e.kind != ExprKind::BinOp && e.kind != ExprKind::Negate) return false;
  Call c = call_of(e);
  Head h = head_of(*c.head);
  bool total = h.primitive == "++i" || h.primitive == "-+i" || h.primitive == "*+i" || h.primitive == "~+i";
  if (!total || !h.saturated(c.args.size())) return false;
  for (const Expr *a : c.args)
    if (!evaluated_int(*a)) return false;
  return true;
}

const Fn *BodyEmitter::unboxed_callee(const Head &h, size_t args) const {
  if (h.kind != HeadKind::Fn) return nullptr;
  const Fn &f = program_.fn(h.index);
  return f.unboxed != Unboxed::None && size_t(f.arity) == h.prefix + args ? &f : nullptr;
}

// Whether a call passes on the dictionary that this function received,
// whole and in its own slot 0.
bool BodyEmitter::passes_own_dictionary(const Head &h) const {
  if (!h.dictionaries || !self_.decl || self_.context.size() != h.dictionaries->size()) return false;
  for (size_t i = 0; i < h.dictionaries->size(); ++i) {
    const Evidence &x = program_.evidence((*h.dictionaries)[i]);
    if (x.kind != Evidence::Kind::Parameter || x.owner != self_.decl || x.index != int(i)) return false;
  }
  return true;
}

// A call of an unboxed entry: the dictionary pushed, the integer arguments
// into host temporaries and the others pushed, left to right.  Returns the
// temporary holding the result; in tail position the call replaces the
// frame instead.
std::string BodyEmitter::unboxed_call(const Head &h, const std::vector<const Expr *> &args, bool tail) {
  Fn f = program_.fn(h.index);
  int d0 = depth_;
  bool loop = tail && h.index == fn_;
  std::vector<std::string> ints;
  std::vector<int> from;  // the slot each node argument is copied from (-1: it is in place)
  if (h.prefix) {
    if (loop && passes_own_dictionary(h)) {
      from.push_back(-1);
    } else {
      push_prefix(h, h.at);
      from.push_back(depth_ - 1);
    }
  }
  for (size_t i = 0; i < args.size(); ++i) {
    if (f.unboxed_args[h.prefix + i]) {
      std::string v = int_value(*args[i]);
      std::string t = temp("int32_t");
      line(t + " = " + v + ";");
      ints.push_back(t);
      continue;
    }
    int j = int(from.size()), k = is_local_value(*args[i]) ? scope_.slots.at(args[i]->name) : -1;
    if (loop && (k == j || k >= args_)) {
      // a loop: as in self_tail_call, taken from where it is
      if (f.strict[h.prefix + i]) evaluate_slot(k);
      from.push_back(k == j ? -1 : k);
      continue;
    }
    if (f.strict[h.prefix + i]) push_strict(*args[i]);
    else lazy(*args[i]);
    from.push_back(depth_ - 1);
  }
  while (ints.size() < size_t(max_unboxed_args)) ints.push_back("0");
  std::string call = "ue_" + f.cname + "(" + ints[0] + ", " + ints[1] + ", " + ints[2] + ", " + ints[3] + ")";
  if (tail) {
    int n = int(from.size());
    for (int j = 0; j < n; ++j)
      if (from[size_t(j)] >= 0 && from[size_t(j)] != j) line(slot(j) + " = " + slot(from[size_t(j)]) + ";");
    line("asp = fp + " + std::to_string(4 * n) + "u;");
    if (loop) {
      // the function itself: a loop
      for (int i = 0; i < max_unboxed_args; ++i) line("u" + std::to_string(i) + " = " + ints[size_t(i)] + ";");
      line("goto top;");
    } else {
      line("[[clang::musttail]] return " + call + ";");
    }
    depth_ = d0;
    return "";
  }
  std::string t = temp(host_type(f.unboxed));
  line(t + " = " + call + ";");
  depth_ = d0;
  return t;
}

// The value of an unboxed entry: a call of an unboxed entry of the same
// kind continues in it; `a && b` and `a || b` return at once when a
// decides, else continue with b in tail position; anything else is
// computed and returned.
void BodyEmitter::unboxed_return(const Expr &e) {
  bool named_head = e.kind == ExprKind::App || e.kind == ExprKind::BinOp ||
                    (e.kind == ExprKind::Var && e.ref == Ref::Global);
  if (named_head) {
    Call c = call_of(e);
    bool known = c.head->kind == ExprKind::BinOp || (c.head->kind == ExprKind::Var && c.head->ref == Ref::Global);
    if (known) {
      Head h = head_of(*c.head);
      if (result_ == Unboxed::Bool && (h.primitive == "&&" || h.primitive == "||") && c.args.size() == 2) {
        bool is_and = h.primitive == "&&";
        std::string a = bool_value(*c.args[0]);
        line(std::string("if (") + (is_and ? "!(" + a + ")" : a) + ") {");
        if (depth_ != 0) line("  asp = fp;");
        line(std::string("  return ") + (is_and ? "false" : "true") + ";");
        line("}");
        strict(*c.args[1], true);
        return;
      }
      const Fn *f = unboxed_callee(h, c.args.size());
      if (f && f->unboxed == result_) {
        unboxed_call(h, c.args, true);
        return;
      }
    }
  }
  std::string v = result_ == Unboxed::Int ? int_value(e) : bool_value(e);
  if (depth_ != 0) line("asp = fp;");  // else the frame is empty already
  line("return " + v + ";");
}

}  // namespace tirelc::codegen
