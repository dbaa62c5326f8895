/*
 * Resolves the names in one parsed module, in place: expressions, patterns and types get the
 * module they come from, and expressions also get whether they are local, constructor or global.
 * rename_module first corrects the module's own table of declarations, then a Renamer walks the
 * tree with a Scope that answers lookups from that table and those of the imports, so these tables
 * must be filled beforehand. Local names live in a stack of frames that the walk pushes and pops
 * as it enters and leaves binding constructs. Errors go to the diagnostics and the walk carries
 * on, so one run can report several.
 */
#include "compiler/rename.h"

#include <algorithm>

namespace tirelc {

// The match is exact and case-sensitive. Renamer::type asks here before it looks in scope, so a
// declared type with one of these names is not reached from a type expression.
bool is_builtin_type(const std::string &name) {
  static const char *const builtins[] = {"Int", "Char", "Bool", "Real", "File", "String", "World"};
  return std::any_of(std::begin(builtins), std::end(builtins), [&](const char *b) { return name == b; });
}

namespace {

// Stored as the module of built-in types and constructors, which have no entry in the declaration
// tables searched by Scope.
const char builtin_module[] = "_system";

// The names visible in a module: its own, then those of its imports.
class Scope {
 public:
  // Building a Scope already reports errors: a name in an import list that the module declares
  // neither as value, type nor class is diagnosed here, at the location of the list. The Scope
  // keeps pointers into the module's imports and tables, so these must outlive it.
  Scope(LoadedModule &m, ModuleSet &set, Diagnostics &diags) : own_(m.declared) {
    // explicit import lists restrict what a module gives
    std::map<std::string, const Import *> lists;
    for (const Import &imp : m.ast.imports)
      if (imp.names) lists[imp.module] = &imp;
    for (const std::string &name : m.imported) {
      LoadedModule *dep = set.find(name);
      // An import that the set does not hold is passed over without a message here; names expected
      // from it then fail as unknown where they are used.
      if (!dep) continue;
      const Import *list = lists.count(name) ? lists[name] : nullptr;
      if (list)
        for (const std::string &n : *list->names)
          if (!dep->declared.values.count(n) && !dep->declared.types.count(n) && !dep->declared.classes.count(n))
            diags.error(list->loc, "module `" + name + "` does not export `" + n + "`");
      // A null list means the import is unrestricted; lookup then filters by the leading
      // underscore alone.
      imports_.push_back({dep, list});
    }
  }

  // Every distinct entity of this name: own ones hide imported ones.
  std::vector<const Entity *> lookup(const std::string &name, std::map<std::string, Entity> Declared::*space) const {
    // `space` picks the table to search: values, types or classes. The pointers returned point
    // into those tables and are not owned by the caller.
    auto own = (own_.*space).find(name);
    // Returning at once is what makes an own declaration win without an ambiguity, even if several
    // imports have the name too.
    if (own != (own_.*space).end()) return {&own->second};
    std::vector<const Entity *> found;
    for (const auto &[dep, list] : imports_) {
      if (list && std::find(list->names->begin(), list->names->end(), name) == list->names->end()) continue;
      if (!name.empty() && name[0] == '_') continue;  // a module does not export names that start with _
      auto it = (dep->declared.*space).find(name);
      if (it == (dep->declared.*space).end()) continue;
      // Two imports can lead to the same entity, so entities are compared by defining module and
      // name. If A and B both give `map` of module L, the result has one element and the use is
      // not ambiguous.
      bool seen = std::any_of(found.begin(), found.end(), [&](const Entity *e) {
        return e->module == it->second.module && e->name == it->second.name;
      });
      if (!seen) found.push_back(&it->second);
    }
    return found;
  }

  // Every record field of this name in scope.
  bool is_field(const std::string &field) const {
    // A record is declared with a single constructor, so its fields are read from constructors[0].
    auto has = [&](const Declared &d) {
      for (const auto &[n, t] : d.types)
        if (t.decl && t.decl->kind == DeclKind::Data && t.decl->is_record)
          for (const Field &f : t.decl->constructors[0].fields)
            if (f.name == field) return true;
      return false;
    };
    if (has(own_)) return true;
    for (const auto &[dep, list] : imports_)
      if (has(dep->declared)) return true;
    return false;
  }

