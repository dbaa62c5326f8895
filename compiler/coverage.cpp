/*
 * Warns when the equations of a function, the alternatives of a `case` or the patterns of a lambda
 * leave some value unmatched. decl, rhs and expr call one another to walk the syntax tree, and
 * shape turns the patterns they meet into rows. missing then works through the rows column by
 * column, asking signature which constructors a type has. A clause whose guards can all fail adds
 * no row, since it may match and still fall through. The tree is only read; the results are
 * warnings in the shared Diagnostics.
 */
#include "compiler/coverage.h"

namespace tirelc {

namespace {

// A pattern as the check sees it: a wildcard, or a constructor (a
// literal is a constructor of a type that never runs out of them) with
// its argument patterns.
struct Shape {
  // While this is true, key and args stay empty. missing relies on the reverse as well: a shape
  // that is not a wildcard has a key that is not empty.
  bool wildcard = true;
  std::string key;  // "M.C", "_system.:", "(,,)", "lit:…"
  std::vector<Shape> args;
};

using Row = std::vector<Shape>;

class Coverage {
 public:
  Coverage(LoadedModule &m, ModuleSet &modules, Diagnostics &diags) : m_(m), modules_(modules), diags_(diags) {}

  // decl does not descend into members, so they are visited here; local declarations are reached
  // through rhs and expr.
  void run() {
    for (DeclPtr &d : m_.ast.decls) {
      decl(*d);
      for (DeclPtr &member : d->members) decl(*member);
    }
  }

 private:
  // ---- patterns to shapes

  Shape shape(const Pattern &p) {
    Shape s;
    switch (p.kind) {
      case PatKind::Var:
      case PatKind::Wildcard:
        return s;
      case PatKind::As:
        // Binding a name to the whole value does not change what is matched, so only the inner
        // pattern counts.
        return shape(*p.args[0]);
      case PatKind::Lit: {
        s.wildcard = false;
        s.key = "lit:" + std::to_string(int(p.lit.kind)) + ":" + std::to_string(p.lit.int_value) + ":" +
                std::to_string(p.lit.real_value) + ":" + p.lit.text;
        return s;
      }
      case PatKind::Con:
        s.wildcard = false;
        s.key = p.module + "." + p.name;
        for (const PatPtr &a : p.args) s.args.push_back(shape(*a));
        return s;
      case PatKind::Tuple:
        s.wildcard = false;
        // Three components give `(,,)`, from which signature gets the arity back as the key's
        // length less one, 4 - 1 = 3.
        s.key = "(" + std::string(p.args.size() - 1, ',') + ")";
        for (const PatPtr &a : p.args) s.args.push_back(shape(*a));
        return s;
      case PatKind::List: {
        Shape list;
        list.wildcard = false;
        list.key = "_system.[]";
        // Built from the last element backwards, so `[a, b]` becomes a : (b : []) and shares its
        // keys with patterns written with `:`.
        for (auto it = p.args.rbegin(); it != p.args.rend(); ++it) {
          Shape cons;
          cons.wildcard = false;
          cons.key = "_system.:";
          cons.args = {shape(**it), list};
          list = cons;
        }
        return list;
      }
      case PatKind::Record: {
        s.wildcard = false;
        s.key = p.module + "." + p.name;
        const Constructor *c = constructor(p.module, p.name);
        // Without the field list the arguments cannot be laid out in columns, so the pattern
        // counts as matching everything, which errs towards no warning.
        if (!c) return Shape{};
        // Arguments follow the declared order of the fields, not the order in the pattern, so that
        // columns line up between rows. A field the pattern leaves out stays a wildcard.
        for (const Field &f : c->fields) {
          Shape field;
          for (const FieldPattern &fp : p.fields)
            if (fp.field == f.name) field = shape(*fp.pattern);
          s.args.push_back(field);
        }
        return s;
      }
    }
    return s;
  }

  const Constructor *constructor(const std::string &module, const std::string &name) {
    LoadedModule *lm = modules_.find(module);
    if (!lm) return nullptr;
    auto it = lm->declared.values.find(name);
    return it == lm->declared.values.end() ? nullptr : it->second.constructor;
  }

  // Every constructor of the type that key belongs to, with its arity;
  // empty when they cannot all be listed (literals).
  std::vector<std::pair<std::string, size_t>> signature(const std::string &key) {
    if (key == "_system.:" || key == "_system.[]") return {{"_system.[]", 0}, {"_system.:", 2}};
    if (key == "_system.True" || key == "_system.False") return {{"_system.True", 0}, {"_system.False", 0}};
    if (key[0] == '(') return {{key, key.size() - 1}};
    if (key.compare(0, 4, "lit:") == 0) return {};
    size_t dot = key.find('.');
    LoadedModule *lm = modules_.find(key.substr(0, dot));
    if (!lm) return {};
    auto it = lm->declared.values.find(key.substr(dot + 1));
    if (it == lm->declared.values.end() || !it->second.decl) return {};
    std::vector<std::pair<std::string, size_t>> out;
    // missing compares these keys with those made by shape, so lm->name must be spelt as the
    // patterns' module is.
    for (const Constructor &c : it->second.decl->constructors) out.push_back({lm->name + "." + c.name, c.fields.size()});
    return out;
  }

