// The body of one function as statements over its frame (see
// tirel/program.hpp).  Values are computed into A0; every node that must
// live across an allocation is in a frame slot, so the code is GC-safe by
// construction: host variables hold only basic values (int32_t, bool) and
// the frame base, an A stack address.  A call in tail position replaces
// the frame and continues with [[clang::musttail]].
#include <algorithm>
#include <cctype>

#include "compiler/codegen_free.h"
#include "compiler/codegen_internal.h"
#include "compiler/export_names.h"

namespace tirelc::codegen {

namespace {

const std::string classes_module_name = "Classes";

bool is_builtin(const std::string &module) { return module == "_system"; }

// The inline operations whose value is an Int.
bool is_int_operation(const std::string &op) {
  return op == "++i" || op == "-+i" || op == "*+i" || op == "~+i" || op == "/+i" || op == "rem";
}

}  // namespace

BodyEmitter::BodyEmitter(Program &program, int fn) : program_(program), fn_(fn), self_(program.fn(fn)) {}

// ---------------------------------------------------------------- output

void BodyEmitter::line(const std::string &text) {
  for (int i = 0; i < indent_; ++i) out_ << "  ";
  out_ << text << "\n";
  // a jump to a label: the frame's depth there (see land)
  for (size_t g = text.find("goto L"); g != std::string::npos; g = text.find("goto L", g + 1)) {
    size_t end = g + 6;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    int &deepest = jump_depth_.try_emplace(text.substr(g + 5, end - g - 5), depth_).first->second;
    deepest = std::max(deepest, depth_);
  }
}

std::string BodyEmitter::temp(const char *type) {
  std::string name = "t" + std::to_string(temps_++);
  line(std::string(type) + " " + name + ";");
  return name;
}

std::string BodyEmitter::label() { return "L" + std::to_string(temps_++); }

// The label of an alternative that failed, reached by jumps alone: the
// frame is cut back to `depth` unless every jump left it there.
void BodyEmitter::land(const std::string &label, int depth) {
  line(label + ":;");
  auto it = jump_depth_.find(label);
  if (it != jump_depth_.end() && it->second != depth) {
    cut(depth);
    return;
  }
  depth_ = depth;
  scope_.evaluated.erase(scope_.evaluated.lower_bound(std::max(depth, args_)), scope_.evaluated.end());
}

void BodyEmitter::cut(int depth) {
  line("cut(fp, " + std::to_string(depth) + ");");
  depth_ = depth;
  // a slot above the cut holds something else when it is pushed again
  scope_.evaluated.erase(scope_.evaluated.lower_bound(std::max(depth, args_)), scope_.evaluated.end());
}

void BodyEmitter::at(const Loc &loc) {
  if (!program_.options().line_directives || loc.line == 0 || loc.line == last_line_) return;
  last_line_ = loc.line;
  std::string path = program_.file_path(loc.file);
  out_ << "#line " << loc.line << " \"";
  for (char c : path) out_ << (c == '"' || c == '\\' ? "\\" : "") << c;
  out_ << "\"\n";
}

void BodyEmitter::unsupported(const Loc &loc, const std::string &what) { throw Unsupported{loc, what}; }

std::string BodyEmitter::hoisted(const char *type) {
  std::string name = "h" + std::to_string(temps_++);
  declarations_ << "  " << type << " " << name << " = 0;\n";
  return name;
}

std::string BodyEmitter::evaluated_slot(int i) {
  if (scope_.evaluated.count(i)) return slot(i);
  if (i < args_) scope_.evaluated.insert(i);
  return "eval_slot(fp, " + std::to_string(i) + ")";
}

void BodyEmitter::evaluate_slot(int i) {
  if (!scope_.evaluated.count(i)) line(evaluated_slot(i) + ";");
}

void BodyEmitter::push_node(const std::string &node) {
  line((room_checked_ ? "push_frame(" : "push_a(") + node + ");");
  ++depth_;
  max_depth_ = std::max(max_depth_, depth_);
}

void BodyEmitter::push_slot(int i) { push_node(slot(i)); }

int BodyEmitter::local_slot(const std::string &name, const Loc &loc) {
  auto it = scope_.slots.find(name);
  if (it == scope_.slots.end()) unsupported(loc, "a local value `" + name + "` used before its definition");
  return it->second;
}

void BodyEmitter::finish(bool tail) {
  if (!tail) return;
  line("leave_frame(fp, into_root);");
  line("return;");
}

// Evaluates frame slot i as the value of the function: the frame goes,
// and an unevaluated node is entered with a tail call.  Over a root (see
// leave_frame) the root goes too, and an unevaluated node's value is
// computed into it through the node's update stub (which leaves the node
// an indirection to the root), also with a tail call.
void BodyEmitter::tail_eval_slot(int i) {
  line("{");
  line("  addr_t n = " + slot(i) + ";");
  line("  if (into_root) {");
  line("    addr_t root = word(fp - 4u);");
  line("    asp = fp - 4u;");
  line("    if (in_hnf(n)) {");
  line("      fill_value(root, n);");
  line("      A0 = root;");
  line("      return;");
  line("    }");
  line("    check_host_stack();");
  line("    A1 = n;");
  line("    A0 = root;");
  line("    [[clang::musttail]] return enter_update_stub();");
  line("  }");
  line("  asp = fp;");
  line("  A0 = n;");
  line("  if (in_hnf(n)) return;");
  line("  check_host_stack();");
  line("  [[clang::musttail]] return routine_table[word(word(n))]();");
  line("}");
}

// The node on top of the frame as the value of the function (entered with
// a tail call), or evaluated into A0 with the frame cut back to depth d0.
void BodyEmitter::evaluate_pushed(bool tail, int d0) {
  if (tail) {
    tail_eval_slot(depth_ - 1);
    return;
  }
  line("A0 = eval(" + slot(depth_ - 1) + ");");
  cut(d0);
}

// The same for the node in A0, pushed first.
void BodyEmitter::evaluate_result(bool tail, int d0) {
  push_result();
  evaluate_pushed(tail, d0);
}

// ---------------------------------------------------------------- bodies

std::string BodyEmitter::emit() {
  const Fn &f = self_;
  room_checked_ = true;
  depth_ = f.arity;
  max_depth_ = f.arity;
  args_ = f.arity;
  for (int i = 0; i < f.arity; ++i)
    if (f.strict[size_t(i)]) scope_.evaluated.insert(i);
  scope_.functions = f.local_fns;
  for (size_t i = 0; i < f.captured.size(); ++i) scope_.slots[f.captured[i]] = int(i);
  int first_arg = int(f.captured.size());
  if (!f.context.empty()) scope_.slots[dictionary_variable(*f.decl)] = first_arg++;
  switch (f.body) {
    case BodyKind::Equations: {
      std::vector<const Equation *> eqs;
      for (const Equation &eq : f.decl->equations) eqs.push_back(&eq);
      std::vector<int> slots;
      for (int i = first_arg; i < f.arity; ++i) slots.push_back(i);
      loop_int_arguments(slots);
      equations(eqs, slots);
      break;
    }
    case BodyKind::Thunk:
      strict(*f.expr, true);
      break;
    case BodyKind::Lambda: {
      std::string fail = label();
      line("{");
      for (size_t i = 0; i < f.expr->pats.size(); ++i) match(*f.expr->pats[i], first_arg + int(i), fail);
      strict(*f.expr->args[0], true);
      line("}");
      line(fail + ":;");
      match_error();
      break;
    }
    case BodyKind::Builder: {
      const ConInfo &c = program_.con(f.con);
      std::string args;
      for (int i = 0; i < f.arity; ++i) args += (i ? ", " : "") + aslot(i);
      line("A0 = make_constructor(" + c.descriptor + ", {" + args + "});");
      finish(true);
      break;
    }
    case BodyKind::Range: {
      // from, step, to, limited: Int (or Char) nodes in head normal form
      line("int32_t from = sword(slot(fp, 0) + 4), step = int_value(slot(fp, 1)), to = sword(slot(fp, 2) + 4);");
      line("bool is_char = word(slot(fp, 0)) == CHAR + 2;");
      line("if (int_value(slot(fp, 3)) != 0 && (step >= 0 ? from > to : from < to)) {");
      line("  A0 = nil_node();");
      line("  leave_frame(fp, into_root);");
      line("  return;");
      line("}");
      line("{ addr_t next = is_char ? make_char((unsigned char)(from + step)) : box_int(from + step); push_a(next); }");
      line("push_a(slot(fp, 1));");
      line("push_a(slot(fp, 2));");
      line("push_a(slot(fp, 3));");
      line("{ addr_t rest = make_closure(n_" + f.cname + ", {ASlot{3}, ASlot{2}, ASlot{1}, ASlot{0}}); push_a(rest); }");
      line("{ addr_t head = is_char ? make_char((unsigned char)from) : box_int(from); push_a(head); }");
      line("A0 = make_cons(ASlot{0}, ASlot{1});");
      line("leave_frame(fp, into_root);");
      break;
    }
    case BodyKind::Selector:
      line("push_a(constructor_arg(slot(fp, 0), " + std::to_string(f.tuple_size) + ", " +
           std::to_string(f.selector) + "));");
      ++depth_;
      tail_eval_slot(depth_ - 1);
      break;
    case BodyKind::Section: {
      // (op y) x = op x y: x is the last argument, y a captured value or built here
      Call c;
      c.head = f.expr;
      const Expr *x = program_.synthetic_var("\\x", f.expr->loc);
      scope_.slots["\\x"] = f.arity - 1;
      c.args = {x, f.expr->args[0].get()};
      call(head_of(*f.expr), c.args, true, true, *f.expr);
      break;
    }
    case BodyKind::Generator:
      generator_body(f);
      break;
    case BodyKind::PatternVariable:
      pattern_variable_body(f);
      break;
    case BodyKind::RecordBuilder:
      record_builder_body(f);
      break;
    case BodyKind::RecordSelector:
      record_selector_body(f);
      break;
    case BodyKind::Foreign:  // a call, not a body (Program::emit_foreign_function)
      break;
  }
  return out_.str();
}

void BodyEmitter::match_error() {
  std::string rule = program_.name_record(self_.rule);
  std::string module = program_.name_record(self_.module);
  line("match_error(" + rule + ", " + module + ");");
}

// Equations top to bottom, each one's patterns left to right; a pattern
// or every guard failing falls through to the next equation.
void BodyEmitter::equations(const std::vector<const Equation *> &eqs, const std::vector<int> &arg_slots) {
  for (const Equation *eq : eqs) {
    Scope saved = scope_;
    int d = depth_;
    std::string fail = label();
    at(eq->loc);
    line("{");
    ++indent_;
    for (size_t j = 0; j < eq->args.size(); ++j) {
      if (arg_slots[j] < 0) match_int(*eq->args[j], int_args_[j], fail);
      else match(*eq->args[j], arg_slots[j], fail);
    }
    rhs(eq->rhs, fail);
    --indent_;
    line("}");
    scope_ = saved;
    land(fail, d);
  }
  match_error();
}

// The guarded bodies of a right side, in tail position, over its `where`.
void BodyEmitter::rhs(const Rhs &r, const std::string &fail) {
  int d0 = depth_;
  Scope saved = scope_;
  // a value of the where block that is the whole result may be built in the root
  const Expr *only = r.branches.size() == 1 && !r.branches[0].guard ? r.branches[0].body.get() : nullptr;
  in_place_result_ = only && only->kind == ExprKind::Var && only->ref == Ref::Local && root_result(true) ? only->name : "";
  let(r.where);
  in_place_result_.clear();
  for (const GuardedExpr &g : r.branches) {
    if (!g.guard) {
      at(g.body->loc);
      strict(*g.body, true);
      scope_ = saved;
      depth_ = d0;
      return;
    }
    int d = depth_;
    std::string next = label();
    at(g.guard->loc);
    line("{");
    ++indent_;
    std::string c = bool_value(*g.guard);
    line("if (!(" + c + ")) goto " + next + ";");
    strict(*g.body, true);
    --indent_;
    line("}");
    land(next, d);
  }
  line("goto " + fail + ";");
  scope_ = saved;
  depth_ = d0;
}

// Matches frame slot s against a pattern, binding its variables to slots.
void BodyEmitter::match(const Pattern &p, int s, const std::string &fail) {
  auto bind = [&](const std::string &name, int i) { bind_slot(name, i); };
  // The fields a pattern names go on the A stack together, then each is
  // matched in turn.  A strict field of a constructor is in head normal
  // form (its builder evaluated it), so its slot needs no evaluation.
  auto fields = [&](const std::vector<const Pattern *> &subs, int arity, const std::vector<bool> &strict) {
    std::vector<size_t> named;
    for (size_t i = 0; i < subs.size(); ++i)
      if (subs[i]->kind != PatKind::Wildcard || subs[i]->strict) named.push_back(i);
    auto field = [&](size_t i) {
      return "constructor_arg(node, " + std::to_string(arity) + ", " + std::to_string(i + 1) + ")";
    };
    if (named.empty()) return;
    line("{");
    line("  addr_t node = " + slot(s) + ";");
    if (named.size() == 1) {
      line(std::string(room_checked_ ? "  push_frame(" : "  push_a(") + field(named[0]) + ");");
    } else {
      line(std::string(room_checked_ ? "  addr_t at = reserve_frame(" : "  addr_t at = reserve_a(") +
           std::to_string(named.size()) + ");");
      for (size_t k = 0; k < named.size(); ++k)
        line("  word(at + " + std::to_string(4 * k) + "u) = " + field(named[k]) + ";");
    }
    line("}");
    int first = depth_;
    depth_ += int(named.size());
    max_depth_ = std::max(max_depth_, depth_);
    for (size_t k = 0; k < named.size(); ++k)
      if (named[k] < strict.size() && strict[named[k]]) scope_.evaluated.insert(first + int(k));
    for (size_t k = 0; k < named.size(); ++k) match(*subs[named[k]], first + int(k), fail);
  };
  std::string value = slot(s);
  switch (p.kind) {
    case PatKind::Var:
      if (p.strict) evaluate_slot(s);
      bind(p.name, s);
      return;
    case PatKind::Wildcard:
      if (p.strict) evaluate_slot(s);
      return;
    case PatKind::As:
      bind(p.name, s);
      match(*p.args[0], s, fail);
      return;
    case PatKind::Lit: {
      evaluate_slot(s);
      switch (p.lit.kind) {
        case LitKind::Int: line("if (int_value(" + value + ") != " + std::to_string(p.lit.int_value) + ") goto " + fail + ";"); break;
        case LitKind::Char: line("if (char_value(" + value + ") != " + std::to_string(p.lit.int_value) + ") goto " + fail + ";"); break;
        case LitKind::Real: {
          char buf[64];
          snprintf(buf, sizeof buf, "%.17g", p.lit.real_value);
          line("if (real_value(" + value + ") != " + buf + ") goto " + fail + ";");
          break;
        }
        case LitKind::String:
          line("if (!strings_equal(string_of(" + value + "), " + program_.static_string(p.lit.text) + ")) goto " + fail + ";");
          break;
      }
      return;
    }
    case PatKind::Tuple: {
      evaluate_slot(s);
      std::vector<const Pattern *> subs;
      for (const PatPtr &a : p.args) subs.push_back(a.get());
      fields(subs, int(subs.size()), {});
      return;
    }
    case PatKind::List: {
      // [p1, …, pn]: a cons for each element, then nil
      evaluate_slot(s);
      int cell = s;
      for (const PatPtr &a : p.args) {
        line("if (word(" + slot(cell) + ") != hnf_word(_Cons, 2)) goto " + fail + ";");
        line("push_a(constructor_arg(" + slot(cell) + ", 2, 1));");
        ++depth_;
        match(*a, depth_ - 1, fail);
        line("push_a(constructor_arg(" + slot(cell) + ", 2, 2));");
        ++depth_;
        cell = depth_ - 1;
        line("eval_slot(fp, " + std::to_string(cell) + ");");
      }
      line("if (word(" + slot(cell) + ") != hnf_word(_Nil, 0)) goto " + fail + ";");
      return;
    }
    case PatKind::Con: {
      if (program_.record_constructor(p.module, p.name, p.loc) >= 0) {
        match_record(p, s, fail);
        return;
      }
      evaluate_slot(s);
      int c = program_.constructor(p.module, p.name, p.loc);
      const ConInfo &info = program_.con(c);
      if (int(p.args.size()) != info.arity) unsupported(p.loc, "a constructor pattern with missing fields");
      if (c <= 1) {
        line(std::string("if (") + (c == 1 ? "!" : "") + "bool_value(" + value + ")) goto " + fail + ";");
        return;
      }
      line("if (word(" + value + ") != hnf_word(" + info.descriptor + ", " + std::to_string(info.arity) + ")) goto " +
           fail + ";");
      std::vector<const Pattern *> subs;
      for (const PatPtr &a : p.args) subs.push_back(a.get());
      fields(subs, info.arity, info.strict);
      return;
    }
    case PatKind::Record:
      match_record(p, s, fail);
      return;
  }
}

// ---------------------------------------------------------------- let and lifting

void BodyEmitter::captures(const std::set<std::string> &free, const std::set<std::string> &later, Loc loc,
                           std::vector<std::string> &captured, LocalFns &functions) {
  std::set<std::string> names;
  for (const std::string &v : free) {
    if (scope_.slots.count(v) || scope_.ints.count(v) || later.count(v)) {
      names.insert(v);
    } else if (auto it = scope_.functions.find(v); it != scope_.functions.end()) {
      functions[v] = it->second;
      for (const std::string &c : it->second.captured) names.insert(c);
    } else {
      unsupported(loc, "the local name `" + v + "` here");
    }
  }
  captured.assign(names.begin(), names.end());
}

int BodyEmitter::lift(Fn fn, const std::set<std::string> &free, Loc loc, const std::set<std::string> &later) {
  captures(free, later, loc, fn.captured, fn.local_fns);
  fn.arity += int(fn.captured.size());
  fn.strict.insert(fn.strict.begin(), fn.captured.size(), false);
  if (fn.arity > 32) unsupported(loc, "a local function or closure over more than 32 variables");
  return program_.add(std::move(fn));
}

void BodyEmitter::push_captured(const Fn &f) {
  for (const std::string &c : f.captured) push_local(c, {});
}

// Declarations of a let or where block: the local functions (lifted with
// what they capture), then the values in order, each built lazily (all
// together when one refers to a later one: codegen_letrec.cpp).
void BodyEmitter::let(const std::vector<DeclPtr> &decls) {
  std::vector<const Decl *> group;
  std::set<std::string> values;
  for (const DeclPtr &d : decls) {
    if (d->kind == DeclKind::Function && !d->equations[0].args.empty()) group.push_back(d.get());
    else if (d->kind == DeclKind::Function) values.insert(d->names[0]);
    else if (d->kind == DeclKind::PatternBinding) {
      std::vector<std::string> vars;
      pattern_variables(*d->pattern, vars);
      values.insert(vars.begin(), vars.end());
    }
  }
  if (!group.empty()) {
    std::set<std::string> free;
    free_in_equations(program_.evidence(), group, free);
    std::vector<std::string> captured;
    LocalFns functions;
    captures(free, values, group[0]->loc, captured, functions);
    std::vector<int> indices;
    for (const Decl *d : group) {
      Fn f;
      f.cname = program_.new_name("f_" + encode_name(d->names[0]));
      f.rule = d->names[0];
      f.module = self_.module;
      f.decl = d;
      f.captured = captured;
      f.context = program_.context_of(*d);
      int dictionaries = dictionary_arguments(f.context);
      int n = int(d->equations[0].args.size());
      f.arity = int(captured.size()) + dictionaries + n;
      if (f.arity > 32) unsupported(d->loc, "a local function over more than 32 variables");
      f.strict.assign(size_t(f.arity), false);
      mark_dictionary_strictness(f);
      infer_strictness(program_, *d, captured.size() + size_t(dictionaries), f.strict);
      f.needed = false;
      indices.push_back(program_.add(std::move(f)));
    }
    for (size_t i = 0; i < group.size(); ++i) {
      forget(group[i]->names[0]);
      scope_.functions[group[i]->names[0]] = {indices[i], captured};
    }
    for (size_t i = 0; i < group.size(); ++i) {
      LocalFns &seen = program_.fn(indices[i]).local_fns;
      seen = functions;
      for (size_t j = 0; j < group.size(); ++j) seen[group[j]->names[0]] = {indices[j], captured};
    }
  }
  if (refers_forward(decls)) {
    let_recursive(decls, values);
    return;
  }
  for (const DeclPtr &d : decls) {
    if (d->kind == DeclKind::Function && d->equations[0].args.empty()) {
      const Rhs &r = d->equations[0].rhs;
      if (r.where.empty() && r.branches.size() == 1 && !r.branches[0].guard) {
        lazy(*r.branches[0].body);
      } else {
        Fn lifted = program_.fn(lift_value(*d, r, {}));
        int d0 = depth_;
        push_captured(lifted);
        line("A0 = make_closure(" + node_symbol(lifted) + ", {" + slots_from(d0) + "});");
        cut(d0);
        push_result();
      }
      bind_slot(d->names[0], depth_ - 1);
    } else if (d->kind == DeclKind::PatternBinding) {
      const Rhs &r = d->rhs;
      if (!r.where.empty() || r.branches.size() != 1 || r.branches[0].guard)
        unsupported(d->loc, "a pattern binding with guards or where");
      const Pattern &p = *d->pattern;
      if (p.kind == PatKind::Var && !p.strict) {
        lazy(*r.branches[0].body);
        bind_slot(p.name, depth_ - 1);
        continue;
      }
      if (p.kind == PatKind::Tuple) {
        // lazy: each component is a selector closure over the tuple
        lazy(*r.branches[0].body);
        int whole = depth_ - 1;
        bind_components(p, whole);
        continue;
      }
      // a strict pattern: evaluated and matched here
      lazy(*r.branches[0].body);
      match_binding(p, depth_ - 1);
    }
  }
}

// The components of a lazy tuple binding: a selector closure each over
// the tuple in slot `whole`.  Tuples of 2 to 6 components use the system's
// selectors _S.1 … _S.6, which the collector short-cuts once the tuple is
// evaluated; larger ones a selector function of the module's own.
void BodyEmitter::bind_components(const Pattern &p, int whole) {
  const int size = int(p.args.size());
  for (int i = 0; i < size; ++i) {
    const Pattern &c = *p.args[size_t(i)];
    if (c.kind == PatKind::Wildcard) continue;
    if (c.kind != PatKind::Var) unsupported(c.loc, "a nested pattern in a lazy tuple binding");
    std::string code = size <= 6 ? "n__S_P" + std::to_string(i + 1)
                                 : "n_" + program_.fn(program_.selector_fn(i + 1, size)).cname;
    line("A0 = make_closure(" + code + ", {" + aslot(whole) + "});");
    push_result();
    bind_slot(c.name, depth_ - 1);
  }
}

// A strict pattern binding: the value in slot s matched, or the match error.
void BodyEmitter::match_binding(const Pattern &p, int s) {
  std::string fail = label();
  std::string ok = label();
  match(p, s, fail);
  line("goto " + ok + ";");
  line(fail + ":;");
  match_error();
  line(ok + ":;");
}

// ---------------------------------------------------------------- expressions

BodyEmitter::Call BodyEmitter::call_of(const Expr &e) {
  Call c;
  switch (e.kind) {
    case ExprKind::App:
      c = call_of(*e.args[0]);
      for (size_t i = 1; i < e.args.size(); ++i) c.args.push_back(e.args[i].get());
      return c;
    case ExprKind::BinOp:
      c.head = &e;
      c.args = {e.args[0].get(), e.args[1].get()};
      return c;
    case ExprKind::LeftSection:
      c.head = &e;
      c.args = {e.args[0].get()};
      return c;
    case ExprKind::Negate:
      c.head = &e;
      c.args = {e.args[0].get()};
      return c;
    default:
      c.head = &e;
      return c;
  }
}

bool BodyEmitter::is_local_value(const Expr &e) const {
  return e.kind == ExprKind::Var && e.ref == Ref::Local && scope_.slots.count(e.name);
}

// What the head of an application names.  Var, BinOp, LeftSection and
// Negate carry the name of the function they apply.
BodyEmitter::Head BodyEmitter::head_of(const Expr &e) {
  Head h;
  bool named = e.kind == ExprKind::Var || e.kind == ExprKind::BinOp || e.kind == ExprKind::LeftSection ||
               e.kind == ExprKind::RightSection || e.kind == ExprKind::Negate;
  if (!named) {
    h.kind = HeadKind::Value;
    return h;
  }
  std::string name = e.kind == ExprKind::Negate ? "~" : e.name;
  std::string module = e.kind == ExprKind::Negate ? classes_module_name : e.module;
  Ref ref = e.kind == ExprKind::Negate ? Ref::Global : e.ref;
  const std::vector<int> *evidence = program_.evidence().at(e);
  if (ref == Ref::Local) {
    if (scope_.slots.count(name)) {
      h.kind = HeadKind::Value;
      return h;
    }
    auto it = scope_.functions.find(name);
    if (it == scope_.functions.end()) unsupported(e.loc, "the local name `" + name + "` here");
    h.kind = HeadKind::Local;
    h.local = it->second;
    h.index = h.local.fn;
    program_.fn(h.index).needed = true;
    h.prefix = h.local.captured.size();
    with_dictionaries(h, program_.fn(h.index).context, evidence, e.loc);
    h.arity = program_.fn(h.index).arity;
    h.strict = program_.fn(h.index).strict;
    return h;
  }
  if (ref == Ref::Constructor) {
    if (int r = program_.record_constructor(module, name, e.loc); r >= 0) {
      // a record's constructor as a function: its builder
      h.kind = HeadKind::Fn;
      h.index = program_.record_builder(r);
      h.arity = program_.fn(h.index).arity;
      h.strict = program_.fn(h.index).strict;
      return h;
    }
    h.kind = HeadKind::Constructor;
    h.index = program_.constructor(module, name, e.loc);
    h.arity = program_.con(h.index).arity;
    h.strict = program_.con(h.index).strict;
    return h;
  }
  if (ref != Ref::Global) unsupported(e.loc, "the name `" + name + "`");
  if (is_array_member(module, name)) return array_member_head(e);
  h.at = e.loc;
  // a class member: the instance its use resolves to, or the dictionary it comes from
  if (module == classes_module_name) {
    if (!evidence || evidence->size() != 1) unsupported(e.loc, "the class member `" + name + "` here");
    const Evidence &x = program_.evidence((*evidence)[0]);
    if (x.kind == Evidence::Kind::Parameter) {
      h.kind = HeadKind::Dictionary;
      h.evidence = (*evidence)[0];
      return h;
    }
    if (const LibraryFn *lib = program_.library_instance(x.module, x.export_name)) {
      h.kind = HeadKind::Library;
      h.library = *lib;
      with_dictionaries(h, lib->context, &x.context, e.loc);
      h.arity = lib->arity;
      h.strict = lib->strict;
      static const char *const int_ops[] = {"++i", "-+i", "*+i", "/+i", "==+i", "<+i", "~+i", "==+c", "<+c", "==+b"};
      if (std::find(std::begin(int_ops), std::end(int_ops), x.export_name) != std::end(int_ops))
        h.primitive = x.export_name;
      return h;
    }
    h.kind = HeadKind::Fn;
    h.index = program_.instance_member(x.module, x.export_name, e.loc);
    with_dictionaries(h, program_.fn(h.index).context, &x.context, e.loc);
    h.arity = program_.fn(h.index).arity;
    h.strict = program_.fn(h.index).strict;
    return h;
  }
  if (const LibraryFn *lib = program_.library(module, name)) {
    h.kind = HeadKind::Library;
    h.library = *lib;
    with_dictionaries(h, lib->context, evidence, e.loc);
    h.arity = lib->arity;
    h.strict = lib->strict;
    if (module == "StdBool" && (name == "not" || name == "&&" || name == "||")) h.primitive = name;
    if (module == "StdInt" && name == "rem") h.primitive = name;
    basics_comparison(h, module, name);
    return h;
  }
  // a function of a source module
  h.kind = HeadKind::Fn;
  h.index = program_.top_level(module, name, e.loc);
  with_dictionaries(h, program_.fn(h.index).context, evidence, e.loc);
  h.arity = program_.fn(h.index).arity;
  h.strict = program_.fn(h.index).strict;
  basics_comparison(h, module, name);
  return h;
}

// Basics' comparisons of Int and Char over the library's two, inline.
void BodyEmitter::basics_comparison(Head &h, const std::string &module, const std::string &name) {
  if (module != "Basics" || !h.dictionaries || !(name == "/=" || name == ">" || name == "<=" || name == ">=")) return;
  const Evidence &x = program_.evidence((*h.dictionaries)[0]);
  bool basic = x.kind == Evidence::Kind::Instance &&
               (x.export_name == "<+i" || x.export_name == "==+i" || x.export_name == "<+c" || x.export_name == "==+c");
  if (basic) h.primitive = name + x.export_name.substr(x.export_name.size() - 1);
}

// The dictionaries a call of a function with these classes passes: the
// evidence of its use, one for each class.
void BodyEmitter::with_dictionaries(Head &h, const std::vector<std::string> &context, const std::vector<int> *evidence,
                                    const Loc &at) {
  if (context.empty()) return;
  if (!evidence || evidence->size() != context.size()) unsupported(at, "this use of a function with a context");
  h.dictionaries = evidence;
  if (h.kind != HeadKind::Library) h.prefix += size_t(dictionary_arguments(context));
}

void BodyEmitter::string_literal(const std::string &text) {
  line("A0 = make_string_box(" + program_.static_string(text) + ");");
}

// Pushes the dictionary of one class use: a member that a dictionary of
// the function holds; or the member's instance as a partial application
// (holding the dictionary of its own context), or for a member without
// arguments a closure of its node entry.
void BodyEmitter::push_evidence(int evidence, const Loc &at, size_t depth) {
  if (depth > 32) unsupported(at, "a dictionary nested this deep");
  const Evidence &x = program_.evidence(evidence);
  if (x.kind == Evidence::Kind::Parameter) {
    size_t classes = program_.context_of(*x.owner).size();
    int s = local_slot(dictionary_variable(*x.owner), at);
    if (classes == 1) {
      push_slot(s);
    } else {
      // a record, in head normal form (see mark_dictionary_strictness)
      line("push_a(constructor_arg(" + slot(s) + ", " + std::to_string(classes) + ", " + std::to_string(x.index + 1) + "));");
      ++depth_;
    }
    return;
  }
  std::string node, descriptor;
  int arity;
  if (const LibraryFn *lib = program_.library_instance(x.module, x.export_name)) {
    node = export_symbol(lib->module, "n", lib->export_name);
    descriptor = export_symbol(lib->module, "d", lib->export_name);
    arity = lib->arity;
  } else {
    const Fn &f = program_.fn(program_.instance_member(x.module, x.export_name, at));
    node = node_symbol(f);
    descriptor = descriptor_symbol(f);
    arity = f.arity - dictionary_arguments(f.context);
  }
  if (x.context.empty()) {
    line(arity == 0 ? "A0 = make_closure(" + node + ", {});" : "A0 = static_node(" + descriptor + ");");
  } else {
    int d0 = depth_;
    push_dictionary_argument(x.context, at, depth + 1);
    line(arity == 0 ? "A0 = make_closure(" + node + ", {" + aslot(d0) + "});"
                    : "A0 = make_constructor(" + descriptor + ", {" + aslot(d0) + "});");
    cut(d0);
  }
  push_result();
}

// Pushes the dictionary argument of a function whose classes have this
// evidence: the one member, or a record of the members in context order.
void BodyEmitter::push_dictionary_argument(const std::vector<int> &evidence, const Loc &at, size_t depth) {
  if (evidence.size() == 1) {
    push_evidence(evidence[0], at, depth);
    return;
  }
  // the caller's own record, passed on whole
  const Evidence &first = program_.evidence(evidence[0]);
  bool whole = first.kind == Evidence::Kind::Parameter && program_.context_of(*first.owner).size() == evidence.size();
  for (size_t i = 0; whole && i < evidence.size(); ++i) {
    const Evidence &x = program_.evidence(evidence[i]);
    whole = x.kind == Evidence::Kind::Parameter && x.owner == first.owner && x.index == int(i);
  }
  if (whole) {
    push_slot(local_slot(dictionary_variable(*first.owner), at));
    return;
  }
  int d0 = depth_;
  for (int e : evidence) push_evidence(e, at, depth);
  line("A0 = make_record(" + program_.dictionary_record(int(evidence.size())) + ", {" + slots_from(d0) + "}, {});");
  cut(d0);
  push_result();
}

// Pushes the arguments a call passes before the source's: the captured
// variables of a local function, then the dictionary.
void BodyEmitter::push_prefix(const Head &h, const Loc &at) {
  if (h.kind == HeadKind::Local)
    for (const std::string &v : h.local.captured) push_local(v, at);
  if (h.dictionaries) push_dictionary_argument(*h.dictionaries, h.at, 0);
}

// A class member taken out of a dictionary the function receives,
// applied to args.
void BodyEmitter::member_from_dictionary(const Head &h, const std::vector<const Expr *> &args, bool strict_value,
                                         bool tail) {
  int d0 = depth_;
  const Evidence &x = program_.evidence(h.evidence);
  if (strict_value && !args.empty() && x.kind == Evidence::Kind::Parameter &&
      program_.context_of(*x.owner).size() == 1) {
    // the member is the function's own dictionary: evaluated in its slot
    // and applied to the arguments' own slots, nothing copied
    int member = local_slot(dictionary_variable(*x.owner), h.at);
    evaluate_slot(member);
    std::string list;
    for (const Expr *a : args) list += (list.empty() ? "" : ", ") + std::to_string(lazy_slot(*a));
    line("A0 = apply_slots(fp, " + std::to_string(member) + ", {" + list + "});");
    cut(d0);
    finish(tail);
    return;
  }
  push_evidence(h.evidence, h.at, 0);
  int member = depth_ - 1;
  if (!strict_value) {
    line("A0 = " + slot(member) + ";");
    cut(d0);
    lazy_applications(args, 0);
    return;
  }
  if (args.empty() && tail) {
    tail_eval_slot(member);
    return;
  }
  line("A0 = eval(" + slot(member) + ");");
  cut(d0);
  if (args.empty()) return;
  apply_rest(args, 0, tail);
}

// Pushes the first `count` arguments of a call: strict ones evaluated.
void BodyEmitter::push_arguments(const Head &h, const std::vector<const Expr *> &args, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    bool s = h.prefix + i < h.strict.size() && h.strict[h.prefix + i];
    if (s && h.kind != HeadKind::Library) push_strict(*args[i]);
    else lazy(*args[i]);
  }
}