 private:
  const Declared &own_;
  std::vector<std::pair<LoadedModule *, const Import *>> imports_;
};

// Joins module names for the ambiguity messages, whose text already ends in "by". For modules A, B
// and C it gives "`A`, by `B` and by `C`".
std::string modules_of(const std::vector<const Entity *> &found) {
  std::string out;
  for (size_t i = 0; i < found.size(); ++i) {
    if (i) out += i + 1 == found.size() ? " and by " : ", by ";
    out += "`" + found[i]->module + "`";
  }
  return out;
}

class Renamer {
 public:
  Renamer(LoadedModule &m, ModuleSet &set, Diagnostics &diags) : m_(m), scope_(m, set, diags), diags_(diags) {}

  // The order matters: check_signatures and top_decl go by the kind of each declaration, so
  // bindings that look like functions must have been turned into pattern bindings before either
  // runs.
  void run() {
    for (DeclPtr &d : m_.ast.decls) reclassify_binding(d);
    check_signatures(m_.ast.decls, true);
    for (DeclPtr &d : m_.ast.decls) top_decl(*d);
  }

 private:
  // ---- lookups

  // A value name: a local variable, or the one global entity it names.
  const Entity *global_value(const std::string &name, Loc loc) {
    // One hit is the answer; none or several are reported and give null, so callers must test the
    // result but need not report again.
    std::vector<const Entity *> found = scope_.lookup(name, &Declared::values);
    if (found.size() == 1) return found[0];
    if (found.empty()) diags_.error(loc, "unknown name `" + name + "`");
    else diags_.error(loc, "ambiguous name `" + name + "`: it is exported by " + modules_of(found));
    return nullptr;
  }

  bool is_local(const std::string &name) const {
    for (auto it = locals_.rbegin(); it != locals_.rend(); ++it)
      if (std::find(it->begin(), it->end(), name) != it->end()) return true;
    return false;
  }

  // The constructor a name denotes, if it does (locals never do).
  const Entity *constructor(const std::string &name) {
    // These four spellings are tested before the locals, so no local binding can hide them.
    if (name == ":" || name == "True" || name == "False" || name == "[]") return &builtin_constructor(name);
    if (is_local(name)) return nullptr;
    std::vector<const Entity *> found = scope_.lookup(name, &Declared::values);
    // An unknown or ambiguous name gives null without a message, which lets callers use this as a
    // plain test. resolve_value then goes on to global_value, which does the reporting.
    if (found.size() == 1 && found[0]->kind == EntityKind::Constructor) return found[0];
    return nullptr;
  }

  // Entities are made on first use and kept in builtins_, so later calls return the same object.
  const Entity &builtin_constructor(const std::string &name) {
    auto it = builtins_.find(name);
    if (it == builtins_.end()) {
      Entity e;
      e.kind = EntityKind::Constructor;
      e.module = builtin_module;
      e.name = name;
      it = builtins_.emplace(name, e).first;
    }
    return it->second;
  }

  // Tries local, then constructor, then other global. If all three fail, global_value has reported
  // it and e.ref and e.module stay as they were.
  void resolve_value(Expr &e, const std::string &name) {
    if (is_local(name)) {
      e.ref = Ref::Local;
      return;
    }
    if (const Entity *c = constructor(name)) {
      e.ref = Ref::Constructor;
      e.module = c->module;
      return;
    }
    if (const Entity *g = global_value(name, e.loc)) {
      e.ref = Ref::Global;
      e.module = g->module;
    }
  }

  void resolve_class(const std::string &name, Loc loc) {
    std::vector<const Entity *> found = scope_.lookup(name, &Declared::classes);
    if (found.empty()) diags_.error(loc, "unknown class `" + name + "`");
    else if (found.size() > 1) diags_.error(loc, "ambiguous class `" + name + "`: it is exported by " + modules_of(found));
  }

  // ---- declarations

  // `Just y = m` parses as a function Just; with Just a constructor it is
  // a pattern binding.
  void reclassify_binding(DeclPtr &d) {
    // The name decides: `f y = m` stays a function, while `Just y = m` becomes the pattern Just
    // applied to y, with m as its right-hand side. The number of arguments is checked later, in
    // resolve_pattern.
    if (d->kind != DeclKind::Function || !constructor(d->names[0])) return;
    if (d->equations.size() != 1) return;
    auto p = std::make_unique<Pattern>();
    p->kind = PatKind::Con;
    p->loc = d->loc;
    p->name = d->names[0];
    p->args = std::move(d->equations[0].args);
    // The declaration is changed in place rather than replaced, so pointers to it, such as
    // Entity::decl, stay valid.
    d->kind = DeclKind::PatternBinding;
    d->pattern = std::move(p);
    d->rhs = std::move(d->equations[0].rhs);
    d->equations.clear();
  }

