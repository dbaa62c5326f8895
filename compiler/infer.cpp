#include "compiler/infer.h"

#include <algorithm>
#include <functional>
#include <set>

#include "compiler/export_names.h"
#include "compiler/rename.h"
#include "compiler/types.h"

namespace tirelc {

namespace {

const char builtin_module[] = "_system";

bool is_array_member(const std::string &cls) {
  static const char *const members[] = {"select", "uselect", "size", "usize", "update", "createArray"};
  return std::any_of(std::begin(members), std::end(members), [&](const char *m) { return cls == m; });
}

struct Pred {
  std::string cls;
  Ty type;  // the class's variable; for an array member its whole type
  Loc loc;
  int evidence = -1;              // where its resolution is recorded
  const Decl *within = nullptr;   // the innermost binding whose body uses it
};

struct Scheme {
  std::vector<Ty> vars;       // generalised variables, instantiated afresh at each use
  std::vector<Pred> context;
  Ty type;
  const Decl *inferring = nullptr;  // a binding of the group being inferred: its type is not generalised yet
};

struct Instance {
  std::string cls;
  Scheme head;                // context => head type (for an array member: its member type)
  std::string export_name;
  std::string module;         // the module that declares it
};

std::string class_display(const std::string &cls) {
  bool op = !cls.empty() && !(std::isalpha(static_cast<unsigned char>(cls[0])) || cls[0] == '_');
  return op ? "(" + cls + ")" : cls;
}

class Inference {
 public:
  Inference(ModuleSet &modules, Diagnostics &diags) : modules_(modules), diags_(diags) {}

  InferenceResult run(LoadedModule &main) {
    constructors_[std::string(builtin_module) + ".:"] = cons_scheme();
    constructors_[std::string(builtin_module) + ".True"] = {{}, {}, con("Bool")};
    constructors_[std::string(builtin_module) + ".False"] = {{}, {}, con("Bool")};
    for (LoadedModule *m : modules_.in_dependency_order()) module(*m, m == &main);
    return std::move(result_);
  }

 private:
  // ---------------------------------------------------------------- types

  Ty fresh() {
    auto t = std::make_shared<TyNode>();
    t->is_var = true;
    t->id = next_var_++;
    t->level = level_;
    return t;
  }

  static Scheme cons_scheme() {
    auto a = std::make_shared<TyNode>();
    a->is_var = true;
    a->level = 1 << 30;
    return {{a}, {}, fun(a, fun(list_of(a), list_of(a)))};
  }

  // A type written in the source, its variables looked up in (or added
  // to) vars.
  Ty from_ast(const Type &t, std::map<std::string, Ty> &vars, bool rigid) {
    switch (t.kind) {
      case TypeKind::Name: {
        if (t.module.empty()) {
          auto it = vars.find(t.name);
          if (it != vars.end()) return it->second;
          Ty v = fresh();
          if (rigid) {
            v->rigid = true;
            v->name = t.name;
          }
          vars[t.name] = v;
          return v;
        }
        return named_type(t, {}, rigid);
      }
      case TypeKind::App: {
        std::vector<Ty> args;
        for (size_t i = 1; i < t.args.size(); ++i) args.push_back(from_ast(*t.args[i], vars, rigid));
        if (t.args[0]->kind == TypeKind::Name && !t.args[0]->module.empty())
          return named_type(*t.args[0], std::move(args), rigid);
        diags_.error(t.loc, "a type variable cannot take arguments");
        return fresh();
      }
      case TypeKind::Fun: return fun(from_ast(*t.args[0], vars, rigid), from_ast(*t.args[1], vars, rigid));
      case TypeKind::List: return list_of(from_ast(*t.args[0], vars, rigid));
      case TypeKind::Tuple: {
        std::vector<Ty> args;
        for (const TypePtr &a : t.args) args.push_back(from_ast(*a, vars, rigid));
        return con(tuple_con(args.size()), std::move(args));
      }
      case TypeKind::Array: {
        const char *kind = t.array_kind == ArrayKind::Lazy ? "lazy" : t.array_kind == ArrayKind::Strict ? "strict" : "unboxed";
        return con(array_con, {con(kind), from_ast(*t.args[0], vars, rigid)});
      }
    }
    return fresh();
  }

  Ty named_type(const Type &name, std::vector<Ty> args, bool rigid) {
    if (name.module == builtin_module) {
      if (!args.empty()) diags_.error(name.loc, "type `" + name.name + "` takes no arguments");
      return name.name == "String" ? string_type() : con(name.name);
    }
    const Decl *decl = type_decl(name.module, name.name);
    size_t arity = decl ? decl->params.size() : args.size();
    if (args.size() != arity) {
      diags_.error(name.loc, "type `" + name.name + "` takes " + std::to_string(arity) + " argument" +
                                 (arity == 1 ? "" : "s") + ", given " + std::to_string(args.size()));
      return fresh();
    }
    if (decl && decl->kind == DeclKind::TypeSynonym) {
      std::map<std::string, Ty> params;
      for (size_t i = 0; i < arity; ++i) params[decl->params[i]] = args[i];
      return from_ast(*decl->type, params, rigid);
    }
    return con(name.module + "." + name.name, std::move(args));
  }

  const Decl *type_decl(const std::string &module, const std::string &name) {
    LoadedModule *m = modules_.find(module);
    if (!m) return nullptr;
    auto it = m->declared.types.find(name);
    return it == m->declared.types.end() ? nullptr : it->second.decl;
  }

  // ---------------------------------------------------------------- unification

  bool occurs(const TyNode *v, const Ty &type, int level) {
    Ty t = prune(type);
    if (t->is_var) {
      if (t.get() == v) return true;
      if (!t->rigid && t->level > level) t->level = level;
      return false;
    }
    for (const Ty &a : t->args)
      if (occurs(v, a, level)) return true;
    return false;
  }

