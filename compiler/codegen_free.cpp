// The free local variables of expressions: what a lifted body (a thunk,
// a lambda, a local function, a comprehension's loop) must capture.  A
// class use that takes its member from a dictionary of an enclosing
// binding uses that binding's dictionary variable.
#include "compiler/codegen_free.h"

#include "compiler/codegen_internal.h"

namespace tirelc::codegen {

namespace {

// Walks syntax trees with a stack of the names bound at the current point and adds each local name
// used outside its binding to the caller's set, which is added to and not cleared. The functions
// at the end each start a new walker, two of them with names already on its stack. `bind`, `decls`
// and `quals` only push names, so whoever opens a scope notes the stack's size first and cuts back
// to it afterwards.
class FreeVars {
 public:
  FreeVars(const ClassEvidence &evidence, std::set<std::string> &free) : evidence_(evidence), free_(free) {}

  void expr(const Expr &e) {
    switch (e.kind) {
      case ExprKind::Var:
      case ExprKind::BinOp:
      case ExprKind::LeftSection:
      case ExprKind::RightSection:
        // An operator or section can name a local function too, so its own name is checked here;
        // its operands are reached by the second switch.
        if (e.ref == Ref::Local) use(e.name);
        break;
      default: break;
    }
    if (const std::vector<int> *slots = evidence_.at(e))
      for (int slot : *slots) dictionaries(slot);
    switch (e.kind) {
      case ExprKind::Lambda: {
        size_t mark = bound_.size();
        for (const PatPtr &p : e.pats) bind(*p);
        expr(*e.args[0]);
        bound_.resize(mark);
        return;
      }
      case ExprKind::Let: {
        size_t mark = bound_.size();
        decls(e.decls);
        expr(*e.args[0]);
        bound_.resize(mark);
        return;
      }
      case ExprKind::Case: {
        // The scrutinee is walked before a pattern is bound: in `case x of x -> x` the first x is
        // free and the last is not.
        expr(*e.args[0]);
        for (const Alt &a : e.alts) {
          size_t mark = bound_.size();
          bind(*a.pattern);
          rhs(a.rhs);
          bound_.resize(mark);
        }
        return;
      }
      case ExprKind::Comprehension: {
        size_t mark = bound_.size();
        // The element is walked last because it sees the variables of all the qualifiers.
        quals(e.quals, 0);
        expr(*e.args[0]);
        bound_.resize(mark);
        return;
      }
      default:
        for (const ExprPtr &a : e.args) expr(*a);
        for (const FieldBind &f : e.fields) expr(*f.value);
    }
  }

  // The qualifiers from q on, binding as they go (the caller unbinds).
  void quals(const std::vector<Qualifier> &qs, size_t from) {
    for (size_t i = from; i < qs.size(); ++i) {
      const Qualifier &q = qs[i];
      if (q.kind == QualKind::Generator) {
        // The list comes before its pattern, so in `x <- x` the right x is an outer one.
        expr(*q.expr);
        bind(*q.pattern);
      } else if (q.kind == QualKind::Guard) {
        expr(*q.expr);
      } else {
        decls(q.decls);
      }
    }
  }

  void rhs(const Rhs &r) {
    size_t mark = bound_.size();
    // The where names stay bound across all guards and bodies, hence the single cut at the end.
    decls(r.where);
    for (const GuardedExpr &g : r.branches) {
      if (g.guard) expr(*g.guard);
      expr(*g.body);
    }
    bound_.resize(mark);
  }

  // A block of declarations binds all its names first (they are mutually
  // recursive), then its bodies are walked.
  void decls(const std::vector<DeclPtr> &ds) {
    for (const DeclPtr &d : ds) {
      if (d->kind == DeclKind::Function) bound_.push_back(d->names[0]);
      if (d->kind == DeclKind::PatternBinding) bind(*d->pattern);
    }
    for (const DeclPtr &d : ds) {
      if (d->kind == DeclKind::Function) equations(*d);
      if (d->kind == DeclKind::PatternBinding) rhs(d->rhs);
    }
  }

  // A function's equations; one with a context binds its dictionary.
  void equations(const Decl &d) {
    for (const Equation &eq : d.equations) {
      size_t mark = bound_.size();
      // Evidence owned by this declaration is its own argument, not a capture; evidence owned by
      // an enclosing binding still comes out free.
      if (evidence_.context_of(d)) bound_.push_back(dictionary_variable(d));
      for (const PatPtr &p : eq.args) bind(*p);
      rhs(eq.rhs);
      bound_.resize(mark);
    }
  }

  void bind(const Pattern &p) {
    if (p.kind == PatKind::Var || p.kind == PatKind::As) bound_.push_back(p.name);
    for (const PatPtr &a : p.args) bind(*a);
    for (const FieldPattern &f : p.fields) bind(*f.pattern);
  }

  // Duplicates matter: with an outer and an inner x the stack holds x twice, and cutting off the
  // inner one leaves the outer bound.
  std::vector<std::string> bound_;

 private:
  void use(const std::string &name) {
    for (auto it = bound_.rbegin(); it != bound_.rend(); ++it)
      if (*it == name) return;
    free_.insert(name);
  }
  // The dictionaries a class use's evidence takes members from.
  void dictionaries(int slot) {
    const Evidence &x = evidence_.table[size_t(slot)];
    if (x.kind == Evidence::Kind::Parameter) use(dictionary_variable(*x.owner));
    // Evidence can be built from other evidence, so a dictionary parameter may sit at any depth.
    for (int inner : x.context) dictionaries(inner);
  }
  const ClassEvidence &evidence_;
  std::set<std::string> &free_;
};

}  // namespace

void free_in_expr(const ClassEvidence &evidence, const Expr &e, std::set<std::string> &free) {
  FreeVars(evidence, free).expr(e);
}

// Nothing is bound beforehand, so a value that refers to itself has its own name reported as free.
void free_in_rhs(const ClassEvidence &evidence, const Rhs &r, std::set<std::string> &free) {
  FreeVars(evidence, free).rhs(r);
}

void free_in_equations(const ClassEvidence &evidence, const std::vector<const Decl *> &group,
                       std::set<std::string> &free) {
  FreeVars v(evidence, free);
  for (const Decl *d : group) v.bound_.push_back(d->names[0]);
  for (const Decl *d : group) v.equations(*d);
}

// Variables of qualifiers before `from` count as free, apart from those in `bound`. With `from` at
// the end, only the element is walked.
void free_in_comprehension(const ClassEvidence &evidence, const Expr &c, size_t from, const Pattern *bound,
                           std::set<std::string> &free) {
  FreeVars v(evidence, free);
  if (bound) v.bind(*bound);
  v.quals(c.quals, from);
  v.expr(*c.args[0]);
}

// Appends names left to right, an as-pattern's name before those inside it. It visits the same
// patterns as `FreeVars::bind`, so a new binding form has to be added to both.
void pattern_variables(const Pattern &p, std::vector<std::string> &out) {
  if (p.kind == PatKind::Var || p.kind == PatKind::As) out.push_back(p.name);
  for (const PatPtr &a : p.args) pattern_variables(*a, out);
  for (const FieldPattern &f : p.fields) pattern_variables(*f.pattern, out);
}

}  // namespace tirelc::codegen