  // A signature names functions defined beside it.
  void check_signatures(const std::vector<DeclPtr> &decls, bool top) {
    // Signatures in an interface file stand without definitions, so there is nothing to match.
    if (m_.ast.interface) return;
    std::vector<std::string> defined;
    for (const DeclPtr &d : decls) {
      if (d->kind == DeclKind::Function) defined.push_back(d->names[0]);
      // A pattern binding defines the variables in its pattern, so `x` in `Just x = m` may have a
      // signature.
      if (d->kind == DeclKind::PatternBinding) pattern_names(*d->pattern, defined);
    }
    std::vector<std::string> signed_names;
    for (const DeclPtr &d : decls) {
      if (d->kind != DeclKind::Signature) continue;
      for (const std::string &n : d->names) {
        if (std::find(defined.begin(), defined.end(), n) == defined.end())
          diags_.error(d->loc, "signature of `" + n + "` without a definition" + (top ? "" : " in its block"));
        else if (std::find(signed_names.begin(), signed_names.end(), n) != signed_names.end())
          diags_.error(d->loc, "second signature of `" + n + "`");
        // Recorded even after an error. With `f` defined and signed twice, the second signature
        // finds it here and is reported.
        signed_names.push_back(n);
      }
    }
  }

  // Appends the variables a pattern binds, outer names before nested ones. Repeats are kept so
  // that bind can report them.
  void pattern_names(const Pattern &p, std::vector<std::string> &out) {
    // Some callers run this before resolve_pattern, when a constructor without arguments is still
    // a Var node, so the constructor test is needed to keep it from being bound as a variable.
    if ((p.kind == PatKind::Var && !constructor(p.name)) || p.kind == PatKind::As) out.push_back(p.name);
    for (const PatPtr &a : p.args) pattern_names(*a, out);
    for (const FieldPattern &f : p.fields) pattern_names(*f.pattern, out);
  }

  void top_decl(Decl &d) {
    switch (d.kind) {
      case DeclKind::Data:
        // Set afresh for each data type and synonym. The other cases call type with false, which
        // never reads type_vars_, so a leftover list does no harm.
        type_vars_ = d.params;
        for (Constructor &c : d.constructors)
          for (Field &f : c.fields) type(*f.type, true);
        if (d.is_record && d.constructors[0].name != d.names[0])
          diags_.error(d.constructors[0].loc, "the constructor of record `" + d.names[0] + "` must be named `" +
                                                  d.names[0] + "`, not `" + d.constructors[0].name + "`");
        if (d.is_record && d.constructors.size() != 1)
          diags_.error(d.constructors[1].loc, "record `" + d.names[0] + "` has more than one constructor");
        break;
      case DeclKind::TypeSynonym:
        type_vars_ = d.params;
        type(*d.type, true);
        break;
      case DeclKind::Class:
        if (d.type) type(*d.type, false);
        break;
      case DeclKind::Signature:
      case DeclKind::Foreign:
        for (const Constraint &c : d.context) resolve_class(c.class_name, c.loc);
        type(*d.type, false);
        break;
      case DeclKind::Instance:
        instance(d);
        break;
      default:
        decl(d);
        break;
    }
  }

  // The class name doubles as the name of the one member an instance may define. Other members are
  // reported and their bodies are not walked.
  void instance(Decl &d) {
    resolve_class(d.names[0], d.loc);
    for (const Constraint &c : d.context) resolve_class(c.class_name, c.loc);
    type(*d.type, false);
    if (d.member_type) type(*d.member_type, false);
    for (DeclPtr &member : d.members) {
      if (member->kind == DeclKind::Function && member->names[0] == d.names[0]) {
        decl(*member);
        continue;
      }
      std::string what = member->kind == DeclKind::Function ? "`" + member->names[0] + "`" : "something else";
      diags_.error(member->loc, "an instance of `" + d.names[0] + "` defines its member `" + d.names[0] + "` only, not " + what);
    }
  }