  // Unifies, recording each variable bound on trail (when given) so that
  // a trial can be undone.
  bool unify(const Ty &x, const Ty &y, std::vector<TyNode *> *trail = nullptr) {
    Ty a = prune(x), b = prune(y);
    if (a == b) return true;
    if (a->is_var && !a->rigid) return bind(a, b, trail);
    if (b->is_var && !b->rigid) return bind(b, a, trail);
    if (a->is_var || b->is_var) return false;  // a rigid variable matches only itself
    if (a->con != b->con || a->args.size() != b->args.size()) return false;
    for (size_t i = 0; i < a->args.size(); ++i)
      if (!unify(a->args[i], b->args[i], trail)) return false;
    return true;
  }

  bool bind(const Ty &v, const Ty &t, std::vector<TyNode *> *trail) {
    if (occurs(v.get(), t, v->level)) return false;
    v->bound = t;
    if (trail) trail->push_back(v.get());
    return true;
  }

  static void undo(std::vector<TyNode *> &trail) {
    for (TyNode *v : trail) v->bound = nullptr;
    trail.clear();
  }

  // Unifies the type an expression has (found) with the type its place
  // asks for (expected), or reports both.
  void expect(const Ty &expected, const Ty &found, Loc loc) {
    if (unify(expected, found)) return;
    TypePrinter p;
    std::string e = p.print(expected), f = p.print(found);
    diags_.error(loc, "type mismatch: expected `" + e + "`, found `" + f + "`");
  }

  // ---------------------------------------------------------------- schemes

  // A fresh instance of a scheme.  Each class of its context becomes a
  // pending class use with a new evidence slot; a use of a name records
  // its slots in canonical order.
  Ty instantiate(const Scheme &s, Loc loc, const Expr *use = nullptr, const Decl *within = nullptr,
                 std::vector<int> *slots = nullptr) {
    if (!within) within = current_binding();
    std::map<const TyNode *, Ty> copies;
    for (const Ty &v : s.vars) copies[v.get()] = fresh();
    std::function<Ty(const Ty &)> copy = [&](const Ty &type) -> Ty {
      Ty t = prune(type);
      if (t->is_var) {
        auto it = copies.find(t.get());
        return it == copies.end() ? t : it->second;
      }
      if (t->args.empty()) return t;
      std::vector<Ty> args;
      for (const Ty &a : t->args) args.push_back(copy(a));
      return con(t->con, std::move(args));
    };
    for (const Pred &p : s.context) {
      int slot = new_evidence();
      pending_.push_back({p.cls, copy(p.type), loc, slot, within});
      if (use) result_.evidence.uses[use].push_back(slot);
      if (slots) slots->push_back(slot);
    }
    return copy(s.type);
  }

  int new_evidence() {
    result_.evidence.table.emplace_back();
    return int(result_.evidence.table.size() - 1);
  }

  void set_parameter(int slot, const Decl *owner, int index) {
    Evidence &e = result_.evidence.table[size_t(slot)];
    e.kind = Evidence::Kind::Parameter;
    e.owner = owner;
    e.index = index;
  }

  const Decl *current_binding() const { return binding_stack_.empty() ? nullptr : binding_stack_.back(); }

  // The binding among `group` whose body holds a use made within `d`.
  const Decl *enclosing(const Decl *d, const std::vector<const Decl *> &group) const {
    while (d && std::find(group.begin(), group.end(), d) == group.end()) {
      auto it = parent_.find(d);
      d = it == parent_.end() ? nullptr : it->second;
    }
    return d;
  }

  static std::vector<std::string> class_names(const std::vector<Pred> &context) {
    std::vector<std::string> out;
    for (const Pred &p : context) out.push_back(p.cls);
    return out;
  }

  // The position of the class use p in a binding's context, or -1.
  static int position_in(const std::vector<Pred> &context, const std::string &cls, const Ty &type) {
    for (size_t i = 0; i < context.size(); ++i)
      if (context[i].cls == cls && prune(context[i].type) == prune(type)) return int(i);
    return -1;
  }

  // The scheme a signature declares: its context in canonical order.
  Scheme declared_scheme(const Decl &sig, bool rigid, std::map<std::string, Ty> *vars_out = nullptr) {
    std::map<std::string, Ty> vars;
    Scheme s;
    s.type = from_ast(*sig.type, vars, rigid);
    for (const Constraint &c : sig.context) {
      auto it = vars.find(c.var);
      if (it == vars.end()) {
        diags_.error(c.loc, "the context names `" + c.var + "`, which the type does not have");
        continue;
      }
      s.context.push_back({c.class_name, it->second, c.loc});
    }
    for (auto &[n, v] : vars) s.vars.push_back(v);
    canonical_order(s.context, s.type);
    if (vars_out) *vars_out = vars;
    return s;
  }

  // Classes in byte order of their names; one class on several variables
  // in the order the variables first appear in the type.
  static void canonical_order(std::vector<Pred> &context, const Ty &type) {
    std::vector<const TyNode *> order;
    std::function<void(const Ty &)> walk = [&](const Ty &t0) {
      Ty t = prune(t0);
      if (t->is_var) {
        if (std::find(order.begin(), order.end(), t.get()) == order.end()) order.push_back(t.get());
        return;
      }
      for (const Ty &a : t->args) walk(a);
    };
    walk(type);
    auto position = [&](const Pred &p) {
      auto it = std::find(order.begin(), order.end(), prune(p.type).get());
      return it - order.begin();
    };
    std::stable_sort(context.begin(), context.end(), [&](const Pred &a, const Pred &b) {
      if (a.cls != b.cls) return a.cls < b.cls;
      return position(a) < position(b);
    });
  }

  std::string show_scheme(const Scheme &s) {
    TypePrinter p;
    std::string type = p.print(s.type);  // names the variables in order of the type
    if (s.context.empty()) return type;
    std::string ctx;
    for (const Pred &c : s.context) ctx += (ctx.empty() ? "" : ", ") + class_display(c.cls) + " " + p.print(c.type);
    return "(" + ctx + ") => " + type;
  }