// Applies the function value in A0 to args[from…].
void BodyEmitter::apply_rest(const std::vector<const Expr *> &args, size_t from, bool tail) {
  push_result();
  int f = depth_ - 1;
  for (size_t i = from; i < args.size(); ++i) lazy(*args[i]);
  std::string list;
  for (int i = f + 1; i < depth_; ++i) list += (i > f + 1 ? ", " : "") + std::to_string(i);
  line("A0 = apply_slots(fp, " + std::to_string(f) + ", {" + list + "});");
  cut(f);
  finish(tail);
}

// Replaces the frame with the `arity` slots pushed from `pushed_from` on
// and continues in the function.
void BodyEmitter::tail_call(int fn, int pushed_from) {
  int n = depth_ - pushed_from;
  for (int j = 0; j < n; ++j)
    if (pushed_from != 0) line("slot(fp, " + std::to_string(j) + ") = slot(fp, " + std::to_string(pushed_from + j) + ");");
  line("asp = fp + " + std::to_string(4 * n) + "u;");
  if (fn == fn_) {
    line("goto top;");  // the function itself: a loop
    return;
  }
  const Fn &callee = program_.fn(fn);
  if (!program_.frame_fills_root(callee)) {
    // its frame entry leaves the root to its caller
    line("sf_" + callee.cname + "();");
    line("leave_frame(fp, into_root);");
    line("return;");
    return;
  }
  line("root_below = into_root;");
  line("[[clang::musttail]] return sf_" + callee.cname + "();");
}

