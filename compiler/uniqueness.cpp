#include "compiler/uniqueness.h"

#include <algorithm>
#include <set>

namespace tirelc {

namespace {

// What a signature says about uniqueness: which arguments must be unique,
// whether the result is, and, for a tuple result, which of its components
// are (`(Bool, *File)`).
struct Attributes {
  std::vector<bool> unique_args;
  bool unique_result = false;
  std::vector<bool> unique_parts;
};

bool unique_type(const Type &t) { return t.unique || (t.kind == TypeKind::Name && t.name == "World"); }

Attributes attributes_of(const Type &type) {
  Attributes a;
  const Type *t = &type;
  while (t->kind == TypeKind::Fun) {
    a.unique_args.push_back(unique_type(*t->args[0]));
    t = t->args[1].get();
  }
  a.unique_result = unique_type(*t);
  if (t->kind == TypeKind::Tuple)
    for (const TypePtr &part : t->args) a.unique_parts.push_back(unique_type(*part));
  return a;
}


// The uses of the unique variables along one path of evaluation.
using Path = std::map<std::string, std::vector<Loc>>;

class Checker {
 public:
  Checker(LoadedModule &m, ModuleSet &modules, Diagnostics &diags) : m_(m), diags_(diags) {
    for (LoadedModule *lm : modules.in_dependency_order()) collect(*lm);
  }

  void run() {
    std::map<std::string, const Decl *> signatures;
    for (const DeclPtr &d : m_.ast.decls)
      if (d->kind == DeclKind::Signature)
        for (const std::string &n : d->names) signatures[n] = d.get();
    for (const DeclPtr &d : m_.ast.decls) {
      if (d->kind == DeclKind::Function) {
        auto it = signatures.find(d->names[0]);
        function(*d, it == signatures.end() ? nullptr : it->second);
      } else if (d->kind == DeclKind::Instance) {
        for (DeclPtr &member : d->members) function(*member, nullptr);
      }
    }
  }

 private:
  void collect(LoadedModule &lm) {
    for (const DeclPtr &d : lm.ast.decls) {
      if (d->kind == DeclKind::Signature || d->kind == DeclKind::Foreign)
        for (const std::string &n : d->names) globals_[lm.name + "." + n] = attributes_of(*d->type);
      if (d->kind == DeclKind::Instance && d->member_type) {
        // an array member's argument is unique when every instance says so
        Attributes a = attributes_of(*d->member_type);
        std::string key = lm.name + "." + d->names[0];
        auto it = globals_.find(key);
        if (it == globals_.end()) {
          globals_[key] = a;
        } else {
          Attributes &b = it->second;
          for (size_t i = 0; i < b.unique_args.size(); ++i) b.unique_args[i] = b.unique_args[i] && i < a.unique_args.size() && a.unique_args[i];
          b.unique_result = b.unique_result && a.unique_result;
        }
      }
    }
  }

  const Attributes *attributes(const Expr &head) {
    if (head.kind != ExprKind::Var || head.ref != Ref::Global) return nullptr;
    auto it = globals_.find(head.module + "." + head.name);
    return it == globals_.end() ? nullptr : &it->second;
  }

  void function(Decl &d, const Decl *signature) {
    Attributes a;
    if (signature) a = attributes_of(*signature->type);
    for (Equation &eq : d.equations) {
      std::vector<std::string> saved = unique_;
      for (size_t i = 0; i < eq.args.size() && i < a.unique_args.size(); ++i)
        if (a.unique_args[i] && eq.args[i]->kind == PatKind::Var) unique_.push_back(eq.args[i]->name);
      Path path;
      rhs(eq.rhs, path);
      unique_ = saved;
    }
  }

  bool is_unique_var(const std::string &name) const {
    return std::find(unique_.begin(), unique_.end(), name) != unique_.end();
  }

  // A use of a unique variable; the second one along a path is an error
  // that shows both.
  void use(const std::string &name, Loc loc, Path &path) {
    std::vector<Loc> &uses = path[name];
    uses.push_back(loc);
    if (uses.size() == 2 && !reported_.count(name + std::to_string(uses[0].line) + ":" + std::to_string(uses[0].col))) {
      reported_.insert(name + std::to_string(uses[0].line) + ":" + std::to_string(uses[0].col));
      diags_.error(loc, "unique value `" + name + "` is used a second time", {{uses[0], "its first use"}});
    }
  }

  // Alternatives: each starts from the path so far; afterwards the path
  // holds, for each variable, the uses of the branch that used it most.
  template <class F>
  void alternatives(size_t count, Path &path, F branch) {
    Path merged = path;
    for (size_t i = 0; i < count; ++i) {
      Path p = path;
      branch(i, p);
      for (auto &[name, uses] : p)
        if (uses.size() > merged[name].size()) merged[name] = uses;
    }
    path = std::move(merged);
  }

  void rhs(Rhs &r, Path &path) {
    local_decls(r.where, path);
    alternatives(r.branches.size(), path, [&](size_t i, Path &p) {
      if (r.branches[i].guard) expr(*r.branches[i].guard, p);
      expr(*r.branches[i].body, p);
    });
  }