  // The scheme with `arity` arrows, the rest of the type as one result.
  std::string show_scheme_with_arity(const Scheme &s, size_t arity) {
    TypePrinter p;
    std::string type;
    Ty t = prune(s.type);
    for (size_t i = 0; i < arity && !t->is_var && t->con == fun_con; ++i) {
      type += p.print(t->args[0], 1) + " -> ";
      t = prune(t->args[1]);
    }
    type += p.print(t, 1);
    if (s.context.empty()) return type;
    std::string ctx;
    for (const Pred &c : s.context) ctx += (ctx.empty() ? "" : ", ") + class_display(c.cls) + " " + p.print(c.type);
    return "(" + ctx + ") => " + type;
  }

  // ---------------------------------------------------------------- modules

  void module(LoadedModule &m, bool is_main) {
    current_ = &m;
    declare_types(m);
    if (m.ast.interface) {
      for (const DeclPtr &d : m.ast.decls) interface_decl(*d, m);
      return;
    }
    for (const DeclPtr &d : m.ast.decls)
      if (d->kind == DeclKind::Instance) instance_decl(*d, m);
    std::vector<Decl *> bindings;
    for (const DeclPtr &d : m.ast.decls)
      if (d->kind == DeclKind::Function || d->kind == DeclKind::PatternBinding) bindings.push_back(d.get());
    size_t mark = pending_.size();
    group(m.ast.decls, true);
    for (const DeclPtr &d : m.ast.decls)
      if (d->kind == DeclKind::Instance) instance_members(*d, m.name);
    report_ambiguous(mark);
    for (Decl *d : bindings)
      for (const std::string &name : d->names) {
        auto it = globals_.find(m.name + "." + name);
        if (it != globals_.end()) result_.top_types[m.name + "." + name] = it->second.type;
      }
    if (is_main)
      for (Decl *d : bindings) {
        if (d->kind != DeclKind::Function) continue;
        auto it = globals_.find(m.name + "." + d->names[0]);
        if (it != globals_.end())
          result_.bindings.push_back({d->names[0], show_scheme(it->second),
                                      show_scheme_with_arity(it->second, d->equations[0].args.size())});
      }
  }

  void declare_types(LoadedModule &m) {
    for (const DeclPtr &d : m.ast.decls) {
      if (d->kind == DeclKind::Data) {
        std::map<std::string, Ty> vars;
        std::vector<Ty> params;
        for (const std::string &p : d->params) {
          Ty v = fresh();
          vars[p] = v;
          params.push_back(v);
        }
        Ty result = con(m.name + "." + d->names[0], params);
        for (const Constructor &c : d->constructors) {
          Ty type = result;
          for (auto it = c.fields.rbegin(); it != c.fields.rend(); ++it) type = fun(from_ast(*it->type, vars, false), type);
          constructors_[m.name + "." + c.name] = {params, {}, type};
        }
        if (d->is_record) records_[m.name + "." + d->names[0]] = d.get();
      } else if (d->kind == DeclKind::Class && d->type) {
        std::map<std::string, Ty> vars;
        Ty var = fresh();
        vars[d->params[0]] = var;
        Scheme s;
        s.type = from_ast(*d->type, vars, false);
        s.context.push_back({d->names[0], var, d->loc});
        for (auto &[n, v] : vars) s.vars.push_back(v);
        globals_[m.name + "." + d->names[0]] = s;
        class_vars_[d->names[0]] = d.get();
      } else if (d->kind == DeclKind::Class) {
        // an array member: its type comes from the instance that a use needs
        Ty t = fresh();
        globals_[m.name + "." + d->names[0]] = {{t}, {{d->names[0], t, d->loc}}, t};
      }
    }
  }

  void interface_decl(const Decl &d, LoadedModule &m) {
    if (d.kind == DeclKind::Signature || d.kind == DeclKind::Foreign) {
      Scheme s = declared_scheme(d, false);
      for (const std::string &n : d.names) globals_[m.name + "." + n] = s;
    } else if (d.kind == DeclKind::Instance) {
      instance_decl(d, m);
    }
  }

  void instance_decl(const Decl &d, LoadedModule &m) {
    Instance inst;
    inst.cls = d.names[0];
    std::map<std::string, Ty> vars;
    Ty head = from_ast(*d.type, vars, false);
    if (is_array_member(inst.cls)) {
      if (!d.member_type) return;
      head = from_ast(*d.member_type, vars, false);
    }
    inst.head.type = head;
    for (const Constraint &c : d.context) {
      auto it = vars.find(c.var);
      if (it != vars.end()) inst.head.context.push_back({c.class_name, it->second, c.loc});
    }
    canonical_order(inst.head.context, head);
    for (auto &[n, v] : vars) inst.head.vars.push_back(v);
    inst.export_name = m.ast.interface ? d.export_name : instance_export_name(d);
    inst.module = m.name;
    // The library may give an instance for every type beside ones for
    // particular types (defaultArrayvalue+d); a module may not overlap.
    for (const Instance &other : instances_) {
      if (m.ast.interface || other.cls != inst.cls || is_array_member(inst.cls)) continue;
      std::vector<TyNode *> trail;
      Ty a = instantiate_quiet(other.head), b = instantiate_quiet(inst.head);
      bool overlap = unify(a, b, &trail);
      undo(trail);
      if (overlap) {
        TypePrinter p;
        diags_.error(d.loc, "a second instance of " + class_display(inst.cls) + " for `" + p.print(b) + "`");
        return;
      }
    }
    instances_.push_back(std::move(inst));
  }

  Ty instantiate_quiet(const Scheme &s) {
    size_t mark = pending_.size();
    Ty t = instantiate(s, {});
    pending_.resize(mark);
    return t;
  }