  // ---- the check: is some value matched by no row?

  bool missing(const std::vector<Row> &rows, size_t width, int depth = 0) {
    if (rows.empty()) return true;
    // A row that is left when no columns remain has matched everything. Past 64 levels the search
    // gives up and reports no gap.
    if (width == 0 || depth > 64) return false;
    // The first constructor found in the column tells which type it has; the key stays empty if
    // the column holds only wildcards.
    std::string head_key;
    for (const Row &r : rows)
      if (!r[0].wildcard) {
        head_key = r[0].key;
        break;
      }
    if (!head_key.empty()) {
      std::vector<std::pair<std::string, size_t>> all = signature(head_key);
      bool complete = !all.empty();
      for (const auto &[key, arity] : all) {
        bool seen = false;
        for (const Row &r : rows) seen = seen || (!r[0].wildcard && r[0].key == key);
        complete = complete && seen;
      }
      if (complete) {
        // With every constructor present, a gap must lie under one of them. Its arguments replace
        // the first column, so the width becomes arity + width - 1.
        for (const auto &[key, arity] : all)
          if (missing(specialize(rows, key, arity), arity + width - 1, depth + 1)) return true;
        return false;
      }
    }
    // Some constructor or literal does not occur in the column, or none does, and a value built
    // with it can be matched only by rows that start with a wildcard. The equations `f 0` and `f
    // n` leave the row of `n` with width 0, so nothing is missing.
    std::vector<Row> rest;
    for (const Row &r : rows)
      if (r[0].wildcard) rest.push_back(Row(r.begin() + 1, r.end()));
    return missing(rest, width - 1, depth + 1);
  }

  static std::vector<Row> specialize(const std::vector<Row> &rows, const std::string &key, size_t arity) {
    std::vector<Row> out;
    for (const Row &r : rows) {
      if (!r[0].wildcard && r[0].key != key) continue;
      // A wildcard matches whatever the arguments are, so it expands to arity wildcards.
      Row row = r[0].wildcard ? Row(arity) : r[0].args;
      row.resize(arity);
      row.insert(row.end(), r.begin() + 1, r.end());
      out.push_back(std::move(row));
    }
    return out;
  }

  // ---- where patterns are matched

  // An equation or alternative that matches whenever its patterns do: no
  // guard, or a last guard that is `otherwise` or True.
  static bool cannot_fall_through(const Rhs &r) {
    // Only the last branch matters, because earlier guards that fail lead on to it. There must be
    // at least one branch.
    const GuardedExpr &last = r.branches.back();
    if (!last.guard) return true;
    const Expr &g = *last.guard;
    return g.kind == ExprKind::Var && (g.name == "otherwise" || (g.name == "True" && g.ref == Ref::Constructor));
  }

  void decl(Decl &d) {
    if (d.kind == DeclKind::Function && !d.equations.empty() && !d.equations[0].args.empty()) {
      std::vector<Row> rows;
      for (Equation &eq : d.equations) {
        if (!cannot_fall_through(eq.rhs)) continue;
        Row row;
        for (PatPtr &p : eq.args) row.push_back(shape(*p));
        rows.push_back(std::move(row));
      }
      // The first equation sets the width for all of them. If every equation can fall through,
      // rows is empty and the warning is given.
      if (missing(rows, d.equations[0].args.size()))
        diags_.warning(d.loc, "the patterns of `" + d.names[0] + "` do not cover every case");
    }
    for (Equation &eq : d.equations) rhs(eq.rhs);
    if (d.kind == DeclKind::PatternBinding) rhs(d.rhs);
  }

  void rhs(Rhs &r) {
    for (DeclPtr &d : r.where) decl(*d);
    for (GuardedExpr &g : r.branches) {
      if (g.guard) expr(*g.guard);
      expr(*g.body);
    }
  }

  void expr(Expr &e) {
    if (e.kind == ExprKind::Case) {
      std::vector<Row> rows;
      for (Alt &a : e.alts)
        if (cannot_fall_through(a.rhs)) rows.push_back({shape(*a.pattern)});
      if (missing(rows, 1)) diags_.warning(e.loc, "the alternatives of this `case` do not cover every case");
    }
    if (e.kind == ExprKind::Lambda) {
      Row row;
      for (PatPtr &p : e.pats) row.push_back(shape(*p));
      // A lambda has a single row, so `\(x, y)` passes, as a tuple has one constructor, while
      // `\[x]` is warned about.
      if (missing({row}, row.size())) diags_.warning(e.loc, "the patterns of this lambda do not cover every case");
    }
    for (ExprPtr &a : e.args) expr(*a);
    for (DeclPtr &d : e.decls) decl(*d);
    for (Alt &a : e.alts) rhs(a.rhs);
    for (Qualifier &q : e.quals) {
      if (q.expr) expr(*q.expr);
      for (DeclPtr &d : q.decls) decl(*d);
    }
    for (FieldBind &f : e.fields) expr(*f.value);
  }

  LoadedModule &m_;
  ModuleSet &modules_;
  Diagnostics &diags_;
};

}  // namespace

void check_coverage(LoadedModule &m, ModuleSet &modules, Diagnostics &diags) { Coverage(m, modules, diags).run(); }

}  // namespace tirelc