// A call of the function itself in tail position, its prefix pushed from
// depth d0 on: a loop.  An argument that is the variable of its own slot
// stays where it is, one in a slot above the arguments is copied from
// there; the others are pushed, then copied into their slots.
void BodyEmitter::self_tail_call(const Head &h, const std::vector<const Expr *> &args, int d0) {
  std::vector<int> from(h.prefix + args.size(), -1);  // the slot each argument is copied from
  for (size_t j = 0; j < h.prefix; ++j) from[j] = d0 + int(j);
  std::vector<std::pair<std::string, std::string>> host;  // loop integers: variable, new value
  for (size_t i = 0; i < args.size(); ++i) {
    size_t j = h.prefix + i;
    bool strict_arg = j < h.strict.size() && h.strict[j];
    const Expr &a = *args[i];
    if (const std::string *v = loop_integer(j)) {
      // computed into a temporary first: another argument may read this one
      std::string t = temp("int32_t");
      line(t + " = " + int_value(a) + ";");
      host.emplace_back(*v, t);
      continue;
    }
    int k = is_local_value(a) ? scope_.slots.at(a.name) : -1;
    if (k == int(j) || k >= args_) {
      // its own slot, or one above the arguments, which the copies leave alone
      if (strict_arg) evaluate_slot(k);
      if (k != int(j)) from[j] = k;
      continue;
    }
    if (strict_arg) push_strict(a);
    else lazy(a);
    from[j] = depth_ - 1;
  }
  for (size_t j = 0; j < from.size(); ++j)
    if (from[j] >= 0) line(slot(int(j)) + " = " + slot(from[j]) + ";");
  for (const auto &[variable, value] : host) line(variable + " = " + value + ";");
  line("asp = fp + " + std::to_string(4 * from.size()) + "u;");
  line("goto top;");
  depth_ = d0;
}