  // An instance's member equations have the class member's type at the
  // instance's type, its context available.
  // Each member's type is kept under "Module.+export name", so that the
  // exported strict entry passes its basic result in the registers.
  void instance_members(Decl &d, const std::string &module) {
    auto cls = class_vars_.find(d.names[0]);
    if (cls == class_vars_.end()) return;
    for (DeclPtr &member : d.members) {
      if (member->kind != DeclKind::Function) continue;
      std::map<std::string, Ty> vars;
      ++level_;
      Ty head = from_ast(*d.type, vars, true);
      std::map<std::string, Ty> member_vars{{cls->second->params[0], head}};
      Ty member_type = from_ast(*cls->second->type, member_vars, true);
      size_t mark = pending_.size();
      function(*member, member_type);
      --level_;
      result_.top_types[module + ".+" + instance_export_name(d)] = member_type;
      std::vector<Pred> allowed;
      for (const Constraint &c : d.context)
        if (vars.count(c.var)) allowed.push_back({c.class_name, vars[c.var], c.loc});
      canonical_order(allowed, head);
      if (!allowed.empty()) result_.evidence.contexts[member.get()] = class_names(allowed);
      solve(mark, allowed, "the instance", nullptr, member.get());
    }
  }

  // ---------------------------------------------------------------- binding groups

  struct Node {
    Decl *decl;
    std::vector<std::string> names;
    std::set<std::string> uses;
    bool has_signature = false;
  };

  static void collect_uses(const Expr &e, std::set<std::string> &out) {
    if (e.kind == ExprKind::Var || e.kind == ExprKind::BinOp || e.kind == ExprKind::LeftSection ||
        e.kind == ExprKind::RightSection)
      out.insert(e.name);
    for (const ExprPtr &a : e.args) collect_uses(*a, out);
    for (const DeclPtr &d : e.decls) collect_decl_uses(*d, out);
    for (const Alt &a : e.alts) collect_rhs_uses(a.rhs, out);
    for (const Qualifier &q : e.quals) {
      if (q.expr) collect_uses(*q.expr, out);
      for (const DeclPtr &d : q.decls) collect_decl_uses(*d, out);
    }
    for (const FieldBind &f : e.fields) collect_uses(*f.value, out);
  }
  static void collect_rhs_uses(const Rhs &r, std::set<std::string> &out) {
    for (const GuardedExpr &g : r.branches) {
      if (g.guard) collect_uses(*g.guard, out);
      collect_uses(*g.body, out);
    }
    for (const DeclPtr &d : r.where) collect_decl_uses(*d, out);
  }
  static void collect_decl_uses(const Decl &d, std::set<std::string> &out) {
    for (const Equation &eq : d.equations) collect_rhs_uses(eq.rhs, out);
    if (d.kind == DeclKind::PatternBinding) collect_rhs_uses(d.rhs, out);
  }

  static void pattern_vars(const Pattern &p, std::vector<std::string> &out) {
    if (p.kind == PatKind::Var || p.kind == PatKind::As) out.push_back(p.name);
    for (const PatPtr &a : p.args) pattern_vars(*a, out);
    for (const FieldPattern &f : p.fields) pattern_vars(*f.pattern, out);
  }

  // The environment a group's names go to: the module's globals, or the
  // innermost local frame.
  void set_binding(const std::string &name, Scheme s, bool top) {
    if (top) globals_[current_->name + "." + name] = std::move(s);
    else locals_.back()[name] = std::move(s);
  }

  // Infers a group of bindings: signatures first, then the bindings
  // without one in dependency order (each strongly connected set
  // together), then those with one against it.
  void group(std::vector<DeclPtr> &decls, bool top) {
    std::map<std::string, const Decl *> signatures;
    for (const DeclPtr &d : decls)
      if (d->kind == DeclKind::Signature)
        for (const std::string &n : d->names) signatures[n] = d.get();
    std::vector<Node> nodes;
    for (const DeclPtr &d : decls) {
      if (d->kind != DeclKind::Function && d->kind != DeclKind::PatternBinding) continue;
      Node n;
      n.decl = d.get();
      if (d->kind == DeclKind::Function) n.names.push_back(d->names[0]);
      else pattern_vars(*d->pattern, n.names);
      n.has_signature = d->kind == DeclKind::Function && signatures.count(d->names[0]);
      collect_decl_uses(*d, n.uses);
      nodes.push_back(std::move(n));
    }
    for (Node &n : nodes)
      if (n.has_signature) set_binding(n.names[0], declared_scheme(*signatures[n.names[0]], false), top);
    for (const std::vector<Node *> &scc : components(nodes)) infer_component(scc, top);
    for (Node &n : nodes)
      if (n.has_signature) check_against_signature(*n.decl, *signatures[n.names[0]]);
  }

