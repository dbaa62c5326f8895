/*
 * Turns a compiled module's declarations and inferred types into the text of its interface. After
 * the header, imports and fixities, one pass over the declarations writes a line for each one that
 * importers can use, in source order. Types pass through a recursive writer that adds parentheses
 * according to the place where a type stands. A function's type comes from its signature where
 * that shows enough arrows, else from inference, so inference must have run first. The header line
 * doubles as the mark by which such a text is recognised later.
 */
#include "compiler/interface_writer.h"

#include <map>
#include <sstream>

#include "compiler/export_names.h"

namespace tirelc {

namespace {

// The first character decides; an empty name counts as no operator and so gets no parentheses.
bool is_operator(const std::string &name) {
  return !name.empty() && !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
}

// A name where a value or class is named: an operator in parentheses.
std::string as_name(const std::string &name) { return is_operator(name) ? "(" + name + ")" : name; }

// Types in source form.  `vars` renames a class's variable to the instance
// type it stands for.  Precedence: 0 anywhere, 1 as a function's argument,
// 2 as an argument of a constructor.
class TypeWriter {
 public:
  explicit TypeWriter(std::map<std::string, std::string> vars = {}, bool strict_marks = true)
      : vars_(std::move(vars)), strict_marks_(strict_marks) {}

  // The marks go outside the parentheses: a strict function type becomes `!(a -> b)`, since `!a ->
  // b` would mark the argument alone.
  std::string write(const Type &t, int precedence) {
    std::string marks = std::string(t.strict && strict_marks_ ? "!" : "") + (t.unique ? "*" : "");
    // a marked type is an atom
    std::string body = bare(t, marks.empty() ? precedence : 2);
    return marks + body;
  }

  // A function type with its first `arity` arguments as arguments, the
  // rest as one result in parentheses where it is a function itself.
  // Empty when the type does not show that many arguments (a synonym
  // stands for a function type).
  std::string write_with_arity(const Type &t, size_t arity) {
    std::string out;
    const Type *spine = &t;
    for (size_t i = 0; i < arity; ++i) {
      // Parentheses in the source end the run of arguments: `a -> (b -> c)` with arity 2 gives the
      // empty string, with arity 1 `a -> (b -> c)`. The outermost type may itself be grouped,
      // hence the test on `i`.
      if (spine->kind != TypeKind::Fun || (i > 0 && spine->grouped)) return "";
      out += write(*spine->args[0], 1) + " -> ";
      spine = spine->args[1].get();
    }
    return out + write(*spine, 1);
  }

 private:
  std::string bare(const Type &t, int precedence) {
    switch (t.kind) {
      case TypeKind::Name: {
        auto it = vars_.find(t.name);
        // Only a name without a module can be a class's variable. The replacement is finished
        // text, so as a constructor's argument it gets parentheses even when it is one word: `Int`
        // becomes `(Int)`.
        if (it != vars_.end() && t.module.empty()) return precedence > 1 ? "(" + it->second + ")" : it->second;
        return t.name;
      }
      case TypeKind::App: {
        std::string s = write(*t.args[0], 2);
        for (size_t i = 1; i < t.args.size(); ++i) s += " " + write(*t.args[i], 2);
        return precedence > 1 ? "(" + s + ")" : s;
      }
      case TypeKind::Fun: {
        // Arrows group to the right: a function as argument needs parentheses, as in `(a -> b) ->
        // c`, while one as result does not.
        std::string s = write(*t.args[0], 1) + " -> " + write(*t.args[1], 0);
        return precedence > 0 ? "(" + s + ")" : s;
      }
      case TypeKind::List: return "[" + write(*t.args[0], 0) + "]";
      case TypeKind::Tuple: {
        std::string s = "(";
        for (size_t i = 0; i < t.args.size(); ++i) s += (i ? ", " : "") + write(*t.args[i], 0);
        return s + ")";
      }
      case TypeKind::Array: {
        const char *kind = t.array_kind == ArrayKind::Strict ? "!" : t.array_kind == ArrayKind::Unboxed ? "#" : "";
        return std::string("{") + kind + write(*t.args[0], 0) + "}";
      }
    }
    return "?";
  }