// A call of a known head with args: its value in A0 (strict_value: in
// head normal form) or, in tail position, the function's value.
void BodyEmitter::call(const Head &h, const std::vector<const Expr *> &args, bool strict_value, bool tail,
                       const Expr &at_expr) {
  tail = tail && strict_value;
  int d0 = depth_;
  if (strict_value && !h.primitive.empty() && h.saturated(args.size()) && primitive(h, args, tail)) return;
  switch (h.kind) {
    case HeadKind::Fn:
    case HeadKind::Local: {
      Fn f = program_.fn(h.index);
      size_t c = h.prefix;
      if (f.caf && c == 0 && args.empty()) {
        line("A0 = caf_node(caf_" + f.cname + ", " + node_symbol(f) + ");");
        if (strict_value) evaluate_result(tail, d0);
        return;
      }
      size_t total = c + args.size();
      size_t taken = std::min(total, size_t(f.arity)) - c;
      if (f.body == BodyKind::RecordBuilder && total == size_t(f.arity) &&
          (strict_value || strict_fields_ready(f.record, args))) {
        record_of_fields(f.record, args, tail);
        return;
      }
      if (total == size_t(f.arity) && strict_value && unboxed_callee(h, args.size())) {
        std::string r = unboxed_call(h, args, false);  // the prefix too
        if (f.unboxed == Unboxed::Int && root_result(tail)) int_result(r);
        else line("A0 = " + std::string(f.unboxed == Unboxed::Int ? "box_int(" : "make_bool(") + r + ");");
        finish(tail);
        return;
      }
      push_prefix(h, at_expr.loc);
      if (total == size_t(f.arity) && strict_value && tail && h.index == fn_) {
        self_tail_call(h, args, d0);
        return;
      }
      if (total == size_t(f.arity) && strict_value) {
        push_arguments(h, args, taken);
        if (tail) {
          tail_call(h.index, d0);
          return;
        }
        line("sf_" + f.cname + "();");
        depth_ = d0;
        return;
      }
      if (total > size_t(f.arity) && strict_value) {
        // more arguments than the arity: the call's value, then the rest applied
        push_arguments(h, args, taken);
        line("sf_" + f.cname + "();");
        depth_ = d0;
        apply_rest(args, taken, tail);
        return;
      }
      if (total >= size_t(f.arity)) {
        // a closure over the slots of its arguments
        std::vector<int> slots;
        for (int i = d0; i < depth_; ++i) slots.push_back(i);
        for (size_t i = 0; i < taken; ++i) slots.push_back(lazy_slot(*args[i]));
        line("A0 = " + slots_node(node_symbol(f), slots, 3) + ";");
        cut(d0);
        lazy_applications(args, taken);
        return;
      }
      for (const Expr *a : args) lazy(*a);
      std::string list;
      for (int i = d0; i < depth_; ++i) list += (i > d0 ? ", " : "") + aslot(i);
      if (depth_ == d0) line("A0 = static_node(" + descriptor_symbol(f) + ");");
      else line("A0 = make_constructor(" + descriptor_symbol(f) + ", {" + list + "});");
      cut(d0);
      finish(tail);
      return;
    }
    case HeadKind::Library: {
      if (strict_value && array_member_call(h, args, tail)) return;
      const LibraryFn &lib = h.library;
      std::string node = export_symbol(lib.module, "n", lib.export_name);
      std::string desc = export_symbol(lib.module, "d", lib.export_name);
      size_t taken = std::min(args.size(), size_t(lib.arity));
      push_prefix(h, h.at);
      for (size_t i = 0; i < taken; ++i) lazy(*args[i]);
      std::string list;
      for (int i = d0; i < depth_; ++i) list += (i > d0 ? ", " : "") + aslot(i);
      if (taken < size_t(lib.arity)) {
        if (depth_ == d0) line("A0 = static_node(" + desc + ");");
        else line("A0 = make_constructor(" + desc + ", {" + list + "});");
        cut(d0);
        finish(tail);
        return;
      }
      line("A0 = " + frame_node(node, d0, 3) + ";");
      cut(d0);
      if (!strict_value) {
        lazy_applications(args, taken);
        return;
      }
      evaluate_result(tail && args.size() == taken, d0);
      if (args.size() > taken) apply_rest(args, taken, tail);
      return;
    }
    case HeadKind::Constructor: {
      const ConInfo &con = program_.con(h.index);
      if (args.size() > size_t(con.arity)) unsupported(at_expr.loc, "a constructor applied to too many arguments");
      if (h.index <= 1) {
        line(std::string("A0 = make_bool(") + (h.index == 1 ? "true" : "false") + ");");
        finish(tail);
        return;
      }
      if (args.size() < size_t(con.arity)) {
        for (const Expr *a : args) lazy(*a);
        std::string desc = con.builder >= 0 ? descriptor_symbol(program_.fn(con.builder)) : con.descriptor;
        std::string list;
        for (int i = d0; i < depth_; ++i) list += (i > d0 ? ", " : "") + aslot(i);
        if (depth_ == d0) line("A0 = static_node(" + desc + ");");
        else line("A0 = make_constructor(" + desc + ", {" + list + "});");
        cut(d0);
        finish(tail);
        return;
      }
      if (con.arity == 0) {
        line(h.index == 2 ? "A0 = nil_node();" : "A0 = static_node(" + con.descriptor + ");");
        finish(tail);
        return;
      }
      bool build_now = con.builder < 0 || strict_value;
      std::string desc = h.index == 3 ? "_Cons" : con.descriptor;
      if (!build_now || con.arity <= 2) {
        // a node over the slots of its fields: a variable's own slot, or the value pushed
        std::vector<int> slots;
        for (size_t i = 0; i < args.size(); ++i) {
          const Expr &a = *args[i];
          bool evaluate = build_now && con.strict[i];
          if (evaluate && is_local_value(a)) {
            int s = scope_.slots.at(a.name);
            evaluate_slot(s);
            slots.push_back(s);
          } else if (evaluate) {
            push_strict(a);
            slots.push_back(depth_ - 1);
          } else {
            slots.push_back(lazy_slot(a));
          }
        }
        std::string node = slots_node("hnf_word(" + desc + ", " + std::to_string(con.arity) + ")", slots, 0);
        if (!build_now) line("A0 = " + slots_node("n_" + program_.fn(con.builder).cname, slots, 3) + ";");
        else if (root_result(tail)) constructor_result(desc, slots, node);
        else line("A0 = " + node + ";");
        cut(d0);
        finish(tail);
        return;
      }
      for (size_t i = 0; i < args.size(); ++i) {
        if (con.strict[i]) push_strict(*args[i]);
        else lazy(*args[i]);
      }
      std::string list;
      for (int i = d0; i < depth_; ++i) list += (i > d0 ? ", " : "") + aslot(i);
      line("A0 = make_constructor(" + con.descriptor + ", {" + list + "});");
      cut(d0);
      finish(tail);
      return;
    }
    case HeadKind::Value: {
      // an unknown function value: evaluated, then applied
      if (args.empty()) {
        if (is_local_value(at_expr)) {
          int s = scope_.slots[at_expr.name];
          if (!strict_value) {
            line("A0 = " + slot(s) + ";");
            return;
          }
          if (tail) {
            tail_eval_slot(s);
            return;
          }
          line("A0 = " + evaluated_slot(s) + ";");
          return;
        }
        unsupported(at_expr.loc, "this expression");
      }
      if (!strict_value) {
        lazy(*at_expr.args[0]);  // not reached for a plain head: lazy() builds applications itself
        return;
      }
      const Expr &head = *call_of(at_expr).head;
      strict(head, false);
      apply_rest(args, 0, tail);
      return;
    }
    case HeadKind::Dictionary:
      member_from_dictionary(h, args, strict_value, tail);
      return;
  }
}