  // Tarjan's algorithm over the bindings without signatures; components
  // come out after the ones they use.
  std::vector<std::vector<Node *>> components(std::vector<Node> &nodes) {
    std::map<std::string, size_t> owner;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!nodes[i].has_signature)
        for (const std::string &n : nodes[i].names) owner[n] = i;
    std::vector<int> index(nodes.size(), -1), low(nodes.size(), 0);
    std::vector<bool> on_stack(nodes.size(), false);
    std::vector<size_t> stack;
    std::vector<std::vector<Node *>> out;
    int counter = 0;
    std::function<void(size_t)> visit = [&](size_t v) {
      index[v] = low[v] = counter++;
      stack.push_back(v);
      on_stack[v] = true;
      for (const std::string &u : nodes[v].uses) {
        auto it = owner.find(u);
        if (it == owner.end()) continue;
        size_t w = it->second;
        if (index[w] < 0) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
      }
      if (low[v] == index[v]) {
        std::vector<Node *> scc;
        size_t w;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          scc.push_back(&nodes[w]);
        } while (w != v);
        out.push_back(std::move(scc));
      }
    };
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!nodes[i].has_signature && index[i] < 0) visit(i);
    return out;
  }

  void infer_component(const std::vector<Node *> &scc, bool top) {
    ++level_;
    size_t mark = pending_.size();
    size_t uses_mark = group_uses_.size();
    std::map<std::string, Ty> mono;
    std::vector<const Decl *> members;
    for (Node *n : scc) {
      members.push_back(n->decl);
      for (const std::string &name : n->names) {
        mono[name] = fresh();
        set_binding(name, {{}, {}, mono[name], n->decl}, top);
      }
    }
    bool all_functions = true;
    for (Node *n : scc) {
      if (n->decl->kind == DeclKind::Function) {
        function(*n->decl, mono[n->names[0]]);
        if (n->decl->equations[0].args.empty()) all_functions = false;
      } else {
        all_functions = false;
        pattern_binding(*n->decl, mono);
      }
    }
    --level_;
    std::vector<Pred> context, generalised;
    solve(mark, {}, "", all_functions ? &context : nullptr, nullptr, &generalised);
    std::map<const Decl *, std::vector<Pred>> contexts;
    for (Node *n : scc)
      for (const std::string &name : n->names) {
        Scheme s = generalize(mono[name], context);
        if (!s.context.empty()) {
          contexts[n->decl] = s.context;
          result_.evidence.contexts[n->decl] = class_names(s.context);
        }
        set_binding(name, std::move(s), top);
      }
    // Each class use that the group's context took is a dictionary of the
    // member whose body made it.
    for (const Pred &p : generalised) {
      const Decl *owner = enclosing(p.within, members);
      int i = owner ? position_in(contexts[owner], p.cls, p.type) : -1;
      if (i < 0) ambiguous(p);
      else set_parameter(p.evidence, owner, i);
    }
    // A member's use of another (or of itself) passes on the caller's own
    // dictionaries, the group's types being one.
    std::vector<GroupUse> later;
    for (size_t u = uses_mark; u < group_uses_.size(); ++u) {
      const GroupUse &use = group_uses_[u];
      if (std::find(members.begin(), members.end(), use.callee) == members.end()) {
        later.push_back(use);
        continue;
      }
      auto callee_context = contexts.find(use.callee);
      if (callee_context == contexts.end()) continue;
      const std::vector<Pred> &callee = callee_context->second;
      const Decl *caller = enclosing(use.within, members);
      std::vector<int> &slots = result_.evidence.uses[use.expr];
      slots.clear();
      for (const Pred &p : callee) {
        int slot = new_evidence();
        slots.push_back(slot);
        int i = caller ? position_in(contexts[caller], p.cls, p.type) : -1;
        if (i < 0) ambiguous({p.cls, p.type, use.expr->loc, slot, use.within});
        else set_parameter(slot, caller, i);
      }
    }
    group_uses_.resize(uses_mark);
    group_uses_.insert(group_uses_.end(), later.begin(), later.end());
  }

  void ambiguous(const Pred &p) {
    TypePrinter printer;
    diags_.error(p.loc, "ambiguous type: nothing fixes the type `" + printer.print(p.type) + "` at which " +
                            class_display(p.cls) + " is used here (add a signature)");
  }

  Scheme generalize(const Ty &type, const std::vector<Pred> &context) {
    Scheme s;
    s.type = type;
    std::function<void(const Ty &)> walk = [&](const Ty &t0) {
      Ty t = prune(t0);
      if (t->is_var) {
        if (!t->rigid && t->level > level_ && std::find(s.vars.begin(), s.vars.end(), t) == s.vars.end()) s.vars.push_back(t);
        return;
      }
      for (const Ty &a : t->args) walk(a);
    };
    walk(type);
    for (const Pred &p : context) {
      Ty v = prune(p.type);
      if (std::find(s.vars.begin(), s.vars.end(), v) != s.vars.end()) s.context.push_back(p);
    }
    canonical_order(s.context, s.type);
    return s;
  }

  // A binding with a signature: its equations against the signature's
  // type with rigid variables; the classes it uses on them must be in the
  // signature's context.
  void check_against_signature(Decl &d, const Decl &sig) {
    ++level_;
    size_t mark = pending_.size();
    Scheme rigid = declared_scheme(sig, true);
    if (!rigid.context.empty()) result_.evidence.contexts[&d] = class_names(rigid.context);
    function(d, rigid.type);
    --level_;
    solve(mark, rigid.context, "`" + d.names[0] + "`", nullptr, &d);
  }

  // Resolves the class uses made since mark: on a known type through its
  // instance, on a rigid variable of this level through allowed (the
  // context of `binding`); those on variables of this level go to context
  // (a function's) and to generalised, or stay for the enclosing level,
  // like those on outer variables, rigid or not.
  void solve(size_t mark, const std::vector<Pred> &allowed, const std::string &owner, std::vector<Pred> *context,
             const Decl *binding = nullptr, std::vector<Pred> *generalised = nullptr) {
    std::vector<Pred> work(pending_.begin() + long(mark), pending_.end());
    pending_.resize(mark);
    // An array member whose array is not known yet waits until the other
    // uses have been resolved, which may tell it.
    std::vector<Pred> waiting;
    bool progress = false;
    while (!work.empty() || (progress && !waiting.empty())) {
      if (work.empty()) {
        work.swap(waiting);
        progress = false;
      }
      Pred p = work.back();
      work.pop_back();
      Ty t = prune(p.type);
      if (is_array_member(p.cls)) {
        if (resolve_array_member(p, work)) progress = true;
        else waiting.push_back(p);
        continue;
      }
      progress = true;
      if (!t->is_var) {
        resolve_instance(p, t, work);
        continue;
      }
      if (t->rigid && t->level > level_) {
        int i = position_in(allowed, p.cls, t);
        if (i < 0)
          diags_.error(p.loc, "the context of " + owner + " lacks " + class_display(p.cls) + " " + t->name + ", which is used here");
        else
          set_parameter(p.evidence, binding, i);
        continue;
      }
      if (t->level > level_ && context) {
        if (position_in(*context, p.cls, t) < 0) context->push_back(p);
        if (generalised) generalised->push_back(p);
        continue;
      }
      if (t->level > level_) t->level = level_;  // not generalised over a class: it stays one type
      pending_.push_back(p);
    }
    // an array member still open keeps its types from being generalised
    for (const Pred &p : waiting) occurs(nullptr, p.type, level_);
    pending_.insert(pending_.end(), waiting.begin(), waiting.end());
  }

  // Takes inst for p at type t if its head unifies with t: its context's
  // predicates go to work and the use is recorded. Otherwise every binding
  // the attempt made is undone.
  bool try_instance(const Instance &inst, const Pred &p, const Ty &t, std::vector<Pred> &work) {
    std::vector<TyNode *> trail;
    size_t mark = pending_.size();
    std::vector<int> inner;
    Ty head = instantiate(inst.head, p.loc, nullptr, p.within, &inner);
    if (unify(head, t, &trail)) {
      for (size_t i = mark; i < pending_.size(); ++i) work.push_back(pending_[i]);
      pending_.resize(mark);
      result_.instances.push_back({p.loc, p.cls, inst.export_name, inst.module});
      Evidence &e = result_.evidence.table[size_t(p.evidence)];
      e.kind = Evidence::Kind::Instance;
      e.export_name = inst.export_name;
      e.module = inst.module;
      e.context = std::move(inner);
      return true;
    }
    undo(trail);
    pending_.resize(mark);
    return false;
  }

  // The instance for a known type: one for a particular type before one
  // for every type.
  void resolve_instance(const Pred &p, const Ty &t, std::vector<Pred> &work) {
    for (int general = 0; general < 2; ++general) {
      for (const Instance &inst : instances_) {
        if (inst.cls != p.cls || prune(inst.head.type)->is_var != (general == 1)) continue;
        if (try_instance(inst, p, t, work)) return;
      }
    }
    TypePrinter printer;
    diags_.error(p.loc, "no instance of " + class_display(p.cls) + " for `" + printer.print(t) + "`");
  }

  // An array member's use, typed by the one instance whose member type
  // fits (one without a context first); false while the array's type is
  // not known.
  bool resolve_array_member(const Pred &p, std::vector<Pred> &work) {
    Ty t = prune(p.type);
    Ty array = t;
    while (!array->is_var && array->con == fun_con) {
      Ty arg = prune(array->args[0]);
      if (!arg->is_var && arg->con == array_con) {
        array = arg;
        break;
      }
      array = prune(array->args[1]);
    }
    if (array->is_var || array->con != array_con || prune(array->args[0])->is_var) return false;
    // An array of a basic type has exactly the instances listed for it;
    // the instances through a dictionary are for arrays of other types.
    Ty element = prune(array->args[1]);
    bool basic = !element->is_var && (element->con == "Int" || element->con == "Char" || element->con == "Real" ||
                                      element->con == "Bool" || element->con == "File");
    for (int with_context = 0; with_context < (basic ? 1 : 2); ++with_context)
      for (const Instance &inst : instances_) {
        if (inst.cls != p.cls || inst.head.context.empty() != (with_context == 0)) continue;
        if (try_instance(inst, p, t, work)) return true;
      }
    TypePrinter printer;
    diags_.error(p.loc, "no instance of `" + p.cls + "` for `" + printer.print(array) + "`");
    return true;
  }

  // At the end of a module, the class uses still open are resolved if
  // their types are known by now; the rest are ambiguous.
  void report_ambiguous(size_t mark) {
    solve(mark, {}, "", nullptr);
    std::vector<Pred> rest(pending_.begin() + long(mark), pending_.end());
    pending_.resize(mark);
    std::stable_sort(rest.begin(), rest.end(), [](const Pred &a, const Pred &b) {
      return a.loc.line != b.loc.line ? a.loc.line < b.loc.line : a.loc.col < b.loc.col;
    });
    for (const Pred &p : rest) ambiguous(p);
  }

  // ---------------------------------------------------------------- declarations

  void function(Decl &d, const Ty &expected) {
    BindingScope scope(*this, d);
    for (Equation &eq : d.equations) {
      locals_.emplace_back();
      Ty result = fresh();
      Ty type = result;
      std::vector<Ty> args;
      for (size_t i = 0; i < eq.args.size(); ++i) args.push_back(fresh());
      for (auto it = args.rbegin(); it != args.rend(); ++it) type = fun(*it, type);
      if (!unify(expected, type)) {
        TypePrinter p;
        std::string e = p.print(expected), f = p.print(type);
        diags_.error(eq.loc, "type mismatch: `" + d.names[0] + "` has type `" + e + "`, but this equation has " +
                                 std::to_string(eq.args.size()) + " argument" + (eq.args.size() == 1 ? "" : "s"));
      }
      for (size_t i = 0; i < eq.args.size(); ++i) pattern(*eq.args[i], args[i]);
      rhs(eq.rhs, result);
      locals_.pop_back();
    }
  }

  void pattern_binding(Decl &d, std::map<std::string, Ty> &mono) {
    BindingScope scope(*this, d);
    locals_.emplace_back();
    Ty t = fresh();
    pattern(*d.pattern, t);
    for (auto &[name, ty] : mono) {
      auto it = locals_.back().find(name);
      if (it != locals_.back().end()) expect(ty, it->second.type, d.loc);
    }
    locals_.pop_back();
    rhs(d.rhs, t);
  }

  void rhs(Rhs &r, const Ty &result) {
    locals_.emplace_back();
    group(r.where, false);
    for (GuardedExpr &g : r.branches) {
      if (g.guard) expect(con("Bool"), expr(*g.guard), g.guard->loc);
      expect(result, expr(*g.body), g.body->loc);
    }
    locals_.pop_back();
  }

  // ---------------------------------------------------------------- patterns

  void pattern(Pattern &p, const Ty &type) {
    switch (p.kind) {
      case PatKind::Var:
        locals_.back()[p.name] = {{}, {}, type};
        return;
      case PatKind::Wildcard:
        return;
      case PatKind::Lit:
        expect(type, literal_type(p.lit), p.loc);
        return;
      case PatKind::As:
        locals_.back()[p.name] = {{}, {}, type};
        pattern(*p.args[0], type);
        return;
      case PatKind::Tuple: {
        std::vector<Ty> parts;
        for (size_t i = 0; i < p.args.size(); ++i) parts.push_back(fresh());
        expect(type, con(tuple_con(parts.size()), parts), p.loc);
        for (size_t i = 0; i < p.args.size(); ++i) pattern(*p.args[i], parts[i]);
        return;
      }
      case PatKind::List: {
        Ty element = fresh();
        expect(type, list_of(element), p.loc);
        for (PatPtr &a : p.args) pattern(*a, element);
        return;
      }
      case PatKind::Con: {
        auto it = constructors_.find(p.module + "." + p.name);
        if (it == constructors_.end()) return;
        Ty t = instantiate(it->second, p.loc);
        for (PatPtr &a : p.args) {
          t = prune(t);
          if (t->is_var || t->con != fun_con) break;
          pattern(*a, t->args[0]);
          t = t->args[1];
        }
        expect(type, t, p.loc);
        return;
      }
      case PatKind::Record: {
        auto it = constructors_.find(p.module + "." + p.name);
        if (it == constructors_.end()) return;
        Ty record = record_type(it->second, p.loc);
        expect(type, record, p.loc);
        for (FieldPattern &f : p.fields) pattern(*f.pattern, field_type(record, f.field, f.loc));
        return;
      }
    }
  }

  static Ty literal_type(const Literal &l) {
    switch (l.kind) {
      case LitKind::Int: return con("Int");
      case LitKind::Real: return con("Real");
      case LitKind::Char: return con("Char");
      case LitKind::String: return string_type();
    }
    return con("Int");
  }

  // ---------------------------------------------------------------- records

  Ty record_type(const Scheme &constructor, Loc loc) {
    Ty t = instantiate(constructor, loc);
    while (!prune(t)->is_var && prune(t)->con == fun_con) t = prune(t)->args[1];
    return prune(t);
  }

  // The record type that a selection or an update works on, for the code
  // generator (an unknown one is an error that field_type reports).
  void note_record(const Expr &e, const Ty &record) {
    Ty t = prune(record);
    if (!t->is_var) result_.records[&e] = t->con;
  }

  // The type of field f of a record type; the record must be known.
  Ty field_type(const Ty &record0, const std::string &field, Loc loc) {
    Ty record = prune(record0);
    auto it = record->is_var ? records_.end() : records_.find(record->con);
    if (it == records_.end()) {
      if (record->is_var)
        diags_.error(loc, "the type of the record whose field `" + field + "` is used is not known here (add a signature)");
      else {
        TypePrinter p;
        diags_.error(loc, "type `" + p.print(record) + "` is not a record, so it has no field `" + field + "`");
      }
      return fresh();
    }
    const Decl &d = *it->second;
    std::map<std::string, Ty> params;
    for (size_t i = 0; i < d.params.size(); ++i) params[d.params[i]] = record->args[i];
    for (const Field &f : d.constructors[0].fields)
      if (f.name == field) return from_ast(*f.type, params, false);
    diags_.error(loc, "record `" + d.names[0] + "` has no field `" + field + "`");
    return fresh();
  }

  // ---------------------------------------------------------------- expressions

  // The type of a name at its use `use` (e itself, unless e stands in
  // for a use written otherwise).
  Ty lookup(const Expr &e, const std::string &name, const Expr *use = nullptr) {
    if (!use) use = &e;
    switch (e.ref) {
      case Ref::Local:
        for (auto it = locals_.rbegin(); it != locals_.rend(); ++it) {
          auto found = it->find(name);
          if (found != it->end()) return use_of(found->second, *use);
        }
        return fresh();
      case Ref::Global: {
        auto it = globals_.find(e.module + "." + name);
        return it == globals_.end() ? fresh() : use_of(it->second, *use);
      }
      case Ref::Constructor: {
        auto it = constructors_.find(e.module + "." + name);
        return it == constructors_.end() ? fresh() : instantiate(it->second, e.loc);
      }
      default:
        return fresh();
    }
  }

  // Applies a function type to an argument: the argument's type against
  // the parameter's, reported at the argument.
  Ty apply(const Ty &function_type, const Ty &arg, Loc arg_loc) {
    Ty f = prune(function_type);
    if (!f->is_var && f->con == fun_con) {
      expect(f->args[0], arg, arg_loc);
      return f->args[1];
    }
    Ty result = fresh();
    if (f->is_var && !f->rigid) {
      expect(f, fun(arg, result), arg_loc);  // fails only for an infinite type
    } else if (!unify(f, fun(arg, result))) {
      TypePrinter p;
      diags_.error(arg_loc, "type mismatch: `" + p.print(f) + "` is not a function, but it is applied to an argument");
    }
    return result;
  }

  Ty use_of(const Scheme &s, const Expr &use) {
    if (s.inferring) group_uses_.push_back({&use, s.inferring, current_binding()});
    return instantiate(s, use.loc, &use);
  }

  Ty expr(Expr &e) {
    switch (e.kind) {
      case ExprKind::Var: return lookup(e, e.name);
      case ExprKind::Lit: return literal_type(e.lit);
      case ExprKind::App: {
        Ty t = expr(*e.args[0]);
        for (size_t i = 1; i < e.args.size(); ++i) t = apply(t, expr(*e.args[i]), e.args[i]->loc);
        return t;
      }
      case ExprKind::BinOp: {
        Ty t = lookup(e, e.name);
        t = apply(t, expr(*e.args[0]), e.args[0]->loc);
        return apply(t, expr(*e.args[1]), e.args[1]->loc);
      }
      case ExprKind::Infix: return fresh();  // not resolved: reported already
      case ExprKind::Negate: {
        Expr minus;
        minus.kind = ExprKind::Var;
        minus.loc = e.loc;
        minus.ref = Ref::Global;
        minus.module = classes_module;
        return apply(lookup(minus, "~", &e), expr(*e.args[0]), e.args[0]->loc);
      }
      case ExprKind::Lambda: {
        locals_.emplace_back();
        std::vector<Ty> args;
        for (PatPtr &p : e.pats) {
          args.push_back(fresh());
          pattern(*p, args.back());
        }
        Ty t = expr(*e.args[0]);
        for (auto it = args.rbegin(); it != args.rend(); ++it) t = fun(*it, t);
        locals_.pop_back();
        return t;
      }
      case ExprKind::Let: {
        locals_.emplace_back();
        group(e.decls, false);
        Ty t = expr(*e.args[0]);
        locals_.pop_back();
        return t;
      }
      case ExprKind::If: {
        expect(con("Bool"), expr(*e.args[0]), e.args[0]->loc);
        Ty t = expr(*e.args[1]);
        expect(t, expr(*e.args[2]), e.args[2]->loc);
        return t;
      }
      case ExprKind::Case: {
        Ty subject = expr(*e.args[0]);
        Ty result = fresh();
        for (Alt &a : e.alts) {
          locals_.emplace_back();
          pattern(*a.pattern, subject);
          rhs(a.rhs, result);
          locals_.pop_back();
        }
        return result;
      }
      case ExprKind::Tuple: {
        std::vector<Ty> parts;
        for (ExprPtr &a : e.args) parts.push_back(expr(*a));
        return con(tuple_con(parts.size()), parts);
      }
      case ExprKind::List: {
        Ty element = fresh();
        for (ExprPtr &a : e.args) expect(element, expr(*a), a->loc);
        return list_of(element);
      }
      case ExprKind::Range: {
        Ty element = expr(*e.args[0]);
        for (size_t i = 1; i < e.args.size(); ++i) expect(element, expr(*e.args[i]), e.args[i]->loc);
        Ty t = prune(element);
        if (!t->is_var && t->con != "Int" && t->con != "Char") {
          TypePrinter p;
          diags_.error(e.loc, "a range is of Int or Char, not of `" + p.print(t) + "`");
        }
        return list_of(element);
      }
      case ExprKind::Comprehension: {
        size_t frames = 0;
        for (Qualifier &q : e.quals) {
          if (q.kind == QualKind::Generator) {
            Ty element = fresh();
            expect(list_of(element), expr(*q.expr), q.expr->loc);
            locals_.emplace_back();
            ++frames;
            pattern(*q.pattern, element);
          } else if (q.kind == QualKind::Let) {
            locals_.emplace_back();
            ++frames;
            group(q.decls, false);
          } else {
            expect(con("Bool"), expr(*q.expr), q.expr->loc);
          }
        }
        Ty t = expr(*e.args[0]);
        while (frames--) locals_.pop_back();
        return list_of(t);
      }
      case ExprKind::LeftSection: {  // (x op) = \y -> op x y
        Ty op = lookup(e, e.name);
        return apply(op, expr(*e.args[0]), e.args[0]->loc);
      }
      case ExprKind::RightSection: {  // (op y) = \x -> op x y
        Ty op = lookup(e, e.name);
        Ty x = fresh(), y = fresh(), r = fresh();
        expect(fun(x, fun(y, r)), op, e.loc);
        expect(y, expr(*e.args[0]), e.args[0]->loc);
        return fun(x, r);
      }
      case ExprKind::FieldSelect: {
        Ty record = expr(*e.args[0]);
        note_record(e, record);
        return field_type(record, e.name, e.loc);
      }
      case ExprKind::ArraySelect: {
        Expr select;
        select.kind = ExprKind::Var;
        select.loc = e.loc;
        select.ref = Ref::Global;
        select.module = "_SystemArray";
        Ty t = lookup(select, "select", &e);
        t = apply(t, expr(*e.args[0]), e.args[0]->loc);
        return apply(t, expr(*e.args[1]), e.args[1]->loc);
      }
      case ExprKind::RecordUpdate: {
        Ty record = expr(*e.args[0]);
        note_record(e, record);
        for (FieldBind &f : e.fields) expect(field_type(record, f.field, f.loc), expr(*f.value), f.value->loc);
        return record;
      }
      case ExprKind::RecordBuild: {
        auto it = constructors_.find(e.module + "." + e.name);
        if (it == constructors_.end()) return fresh();
        Ty record = record_type(it->second, e.loc);
        for (FieldBind &f : e.fields) expect(field_type(record, f.field, f.loc), expr(*f.value), f.value->loc);
        return record;
      }
      case ExprKind::Array: {
        Ty element = fresh();
        for (ExprPtr &a : e.args) expect(element, expr(*a), a->loc);
        Ty array = con(array_con, {fresh(), element});
        // The literal is laid out as the instance of createArray for its
        // type says (its evidence is recorded at the literal).
        Expr create;
        create.kind = ExprKind::Var;
        create.loc = e.loc;
        create.ref = Ref::Global;
        create.module = "_SystemArray";
        expect(lookup(create, "createArray", &e), fun(con("Int", {}), fun(element, array)), e.loc);
        return array;
      }
    }
    return fresh();
  }

  ModuleSet &modules_;
  Diagnostics &diags_;
  LoadedModule *current_ = nullptr;
  int level_ = 0;
  int next_var_ = 0;
  std::map<std::string, Scheme> globals_;       // "Module.name"
  std::map<std::string, Scheme> constructors_;  // "Module.Name"
  std::map<std::string, const Decl *> records_; // "Module.Type"
  std::map<std::string, const Decl *> class_vars_;  // class name: its declaration
  std::vector<Instance> instances_;
  std::vector<std::map<std::string, Scheme>> locals_;
  std::vector<Pred> pending_;
  InferenceResult result_;

  // The bindings whose bodies are being inferred, innermost last, and the
  // binding around each.
  std::vector<const Decl *> binding_stack_;
  std::map<const Decl *, const Decl *> parent_;
  struct BindingScope {
    Inference &in;
    BindingScope(Inference &i, const Decl &d) : in(i) {
      in.parent_[&d] = in.current_binding();
      in.binding_stack_.push_back(&d);
    }
    ~BindingScope() { in.binding_stack_.pop_back(); }
  };
  // A use of a binding of a group still being inferred.
  struct GroupUse {
    const Expr *expr;
    const Decl *callee;
    const Decl *within;
  };
  std::vector<GroupUse> group_uses_;
};

}  // namespace

InferenceResult infer_types(ModuleSet &modules, LoadedModule &main, Diagnostics &diags) {
  return Inference(modules, diags).run(main);
}

}  // namespace tirelc