  std::map<std::string, std::string> vars_;
  bool strict_marks_;
};

// Keeps the order of the list given. One class `==` on `a` gives `((==) a) => `, and an empty
// context gives nothing, not `() => `.
std::string context_text(const std::vector<Constraint> &context) {
  if (context.empty()) return "";
  std::string s;
  for (const Constraint &c : context) s += (s.empty() ? "" : ", ") + as_name(c.class_name) + " " + c.var;
  return "(" + s + ") => ";
}

std::string fixity_keyword(Assoc a) { return a == Assoc::Left ? "infixl" : a == Assoc::Right ? "infixr" : "infix"; }

std::string quoted(const std::string &s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A leading underscore keeps a name out of the interface; operators pass.
bool exported(const std::string &name) { return !name.empty() && name[0] != '_'; }

// The class declaration of `name` that `m` sees: its own, or an import's.
const Decl *class_decl(const std::string &name, const LoadedModule &m, ModuleSet &modules) {
  // The module's own class wins over an imported one of the same name; among imports the first in
  // `imported` that declares it wins. Only direct imports are searched.
  auto own = m.declared.classes.find(name);
  if (own != m.declared.classes.end()) return own->second.decl;
  for (const std::string &i : m.imported)
    if (const LoadedModule *dep = modules.find(i)) {
      auto it = dep->declared.classes.find(name);
      if (it != dep->declared.classes.end()) return it->second.decl;
    }
  return nullptr;
}

// The writer and written_by_compiler share this text, so changing it means that interfaces written
// before are no longer recognised.
const char written_header[] = "-- The interface of module ";

}  // namespace

// Searching backwards from position 0 can match only at the start, so the same words further down
// do not count.
bool written_by_compiler(const std::string &text) { return text.rfind(written_header, 0) == 0; }

std::string write_interface(const LoadedModule &m, ModuleSet &modules, const InferenceResult &types) {
  std::ostringstream out;
  out << written_header << m.name << ", written by tirelc when it compiled the module.\n";
  for (const std::string &i : m.imported)
    if (i != classes_module) out << "import " << i << "\n";
  for (const auto &[op, f] : m.declared.fixities)
    out << fixity_keyword(f.assoc) << " " << f.precedence << " " << op << "\n";

  std::map<std::string, std::string> inferred;  // name: its type with the arity of its equations
  for (const InferredBinding &b : types.bindings) inferred[b.name] = b.interface_type;

  for (const DeclPtr &dp : m.ast.decls) {
    const Decl &d = *dp;
    std::string params;
    for (const std::string &p : d.params) params += " " + p;
    switch (d.kind) {
      case DeclKind::Data: {
        if (!exported(d.names[0])) break;
        TypeWriter w;
        out << "data " << d.names[0] << params << " = ";
        for (size_t i = 0; i < d.constructors.size(); ++i) {
          const Constructor &c = d.constructors[i];
          out << (i ? " | " : "") << c.name;
          if (d.is_record) {
            out << " {";
            for (size_t j = 0; j < c.fields.size(); ++j)
              out << (j ? ", " : " ") << c.fields[j].name << " :: " << w.write(*c.fields[j].type, 0);
            out << " }";
          } else {
            // Fields without names stand side by side, so each must be an atom: `Just (Maybe a)`,
            // where a record's field after `::` needs no parentheses.
            for (const Field &f : c.fields) out << " " << w.write(*f.type, 2);
          }
        }
        out << "\n";
        break;
      }
      case DeclKind::TypeSynonym:
        if (exported(d.names[0])) out << "type " << d.names[0] << params << " = " << TypeWriter().write(*d.type, 0) << "\n";
        break;
      case DeclKind::Class:
        out << "class " << as_name(d.names[0]) << params << " :: " << TypeWriter().write(*d.type, 0) << "\n";
        break;
      case DeclKind::Function: {
        const std::string &name = d.names[0];
        if (!exported(name)) break;
        // The export name depends on the classes that inference recorded for this binding; a
        // binding without a context passes an empty list.
        const std::vector<std::string> *context = types.evidence.context_of(d);
        std::string export_name = with_classes(name, context ? *context : std::vector<std::string>{});
        // The arrows outside parentheses tell the importer how many arguments the equations take,
        // so `k x = \y -> x` counts as one.
        size_t arity = d.equations[0].args.size();
        std::string type;
        const Decl *sig = find_declaration(m.ast, DeclKind::Signature, name);
        // An empty result means no signature, or one that hides arrows behind a synonym or
        // parentheses; the inferred type then steps in. With neither, the function gets no line.
        std::string declared = sig ? TypeWriter().write_with_arity(*sig->type, arity) : "";
        if (!declared.empty()) type = context_text(sig->context) + declared;
        else if (inferred.count(name)) type = inferred[name];
        else break;
        out << as_name(name) << " :: " << type << " = " << quoted(export_name) << "\n";
        break;
      }
      case DeclKind::Instance: {
        if (d.members.empty()) break;
        const Decl *cls = class_decl(d.names[0], m, modules);
        if (!cls || cls->params.empty()) break;
        TypeWriter head;
        // Written without outer parentheses, because the member's writer adds them where needed;
        // the instance head below is written again as an atom, such as `(Maybe a)`.
        std::string instance_type = head.write(*d.type, 0);
        // the member's type, its `!` marks dropped: a compiled instance
        // takes its arguments as they come
        TypeWriter member({{cls->params[0], instance_type}}, false);
        // The class's type with its variable replaced: `a -> a -> Bool` for `Int`, with two
        // arguments in the equation, gives `Int -> Int -> Bool`.
        std::string member_type = member.write_with_arity(*cls->type, d.members[0]->equations[0].args.size());
        if (member_type.empty()) break;
        out << "instance " << context_text(d.context) << as_name(d.names[0]) << " " << head.write(*d.type, 2) << " :: "
            << member_type << " = " << quoted(instance_export_name(d)) << "\n";
        break;
      }
      default:
        break;
    }
  }
  return out.str();
}

}  // namespace tirelc