// Arithmetic and comparisons of Int, Char and Bool, inline.
bool BodyEmitter::primitive(const Head &h, const std::vector<const Expr *> &args, bool tail) {
  const std::string &op = h.primitive;
  if (is_int_operation(op)) {
    std::string v = primitive_int(op, args);
    if (root_result(tail)) int_result(v);
    else line("A0 = box_int(" + v + ");");
    finish(tail);
    return true;
  }
  std::string b = primitive_bool(op, args);
  line("A0 = make_bool(" + b + ");");
  finish(tail);
  return true;
}

std::string BodyEmitter::primitive_int(const std::string &op, const std::vector<const Expr *> &args) {
  std::string t = temp("int32_t");
  std::string a = int_value(*args[0]);
  if (op == "~+i") {
    line(t + " = int32_t(0u - uint32_t(" + a + "));");
    return t;
  }
  std::string x = temp("int32_t");
  line(x + " = " + a + ";");
  std::string b = int_value(*args[1]);
  if (op == "rem" || op == "/+i") {
    line(t + " = " + (op == "rem" ? "int_rem(" : "int_quotient(") + x + ", " + b + ");");
    return t;
  }
  const char *sym = op == "++i" ? "+" : op == "-+i" ? "-" : "*";
  line(t + " = int32_t(uint32_t(" + x + ") " + sym + " uint32_t(" + b + "));");
  return t;
}