  // Local bindings: a variable bound to a unique expression is unique.
  void local_decls(std::vector<DeclPtr> &decls, Path &path) {
    for (DeclPtr &d : decls) {
      if (d->kind == DeclKind::Function && d->equations.size() == 1 && d->equations[0].args.empty() &&
          d->equations[0].rhs.branches.size() == 1 && !d->equations[0].rhs.branches[0].guard &&
          unique_expr(*d->equations[0].rhs.branches[0].body))
        unique_.push_back(d->names[0]);
      else if (d->kind == DeclKind::PatternBinding && d->rhs.branches.size() == 1 && !d->rhs.branches[0].guard)
        unique_components(*d->pattern, *d->rhs.branches[0].body);
    }
    for (DeclPtr &d : decls) {
      if (d->kind == DeclKind::Function)
        for (Equation &eq : d->equations) rhs(eq.rhs, path);
      else if (d->kind == DeclKind::PatternBinding)
        rhs(d->rhs, path);
    }
  }

  // The variables of a tuple pattern bound to a call whose result has
  // unique components: `(ok, c, f) = readFC f0` makes `f` unique.
  void unique_components(const Pattern &p, const Expr &e) {
    const Attributes *a = e.kind == ExprKind::App ? attributes(*e.args[0]) : e.kind == ExprKind::Var ? attributes(e) : nullptr;
    size_t given = e.kind == ExprKind::App ? e.args.size() - 1 : 0;
    if (!a || given != a->unique_args.size() || p.kind != PatKind::Tuple || p.args.size() != a->unique_parts.size()) return;
    for (size_t i = 0; i < p.args.size(); ++i)
      if (a->unique_parts[i] && p.args[i]->kind == PatKind::Var) unique_.push_back(p.args[i]->name);
  }

  // A unique variable, a call of a function whose result is unique, an
  // array literal (a new array each time; a string literal is not: its
  // characters are static), or a choice between such values.
  bool unique_expr(const Expr &e) {
    if (e.kind == ExprKind::Array) return true;
    if (e.kind == ExprKind::Var) {
      if (e.ref == Ref::Local) return is_unique_var(e.name);
      const Attributes *a = attributes(e);
      return a && a->unique_args.empty() && a->unique_result;
    }
    if (e.kind == ExprKind::App) {
      const Attributes *a = attributes(*e.args[0]);
      return a && a->unique_result && e.args.size() - 1 == a->unique_args.size();
    }
    if (e.kind == ExprKind::If) return unique_expr(*e.args[1]) && unique_expr(*e.args[2]);
    if (e.kind == ExprKind::Case)
      return std::all_of(e.alts.begin(), e.alts.end(), [&](const Alt &a) {
        return std::all_of(a.rhs.branches.begin(), a.rhs.branches.end(), [&](const GuardedExpr &g) { return unique_expr(*g.body); });
      });
    return false;
  }

  // An argument passed where a unique one is expected.
  void check_argument(const Expr &head, const Attributes &a, size_t i, const Expr &arg) {
    if (i >= a.unique_args.size() || !a.unique_args[i] || unique_expr(arg)) return;
    std::string what = arg.kind == ExprKind::Var ? "`" + arg.name + "` is not unique" : "this value is not unique";
    diags_.error(arg.loc, "argument " + std::to_string(i + 1) + " of `" + head.name + "` must be unique, and " + what);
  }

  void expr(Expr &e, Path &path) {
    switch (e.kind) {
      case ExprKind::Var:
        if (e.ref == Ref::Local && is_unique_var(e.name)) use(e.name, e.loc, path);
        return;
      case ExprKind::App:
        if (const Attributes *a = attributes(*e.args[0]))
          for (size_t i = 1; i < e.args.size(); ++i) check_argument(*e.args[0], *a, i - 1, *e.args[i]);
        break;
      case ExprKind::BinOp: {
        Expr head;
        head.kind = ExprKind::Var;
        head.ref = e.ref;
        head.module = e.module;
        head.name = e.name;
        if (const Attributes *a = attributes(head))
          for (size_t i = 0; i < 2; ++i) check_argument(head, *a, i, *e.args[i]);
        break;
      }
      case ExprKind::If:
        expr(*e.args[0], path);
        alternatives(2, path, [&](size_t i, Path &p) { expr(*e.args[i + 1], p); });
        return;
      case ExprKind::Case:
        expr(*e.args[0], path);
        alternatives(e.alts.size(), path, [&](size_t i, Path &p) {
          std::vector<std::string> saved = unique_;
          unique_components(*e.alts[i].pattern, *e.args[0]);
          rhs(e.alts[i].rhs, p);
          unique_ = saved;
        });
        return;
      case ExprKind::Let: {
        std::vector<std::string> saved = unique_;
        local_decls(e.decls, path);
        expr(*e.args[0], path);
        unique_ = saved;
        return;
      }
      case ExprKind::Comprehension:
        for (Qualifier &q : e.quals) {
          if (q.expr) expr(*q.expr, path);
          local_decls(q.decls, path);
        }
        break;
      default:
        break;
    }
    for (ExprPtr &a : e.args) expr(*a, path);
    for (FieldBind &f : e.fields) expr(*f.value, path);
  }

  LoadedModule &m_;
  Diagnostics &diags_;
  std::map<std::string, Attributes> globals_;  // "Module.name"
  std::vector<std::string> unique_;            // the unique variables in scope
  std::set<std::string> reported_;
};

}  // namespace

void check_uniqueness(LoadedModule &m, ModuleSet &modules, Diagnostics &diags) {
  Checker(m, modules, diags).run();
}

}  // namespace tirelc