  void decl(Decl &d) {
    if (d.kind == DeclKind::Function)
      for (Equation &eq : d.equations) {
        // Each equation has its own frame, shared by its arguments: `f x = …` followed by another
        // `f x = …` is fine, while `f x x = …` is reported by bind.
        locals_.emplace_back();
        for (PatPtr &p : eq.args) bind_pattern(*p);
        rhs(eq.rhs);
        locals_.pop_back();
      }
    else if (d.kind == DeclKind::PatternBinding) {
      // the variables are bound by the enclosing group
      locals_.emplace_back();
      resolve_pattern(*d.pattern);
      locals_.pop_back();
      rhs(d.rhs);
    } else if (d.kind == DeclKind::Signature) {
      for (const Constraint &c : d.context) resolve_class(c.class_name, c.loc);
      type(*d.type, false);
    }
  }

  // A group of local declarations (let, where): all its names are in
  // scope in all its bindings.
  void local_group(std::vector<DeclPtr> &decls) {
    // Must come before the names are bound, since it decides whether `Just y = m` adds `Just` or
    // `y` to the frame.
    for (DeclPtr &d : decls) reclassify_binding(d);
    check_signatures(decls, false);
    // This frame is still on the stack when the function returns, so the caller can resolve the
    // body inside it. Every caller must pop it once.
    locals_.emplace_back();
    for (DeclPtr &d : decls) {
      if (d->kind == DeclKind::Function) bind(d->names[0], d->loc);
      if (d->kind == DeclKind::PatternBinding) {
        std::vector<std::string> names;
        pattern_names(*d->pattern, names);
        for (const std::string &n : names) bind(n, d->loc);
      }
    }
    // A second pass, after all names are bound, so that bindings may refer to later ones and to
    // each other.
    for (DeclPtr &d : decls) decl(*d);
  }

  // Needs at least one frame. Only the innermost is searched, so hiding an outer name is allowed;
  // a duplicate is reported and the first binding kept.
  void bind(const std::string &name, Loc loc) {
    std::vector<std::string> &frame = locals_.back();
    if (std::find(frame.begin(), frame.end(), name) != frame.end()) {
      diags_.error(loc, "`" + name + "` is bound twice here");
      return;
    }
    frame.push_back(name);
  }

  void rhs(Rhs &r) {
    // The `where` names cover all guards and bodies. A frame is pushed even when there are no
    // declarations, so the pop below always has its match.
    local_group(r.where);
    for (GuardedExpr &g : r.branches) {
      if (g.guard) expr(*g.guard);
      expr(*g.body);
    }
    locals_.pop_back();
  }

  // ---- patterns

  // Binds the pattern's variables in the innermost frame.
  void bind_pattern(Pattern &p) {
    // Resolving first turns constructor names into Con nodes; what pattern_names then collects are
    // true variables.
    resolve_pattern(p);
    std::vector<std::string> names;
    pattern_names(p, names);
    for (const std::string &n : names) bind(n, p.loc);
  }

  void resolve_pattern(Pattern &p) {
    switch (p.kind) {
      case PatKind::Var:
        // The parser cannot tell a variable from a constructor without arguments, so the node is
        // corrected here. A bare `Just`, declared with one field, becomes a Con and is reported as
        // taking 1 argument, given 0.
        if (const Entity *c = constructor(p.name)) {
          p.kind = PatKind::Con;
          p.module = c->module;
          check_arity(*c, 0, p.loc);
        }
        break;
      case PatKind::Con:
        if (const Entity *c = constructor(p.name)) {
          p.module = c->module;
          check_arity(*c, p.args.size(), p.loc);
        } else {
          diags_.error(p.loc, "`" + p.name + "` is not a constructor, so it cannot take arguments in a pattern");
        }
        break;
      case PatKind::Record: {
        const Entity *c = constructor(p.name);
        if (!c || !c->decl || !c->decl->is_record) {
          diags_.error(p.loc, "`" + p.name + "` is not the constructor of a record");
          break;
        }
        p.module = c->module;
        // A record pattern may leave fields out, unlike record_build, which demands each one.
        for (FieldPattern &f : p.fields) check_field(*c, f.field, f.loc);
        break;
      }
      case PatKind::As:
        if (constructor(p.name)) diags_.error(p.loc, "`" + p.name + "` is a constructor and cannot name a pattern");
        break;
      default:
        break;
    }
    // Reached after an error above as well, so nested patterns are still resolved.
    for (PatPtr &a : p.args) resolve_pattern(*a);
    for (FieldPattern &f : p.fields) resolve_pattern(*f.pattern);
  }