std::string BodyEmitter::primitive_bool(const std::string &op, const std::vector<const Expr *> &args) {
  std::string t = temp("bool");
  if (op == "not") {
    std::string a = bool_value(*args[0]);
    line(t + " = !(" + a + ");");
    return t;
  }
  if (op == "&&" || op == "||") {
    std::string a = bool_value(*args[0]);
    line(t + " = " + a + ";");
    line(op == "&&" ? "if (" + t + ") {" : "if (!" + t + ") {");
    int d = depth_;
    Scope before = scope_;  // b is evaluated on one path only
    std::string b = bool_value(*args[1]);
    line("  " + t + " = " + b + ";");
    if (depth_ != d) cut(d);
    line("}");
    scope_ = before;
    return t;
  }
  std::string x = temp("int32_t");
  std::string a = op == "==+b" ? bool_value(*args[0]) : int_value(*args[0]);
  line(x + " = " + a + ";");
  std::string b = op == "==+b" ? bool_value(*args[1]) : int_value(*args[1]);
  std::string kind = op.substr(0, op.find('+') == std::string::npos ? op.size() - 1 : op.find('+'));
  if (op.find('+') == std::string::npos) kind = op.substr(0, op.size() - 1);  // the Basics forms: "/=i"
  std::string cmp = kind == "==" ? "==" : kind == "<" ? "<" : kind == "/=" ? "!=" : kind == ">" ? ">" : kind == "<=" ? "<=" : ">=";
  line(t + " = " + x + " " + cmp + " int32_t(" + b + ");");
  return t;
}

std::string BodyEmitter::int_value(const Expr &e) {
  if (const std::string *v = int_variable(e)) return *v;
  if (std::string v; unboxed_field(e, false, v)) return v;
  if (e.kind == ExprKind::Lit && e.lit.kind == LitKind::Int) return "int32_t(" + std::to_string(e.lit.int_value) + ")";
  if (e.kind == ExprKind::Lit && e.lit.kind == LitKind::Char) return std::to_string(e.lit.int_value);
  if (std::string v; array_int_value(e, v)) return v;
  if (e.kind == ExprKind::App || e.kind == ExprKind::BinOp || e.kind == ExprKind::Negate) {
    Call c = call_of(e);
    Head h = head_of(*c.head);
    if (is_int_operation(h.primitive) && h.saturated(c.args.size())) return primitive_int(h.primitive, c.args);
    const Fn *f = unboxed_callee(h, c.args.size());
    if (f && f->unboxed == Unboxed::Int) return unboxed_call(h, c.args, false);
  }
  if (is_local_value(e)) {
    // read once on a path, kept in a host variable from then on
    auto known = scope_.int_values.find(e.name);
    if (known != scope_.int_values.end()) return known->second;
    std::string v = hoisted("int32_t");
    line(v + " = sword(" + evaluated_slot(scope_.slots.at(e.name)) + " + 4);");
    scope_.int_values[e.name] = v;
    return v;
  }
  int d = depth_;
  strict(e, false);
  std::string t = temp("int32_t");
  line(t + " = sword(A0 + 4);");
  if (depth_ != d) cut(d);
  return t;
}

