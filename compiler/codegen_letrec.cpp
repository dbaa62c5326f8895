// The values of a let or where block when one of them refers to a later
// one, or to itself: a group of lazy nodes made before any is evaluated.
// Each value's node is a closure of a function lifted out of its right
// side over the variables it captures.  All of them are allocated first,
// their captured arguments still open, and bound to their names; then
// every argument is set from the slots, which allocates nothing, so that
// each closure sees the others.  The variables of a strict pattern are
// closures that match the pattern when one is demanded first; the
// patterns themselves are matched last, in order, once every node exists.
#include "compiler/codegen_free.h"
#include "compiler/codegen_internal.h"
#include "compiler/export_names.h"

namespace tirelc::codegen {

namespace {

// The right side of a value of a block (a binding without arguments), or
// null for a local function and anything else.
const Rhs *value_rhs(const Decl &d) {
  if (d.kind == DeclKind::Function && d.equations[0].args.empty()) return &d.equations[0].rhs;
  if (d.kind == DeclKind::PatternBinding) return &d.rhs;
  return nullptr;
}

void value_names(const Decl &d, std::vector<std::string> &out) {
  if (d.kind == DeclKind::Function) out.push_back(d.names[0]);
  else pattern_variables(*d.pattern, out);
}

bool is_simple(const Rhs &r) { return r.where.empty() && r.branches.size() == 1 && !r.branches[0].guard; }

}  // namespace

// Whether a value of the block needs one made at or after it: through its
// own right side or the local functions it names.
bool BodyEmitter::refers_forward(const std::vector<DeclPtr> &decls) const {
  std::set<std::string> not_made;
  for (const DeclPtr &d : decls) {
    if (!value_rhs(*d)) continue;
    std::vector<std::string> names;
    value_names(*d, names);
    not_made.insert(names.begin(), names.end());
  }
  for (const DeclPtr &d : decls) {
    const Rhs *r = value_rhs(*d);
    if (!r) continue;
    std::set<std::string> free;
    free_in_rhs(program_.evidence(), *r, free);
    std::set<std::string> needed = free;
    for (const std::string &v : free) {
      if (not_made.count(v)) continue;
      auto fn = scope_.functions.find(v);
      if (fn != scope_.functions.end()) needed.insert(fn->second.captured.begin(), fn->second.captured.end());
    }
    for (const std::string &v : needed)
      if (not_made.count(v)) return true;
    std::vector<std::string> names;
    value_names(*d, names);
    for (const std::string &n : names) not_made.erase(n);
  }
  return false;
}

// A function lifted out of the right side of value d, over what it uses;
// `later` are the values of its block that may not be bound yet.
int BodyEmitter::lift_value(const Decl &d, const Rhs &r, const std::set<std::string> &later) {
  std::vector<std::string> names;
  value_names(d, names);
  Fn f;
  f.cname = program_.new_name("v_" + (names.empty() ? std::string("pattern") : encode_name(names[0])));
  f.rule = self_.rule;
  f.module = self_.module;
  if (is_simple(r)) {
    f.body = BodyKind::Thunk;
    f.expr = r.branches[0].body.get();
  } else if (d.kind == DeclKind::Function) {
    f.decl = &d;  // its one equation, without arguments
  } else {
    unsupported(d.loc, "a pattern binding with guards or where");
  }
  std::set<std::string> free;
  free_in_rhs(program_.evidence(), r, free);
  return lift(std::move(f), free, d.loc, later);
}

// The constructor that a value of a block is, when its node can be the
// cell itself: a saturated constructor of two lazy fields.
bool BodyEmitter::cell_value(const Decl &d, Head &h, Call &c) {
  if (d.kind != DeclKind::Function || !d.equations[0].args.empty() || !is_simple(d.equations[0].rhs)) return false;
  c = call_of(*d.equations[0].rhs.branches[0].body);
  if (!c.head || c.head->ref != Ref::Constructor || c.args.size() != 2) return false;
  h = head_of(*c.head);
  if (h.kind != HeadKind::Constructor || h.arity != int(c.args.size())) return false;
  const ConInfo &con = program_.con(h.index);
  if (con.builder >= 0) return false;
  for (bool s : con.strict)
    if (s) return false;
  return true;
}

void BodyEmitter::let_recursive(const std::vector<DeclPtr> &decls, const std::set<std::string> &values) {
  struct Made {
    int slot, fn;
    Loc loc;
  };
  struct Cell {
    int slot;
    Head head;
    Call call;
  };
  std::vector<Made> made;
  std::vector<Cell> cells;
  std::vector<std::pair<const Pattern *, int>> strict_patterns;
  for (const DeclPtr &d : decls) {
    const Rhs *r = value_rhs(*d);
    if (!r) continue;
    Cell cell;
    if (cell_value(*d, cell.head, cell.call)) {
      // The cell is made now with empty fields and filled last.  The value
      // of the function is written straight into its root (the closure
      // being evaluated, at least as large as a cell of two fields): a
      // recursive value like `xs = x : xs` is then one cell.
      bool root = in_place_result_ == d->names[0];
      if (root) line("if (into_root) A0 = word(fp - 4u); else");
      line(std::string(root ? "  " : "") + "A0 = make_cons(nil_node(), nil_node());");
      push_result();
      cell.slot = depth_ - 1;
      cells.push_back(cell);
      bind_slot(d->names[0], cell.slot);
      continue;
    }
    int fn = lift_value(*d, *r, values);
    const Fn &f = program_.fn(fn);
    line("A0 = make_open_closure(" + node_symbol(f) + ", " + std::to_string(f.captured.size()) + ");");
    push_result();
    int s = depth_ - 1;
    made.push_back({s, fn, d->loc});
    std::string name;
    if (d->kind == DeclKind::Function) name = d->names[0];
    else if (d->pattern->kind == PatKind::Var) name = d->pattern->name;
    if (!name.empty()) {
      bind_slot(name, s);
    } else if (d->pattern->kind == PatKind::Tuple) {
      bind_components(*d->pattern, s);
    } else {
      bind_pattern_variables(*d->pattern, s);
      strict_patterns.push_back({d->pattern.get(), s});
    }
  }
  for (const Made &m : made) {
    const std::vector<std::string> &captured = program_.fn(m.fn).captured;
    for (size_t j = 0; j < captured.size(); ++j) {
      if (auto host = scope_.ints.find(captured[j]); host != scope_.ints.end()) {
        // boxed first: nothing may be read from the frame before an allocation in the same call
        line("A0 = box_int(" + host->second + ");");
        line("close_argument(" + slot(m.slot) + ", " + std::to_string(j) + ", A0);");
        continue;
      }
      auto it = scope_.slots.find(captured[j]);
      if (it == scope_.slots.end())
        unsupported(m.loc, "a value that uses `" + captured[j] + "`, bound by a strict pattern of its own block");
      line("close_argument(" + slot(m.slot) + ", " + std::to_string(j) + ", " + slot(it->second) + ");");
    }
  }
  // every node of the block exists: the cells' fields, built lazily, may
  // refer to any of them
  for (const Cell &c : cells) {
    std::vector<int> fields;
    for (const Expr *a : c.call.args) fields.push_back(lazy_slot(*a));
    const ConInfo &con = program_.con(c.head.index);
    std::string desc = c.head.index == 3 ? "_Cons" : con.descriptor;
    line("word(" + slot(c.slot) + ", 0) = hnf_word(" + desc + ", " + std::to_string(fields.size()) + ");");
    for (size_t i = 0; i < fields.size(); ++i)
      line("word(" + slot(c.slot) + ", " + std::to_string(i + 1) + ") = " + slot(fields[i]) + ";");
  }
  for (const auto &[pattern, s] : strict_patterns) match_binding(*pattern, s);
}

// Each variable of a strict pattern over the value in slot `whole`: a
// closure that matches the pattern and gives the variable's value.
void BodyEmitter::bind_pattern_variables(const Pattern &p, int whole) {
  std::vector<std::string> names;
  pattern_variables(p, names);
  for (const std::string &name : names) {
    Fn f;
    f.cname = program_.new_name("v_" + encode_name(name));
    f.rule = self_.rule;
    f.module = self_.module;
    f.body = BodyKind::PatternVariable;
    f.pattern = &p;
    f.variable = name;
    f.arity = 1;
    f.strict = {true};
    const Fn &lifted = program_.fn(program_.add(std::move(f)));
    line("A0 = make_closure(" + node_symbol(lifted) + ", {" + aslot(whole) + "});");
    push_result();
    bind_slot(name, depth_ - 1);
  }
}

void BodyEmitter::pattern_variable_body(const Fn &f) {
  std::string fail = label();
  line("{");
  match(*f.pattern, 0, fail);
  strict(*program_.synthetic_var(f.variable, f.pattern->loc), true);  // a slot, or a host integer
  line("}");
  line(fail + ":;");
  match_error();
}

}  // namespace tirelc::codegen