  void check_arity(const Entity &c, size_t given, Loc loc) {
    // An entity without a constructor declaration has no field list to count, so its arity is not
    // checked.
    if (!c.constructor) return;
    size_t arity = c.constructor->fields.size();
    if (given != arity)
      diags_.error(loc, "constructor `" + c.name + "` takes " + std::to_string(arity) + " argument" +
                            (arity == 1 ? "" : "s") + ", given " + std::to_string(given));
  }

  // Reads record.constructor without a test; both callers come here after checking is_record.
  void check_field(const Entity &record, const std::string &field, Loc loc) {
    for (const Field &f : record.constructor->fields)
      if (f.name == field) return;
    diags_.error(loc, "record `" + record.name + "` has no field `" + field + "`");
  }

  // ---- types

  // A name is a type when a declaration in scope declares it (or it is
  // built in); any other name is a type variable.
  void type(Type &t, bool declared_vars_only) {
    // With declared_vars_only, an unknown name must be one of type_vars_: in a data type with the
    // parameter `a`, a field of type `b` is reported. Without it, as in signatures, `b` is
    // accepted as a variable and its module is left unset.
    if (t.kind == TypeKind::Name) {
      if (is_builtin_type(t.name)) {
        t.module = builtin_module;
      } else {
        std::vector<const Entity *> found = scope_.lookup(t.name, &Declared::types);
        if (found.size() == 1) t.module = found[0]->module;
        else if (found.size() > 1)
          diags_.error(t.loc, "ambiguous type `" + t.name + "`: it is exported by " + modules_of(found));
        else if (declared_vars_only && std::find(type_vars_.begin(), type_vars_.end(), t.name) == type_vars_.end())
          diags_.error(t.loc, "type variable `" + t.name + "` is not a parameter of the declaration");
      }
    }
    for (TypePtr &a : t.args) type(*a, declared_vars_only);
  }

  // ---- expressions

  void expr(Expr &e) {
    // Cases that return have walked their children themselves, mostly because these need extra
    // frames. Cases that break leave their args and field values to the loops at the end, which
    // use the current scope.
    switch (e.kind) {
      case ExprKind::Var:
        resolve_value(e, e.name);
        return;
      case ExprKind::BinOp:
      case ExprKind::LeftSection:
      case ExprKind::RightSection:
        resolve_value(e, e.name);
        break;
      case ExprKind::Negate:
        // Negation uses the function named `~`, so one must be visible even though the source does
        // not spell it out here.
        if (!is_local("~")) global_value("~", e.loc);
        break;
      case ExprKind::Lambda:
        locals_.emplace_back();
        for (PatPtr &p : e.pats) bind_pattern(*p);
        expr(*e.args[0]);
        locals_.pop_back();
        return;
      case ExprKind::Let:
        local_group(e.decls);
        expr(*e.args[0]);
        locals_.pop_back();
        return;
      case ExprKind::Case:
        expr(*e.args[0]);
        for (Alt &a : e.alts) {
          locals_.emplace_back();
          bind_pattern(*a.pattern);
          rhs(a.rhs);
          locals_.pop_back();
        }
        return;
      case ExprKind::Comprehension: {
        size_t frames = 0;
        for (Qualifier &q : e.quals) {
          if (q.kind == QualKind::Generator) {
            // The source is resolved before the pattern is bound, so in `x <- f x` the second `x`
            // is an outer one.
            expr(*q.expr);
            locals_.emplace_back();
            ++frames;
            bind_pattern(*q.pattern);
          } else if (q.kind == QualKind::Let) {
            local_group(q.decls);
            ++frames;
          } else {
            expr(*q.expr);
          }
        }
        // The result comes last because it sees the names of every qualifier. For `x <- xs, let y
        // = x, y > 2` two frames are open here, and the loop below pops both.
        expr(*e.args[0]);
        while (frames--) locals_.pop_back();
        return;
      }
      case ExprKind::FieldSelect:
        // This checks that some record has the field, not which record the operand is.
        if (!scope_.is_field(e.name)) diags_.error(e.loc, "no record in scope has a field `" + e.name + "`");
        break;
      case ExprKind::RecordUpdate:
        if (e.args[0]->kind == ExprKind::Var && !is_local(e.args[0]->name)) {
          // The same syntax serves both forms: `R { f = 1 }` with R a constructor builds a record,
          // and `r { f = 1 }` with r any other expression updates one.
          if (const Entity *c = constructor(e.args[0]->name)) {
            record_build(e, *c);
            return;
          }
        }
        for (FieldBind &f : e.fields)
          if (!scope_.is_field(f.field)) diags_.error(f.loc, "no record in scope has a field `" + f.field + "`");
        break;
      default:
        break;
    }
    for (ExprPtr &a : e.args) expr(*a);
    for (FieldBind &f : e.fields) expr(*f.value);
  }