std::string BodyEmitter::bool_value(const Expr &e) {
  if (e.kind == ExprKind::Var && e.ref == Ref::Constructor && (e.name == "True" || e.name == "False") &&
      is_builtin(e.module))
    return e.name == "True" ? "true" : "false";
  if (e.kind == ExprKind::Var && e.ref == Ref::Global && e.module == "Basics" && e.name == "otherwise") return "true";
  if (std::string v; unboxed_field(e, true, v)) return v;
  if (e.kind == ExprKind::App || e.kind == ExprKind::BinOp) {
    Call c = call_of(e);
    Head h = head_of(*c.head);
    if (!h.primitive.empty() && h.saturated(c.args.size()) && !is_int_operation(h.primitive))
      return primitive_bool(h.primitive, c.args);
    const Fn *f = unboxed_callee(h, c.args.size());
    if (f && f->unboxed == Unboxed::Bool) return unboxed_call(h, c.args, false);
  }
  int d = depth_;
  strict(e, false);
  std::string t = temp("bool");
  line(t + " = bool_value(A0);");
  if (depth_ != d) cut(d);
  return t;
}

// The value of e in head normal form in A0; in tail position the value of
// the function, with the frame gone.
void BodyEmitter::strict(const Expr &e, bool tail) {
  int d0 = depth_;
  if (tail && result_ != Unboxed::None && e.kind != ExprKind::If && e.kind != ExprKind::Case &&
      e.kind != ExprKind::Let) {
    unboxed_return(e);
    return;
  }
  if (const std::string *v = int_variable(e)) {
    line("A0 = box_int(" + *v + ");");
    finish(tail);
    return;
  }
  switch (e.kind) {
    case ExprKind::Lit:
      switch (e.lit.kind) {
        case LitKind::Int: line("A0 = box_int(" + std::to_string(e.lit.int_value) + ");"); break;
        case LitKind::Char: line("A0 = make_char(" + std::to_string(e.lit.int_value) + ");"); break;
        case LitKind::Real: {
          char buf[64];
          snprintf(buf, sizeof buf, "%.17g", e.lit.real_value);
          line(std::string("A0 = make_real(") + buf + ");");
          break;
        }
        case LitKind::String: string_literal(e.lit.text); break;
      }
      finish(tail);
      return;
    case ExprKind::Var:
    case ExprKind::App:
    case ExprKind::BinOp:
    case ExprKind::Negate:
    case ExprKind::LeftSection: {
      Call c = call_of(e);
      if (c.head->kind == ExprKind::Var && is_local_value(*c.head) && !c.args.empty()) {
        int s = scope_.slots[c.head->name];
        line("A0 = " + evaluated_slot(s) + ";");
        apply_rest(c.args, 0, tail);
        return;
      }
      if (c.head->kind != ExprKind::Var && c.head->kind != ExprKind::BinOp && c.head->kind != ExprKind::LeftSection &&
          c.head->kind != ExprKind::Negate) {
        strict(*c.head, false);
        apply_rest(c.args, 0, tail);
        return;
      }
      call(head_of(*c.head), c.args, true, tail, *c.head);
      if (!tail && depth_ != d0) cut(d0);
      return;
    }
    case ExprKind::RightSection:
      section_value(e);
      finish(tail);
      return;
    case ExprKind::FieldSelect:
      field_select(e, tail);
      return;
    case ExprKind::RecordBuild:
      record_build(e, tail);
      return;
    case ExprKind::RecordUpdate:
      record_update(e, tail);
      return;
    case ExprKind::If: {
      // each branch starts from the frame and the names as they are here
      std::string c = bool_value(*e.args[0]);
      Scope saved = scope_;
      int d = depth_;
      line("if (" + c + ") {");
      ++indent_;
      strict(*e.args[1], tail);
      --indent_;
      scope_ = saved;
      depth_ = d;
      line("} else {");
      ++indent_;
      strict(*e.args[2], tail);
      --indent_;
      line("}");
      scope_ = saved;
      depth_ = d;
      return;
    }
    case ExprKind::Case: {
      if (!tail) {
        lazy_then_eval(e, false);
        return;
      }
      lazy(*e.args[0]);
      int s = depth_ - 1;
      for (const Alt &a : e.alts) {
        Scope saved = scope_;
        int d = depth_;
        std::string fail = label();
        at(a.loc);
        line("{");
        ++indent_;
        match(*a.pattern, s, fail);
        rhs(a.rhs, fail);
        --indent_;
        line("}");
        scope_ = saved;
        land(fail, d);
      }
      match_error();
      return;
    }
    case ExprKind::Let: {
      Scope saved = scope_;
      let(e.decls);
      strict(*e.args[0], tail);
      scope_ = saved;
      if (!tail) cut(d0);
      return;
    }
    case ExprKind::Lambda:
      lambda_value(e);
      finish(tail);
      return;
    case ExprKind::Tuple: {
      for (const ExprPtr &a : e.args) lazy(*a);
      std::string list;
      for (int i = d0; i < depth_; ++i) list += (i > d0 ? ", " : "") + aslot(i);
      if (root_result(tail) && e.args.size() == 2) constructor_result("_Tuple", {d0, d0 + 1}, "make_constructor(_Tuple, {" + list + "})");
      else line("A0 = make_constructor(_Tuple, {" + list + "});");
      cut(d0);
      finish(tail);
      return;
    }
    case ExprKind::List:
      list_literal(e);
      finish(tail);
      return;
    case ExprKind::Range:
      range(e, tail);
      return;
    case ExprKind::Comprehension:
      if (!tail) {
        lazy_then_eval(e, false);
        return;
      }
      comprehension(e, tail);
      return;
    case ExprKind::ArraySelect:
      array_select(e, tail);
      return;
    case ExprKind::Array:
      array_literal(e);
      finish(tail);
      return;
    default:
      unsupported(e.loc, "records, arrays and field selection");
  }
}

// The value in A0 applied to args[from…], lazily: an AP closure each.
void BodyEmitter::lazy_applications(const std::vector<const Expr *> &args, size_t from) {
  if (from == args.size()) return;
  int d0 = depth_;
  push_result();
  for (size_t i = from; i < args.size(); ++i) {
    lazy(*args[i]);
    line("A0 = make_application(" + aslot(depth_ - 2) + ", " + aslot(depth_ - 1) + ");");
    cut(depth_ - 2);
    push_result();
  }
  line("A0 = " + slot(depth_ - 1) + ";");
  cut(d0);
}

void BodyEmitter::lazy_then_eval(const Expr &e, bool tail) {
  int d0 = depth_;
  lazy(e);
  evaluate_pushed(tail, d0);
}

// Pushes the value of e, unevaluated: a closure for a call, a node for a
// constructor, a partial application, a literal.
void BodyEmitter::lazy(const Expr &e) {
  int d0 = depth_;
  switch (e.kind) {
    case ExprKind::Lit:
      if (e.lit.kind == LitKind::Int && e.lit.int_value >= 0 && e.lit.int_value <= 32) {
        push_node("box_int(" + std::to_string(e.lit.int_value) + ")");
        return;
      }
      strict(e, false);
      break;
    case ExprKind::Var:
      if (is_local_value(e)) {
        push_slot(scope_.slots[e.name]);
        return;
      }
      if (int_variable(e)) {
        push_local(e.name, e.loc);
        return;
      }
      call(head_of(e), {}, false, false, e);
      break;
    case ExprKind::App:
    case ExprKind::BinOp:
    case ExprKind::LeftSection:
    case ExprKind::Negate: {
      if (eager_int_operation(e)) {
        Call c = call_of(e);
        std::string v = primitive_int(head_of(*c.head).primitive, c.args);
        push_node("box_int(" + v + ")");
        return;
      }
      Call c = call_of(e);
      bool known = (c.head->kind == ExprKind::Var && !is_local_value(*c.head)) || c.head->kind == ExprKind::BinOp ||
                   c.head->kind == ExprKind::LeftSection || c.head->kind == ExprKind::Negate;
      if (known) {
        call(head_of(*c.head), c.args, false, false, *c.head);
      } else {
        // an unknown function: applications of AP, one per argument
        lazy(*c.head);
        for (const Expr *a : c.args) {
          lazy(*a);
          line("A0 = make_application(" + aslot(depth_ - 2) + ", " + aslot(depth_ - 1) + ");");
          cut(depth_ - 2);
          push_result();
        }
        return;
      }
      break;
    }
    case ExprKind::FieldSelect:
    case ExprKind::RecordBuild:
      lazy_record(e);
      return;
    case ExprKind::Tuple:
    case ExprKind::List:
    case ExprKind::Lambda:
    case ExprKind::RightSection:
      strict(e, false);
      break;
    default:
      thunk(e);
      break;
  }
  if (depth_ != d0) cut(d0);
  push_result();
}