  // R { f = v, … } with R a record's constructor: every field once.
  void record_build(Expr &e, const Entity &c) {
    e.kind = ExprKind::RecordBuild;
    e.name = c.name;
    e.module = c.module;
    e.ref = Ref::Constructor;
    // The location must be taken before args is cleared, since that destroys the node holding it.
    // The entity c lives outside the tree and is not affected.
    e.loc = e.args[0]->loc;
    e.args.clear();
    if (!c.decl->is_record) {
      diags_.error(e.loc, "`" + c.name + "` is not the constructor of a record");
      return;
    }
    // Holds the field names seen so far. For a record with fields f and g, `R { f = 1, f = 2 }`
    // reports f as given twice and then g as missing.
    std::vector<std::string> given;
    for (FieldBind &f : e.fields) {
      check_field(c, f.field, f.loc);
      if (std::find(given.begin(), given.end(), f.field) != given.end())
        diags_.error(f.loc, "field `" + f.field + "` given twice");
      given.push_back(f.field);
      expr(*f.value);
    }
    for (const Field &f : c.constructor->fields)
      if (std::find(given.begin(), given.end(), f.name) == given.end())
        diags_.error(e.loc, "record `" + c.name + "` built without its field `" + f.name + "`");
  }

  LoadedModule &m_;
  Scope scope_;
  Diagnostics &diags_;
  // The innermost frame is last. Each push is matched by one pop, in the same function or, for
  // local_group, in its caller.
  std::vector<std::vector<std::string>> locals_;
  std::vector<std::string> type_vars_;
  // A std::map, whose elements stay in place when others are added, so the references handed out
  // by builtin_constructor remain valid.
  std::map<std::string, Entity> builtins_;
};

}  // namespace

// `Just y = e` at the top level declared a function `Just`; with Just an
// imported constructor it is a pattern binding of y instead.
static void reclassify_top_level(LoadedModule &m, ModuleSet &set) {
  // Own names hide imported ones, so as long as the table lists `Just` as a value of this module,
  // Renamer::constructor would not find the imported constructor and reclassify_binding would
  // leave the function as it is.
  for (const DeclPtr &d : m.ast.decls) {
    if (d->kind != DeclKind::Function || d->equations.size() != 1) continue;
    const std::string &name = d->names[0];
    bool imported_constructor = false;
    for (const std::string &dep : m.imported)
      if (const LoadedModule *lm = set.find(dep)) {
        auto it = lm->declared.values.find(name);
        if (it != lm->declared.values.end() && it->second.kind == EntityKind::Constructor) imported_constructor = true;
      }
    if (!imported_constructor) continue;
    m.declared.values.erase(name);
    for (const PatPtr &arg : d->equations[0].args) {
      std::vector<const Pattern *> vars;
      // The stack takes the place of recursion. The order of visits is of no account, as the names
      // go into a map.
      std::vector<const Pattern *> stack{arg.get()};
      while (!stack.empty()) {
        const Pattern *p = stack.back();
        stack.pop_back();
        if (p->kind == PatKind::Var || p->kind == PatKind::As) {
          Entity e;
          e.kind = EntityKind::Value;
          e.module = m.name;
          e.name = p->name;
          e.loc = p->loc;
          e.decl = d.get();
          // emplace does not overwrite: a name the module already declares keeps its first entity.
          m.declared.values.emplace(p->name, e);
        }
        for (const PatPtr &a : p->args) stack.push_back(a.get());
        for (const FieldPattern &f : p->fields) stack.push_back(f.pattern.get());
      }
    }
  }
}

void rename_module(LoadedModule &m, ModuleSet &set, Diagnostics &diags) {
  // Has to finish before the Renamer is built and begins its lookups in m.declared.
  reclassify_top_level(m, set);
  Renamer(m, set, diags).run();
  // Set even when errors were reported, so it says that the pass has run, not that it succeeded.
  m.renamed = true;
}

}  // namespace tirelc