// Lifts a function of `arity` lazy arguments out of e, over the variables it
// uses, and pushes those variables; d0 receives the depth before them.
Fn BodyEmitter::lift_capturing(const Expr &e, const char *prefix, BodyKind body, int arity, int &d0) {
  Fn f;
  f.cname = program_.new_name(prefix);
  f.rule = self_.rule;
  f.module = self_.module;
  f.body = body;
  f.expr = &e;
  f.arity = arity;
  f.strict.assign(size_t(arity), false);
  std::set<std::string> free;
  free_in_expr(program_.evidence(), e, free);
  int fn = lift(std::move(f), free, e.loc);
  d0 = depth_;
  Fn lifted = program_.fn(fn);
  push_captured(lifted);
  return lifted;
}

std::string BodyEmitter::frame_node(const std::string &w0, int first, int min_words) const {
  return "build_from_frame(" + w0 + ", fp, " + std::to_string(first) + ", " + std::to_string(depth_ - first) + ", " +
         std::to_string(min_words) + ")";
}

std::string BodyEmitter::slots_node(const std::string &w0, const std::vector<int> &slots, int min_words) const {
  std::string list;
  for (size_t i = 0; i < slots.size(); ++i) list += (i ? ", " : "") + std::to_string(slots[i]);
  return "build_from_slots(" + w0 + ", fp, {" + list + "}, " + std::to_string(min_words) + ")";
}

int BodyEmitter::lazy_slot(const Expr &e) {
  if (is_local_value(e)) return scope_.slots.at(e.name);
  lazy(e);
  return depth_ - 1;
}

// The slots from depth d0 to the top, as the argument list of a builder.
std::string BodyEmitter::slots_from(int d0) const {
  std::string list;
  for (int i = d0; i < depth_; ++i) list += (i > d0 ? ", " : "") + aslot(i);
  return list;
}

// A closure of a function lifted out of e, over the variables it uses.
void BodyEmitter::thunk(const Expr &e) {
  int d0;
  Fn lifted = lift_capturing(e, "thunk", BodyKind::Thunk, 0, d0);
  line("A0 = " + frame_node("n_" + lifted.cname, d0, 3) + ";");
  cut(d0);
}

// A function value lifted out of e: a partial application of it to what it
// captures (its static node when it captures nothing).
void BodyEmitter::function_value(const Expr &e, const char *prefix, BodyKind body, int arity) {
  int d0;
  Fn lifted = lift_capturing(e, prefix, body, arity, d0);
  if (d0 == depth_) line("A0 = static_node(d_" + lifted.cname + ");");
  else line("A0 = make_constructor(d_" + lifted.cname + ", {" + slots_from(d0) + "});");
  cut(d0);
}

// A lambda: a partial application of its lifted function to what it captures.
void BodyEmitter::lambda_value(const Expr &e) { function_value(e, "lambda", BodyKind::Lambda, int(e.pats.size())); }

// (op y): a function of one more argument x, op x y.
void BodyEmitter::section_value(const Expr &e) { function_value(e, "section", BodyKind::Section, 1); }

void BodyEmitter::list_literal(const Expr &e) {
  int d0 = depth_;
  for (const ExprPtr &a : e.args) lazy(*a);
  line("push_a(nil_node());");
  ++depth_;
  for (size_t i = e.args.size(); i-- > 0;) {
    line("A0 = make_cons(" + aslot(d0 + int(i)) + ", " + aslot(depth_ - 1) + ");");
    push_result();
  }
  line("A0 = " + slot(depth_ - 1) + ";");
  cut(d0);
}

// [a ..], [a .. b], [a, b ..], [a, b .. c] of Int or Char.
void BodyEmitter::range(const Expr &e, bool tail) {
  int d0 = depth_;
  int r = program_.range_fn();
  push_strict(*e.args[0]);
  if (e.has_then) {
    push_strict(*e.args[1]);
    line("A0 = box_int(sword(" + slot(d0 + 1) + " + 4) - sword(" + slot(d0) + " + 4));");
    line(slot(d0 + 1) + " = A0;");
  } else {
    line("push_a(box_int(1));");
    ++depth_;
  }
  if (e.has_to) {
    push_strict(*e.args.back());
    line("push_a(box_int(1));");
  } else {
    push_slot(d0);
    line("push_a(box_int(0));");
  }
  ++depth_;
  if (tail) {
    tail_call(r, d0);
    return;
  }
  line("sf_" + program_.fn(r).cname + "();");
  depth_ = d0;
}

// ---------------------------------------------------------------- comprehensions
//
// [e | quals] ++ rest, with rest a variable:
//   [e | ] ++ rest            = e : rest
//   [e | b, Q] ++ rest        = if b then [e | Q] ++ rest else rest
//   [e | let ds, Q] ++ rest   = let ds in [e | Q] ++ rest
//   [e | p <- xs, Q] ++ rest  = h xs where h [] = rest
//                                          h (p : us) = [e | Q] ++ h us
//                                          h (_ : us) = h us

void BodyEmitter::comprehension(const Expr &e, bool) {
  line("push_a(nil_node());");
  ++depth_;
  std::string rest = "\\rest" + std::to_string(temps_++);
  scope_.slots[rest] = depth_ - 1;
  comp(e, 0, rest);
}

void BodyEmitter::comp(const Expr &c, size_t q, const std::string &rest) {
  if (q == c.quals.size()) {
    lazy(*c.args[0]);
    push_slot(scope_.slots[rest]);
    constructor_result("_Cons", {depth_ - 2, depth_ - 1}, frame_node("hnf_word(_Cons, 2)", depth_ - 2, 0));
    finish(true);
    return;
  }
  const Qualifier &qual = c.quals[q];
  if (qual.kind == QualKind::Guard) {
    std::string b = bool_value(*qual.expr);
    line("if (!(" + b + ")) {");
    tail_eval_slot(scope_.slots[rest]);
    line("}");
    comp(c, q + 1, rest);
    return;
  }
  if (qual.kind == QualKind::Let) {
    let(qual.decls);
    comp(c, q + 1, rest);
    return;
  }
  Fn f;
  f.cname = program_.new_name("generator");
  f.rule = self_.rule;
  f.module = self_.module;
  f.body = BodyKind::Generator;
  f.expr = &c;
  f.qual = q;
  f.rest = rest;
  f.arity = 1;
  f.strict = {true};
  std::set<std::string> free;
  free_in_comprehension(program_.evidence(), c, q + 1, qual.pattern.get(), free);
  free.insert(rest);
  int fn = lift(std::move(f), free, qual.loc);
  Fn lifted = program_.fn(fn);
  int d0 = depth_;
  push_captured(lifted);
  push_strict(*qual.expr);
  tail_call(fn, d0);
}

void BodyEmitter::generator_body(const Fn &f) {
  const Qualifier &qual = f.expr->quals[f.qual];
  int list = f.arity - 1;
  int captured = int(f.captured.size());
  line("if (word(" + slot(list) + ") == hnf_word(_Nil, 0)) {");
  tail_eval_slot(scope_.slots[f.rest]);
  line("}");
  line("push_a(constructor_arg(" + slot(list) + ", 2, 1));");
  line("push_a(constructor_arg(" + slot(list) + ", 2, 2));");
  depth_ += 2;
  int head = depth_ - 2, tail = depth_ - 1;
  std::string skip = label();
  line("{");
  Scope saved = scope_;
  match(*qual.pattern, head, skip);
  // the rest of the list: this loop over the tail
  for (int i = 0; i < captured; ++i) push_slot(i);
  push_slot(tail);
  std::string args;
  for (int i = depth_ - captured - 1; i < depth_; ++i) args += (i > depth_ - captured - 1 ? ", " : "") + aslot(i);
  line("A0 = make_closure(n_" + f.cname + ", {" + args + "});");
  cut(depth_ - captured - 1);
  push_result();
  std::string rest = "\\rest" + std::to_string(temps_++);
  scope_.slots[rest] = depth_ - 1;
  comp(*f.expr, f.qual + 1, rest);
  line("}");
  line(skip + ":;");
  scope_ = saved;
  cut(tail + 1);
  int d0 = depth_;
  for (int i = 0; i < captured; ++i) push_slot(i);
  evaluate_slot(tail);
  push_slot(tail);
  tail_call(fn_, d0);
}

}  // namespace tirelc::codegen
