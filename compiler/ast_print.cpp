// The syntax tree as S-expressions: one form per node kind, children in
// order, so that a test can state a whole tree on one line.
#include <cstdio>

#include "compiler/ast.h"

namespace tirelc {

namespace {

// The delimiter and backslash get a backslash, a newline becomes \n, and other bytes outside
// 32..126 become \x and two hex digits, so a tab prints as \x09 and a UTF-8 letter as one escape
// for each of its bytes. The quote mark that is not the delimiter stays bare.
std::string quote(const std::string &s, char q) {
  std::string out(1, q);
  for (char c : s) {
    // Plain char may be signed: without the cast, byte 0xE9 would be negative and would reach
    // snprintf sign-extended, printing as more than two hex digits.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == q || c == '\\') out += '\\', out += c;
    else if (c == '\n') out += "\\n";
    else if (u < 32 || u >= 127) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else out += c;
  }
  return out + q;
}

std::string print_lit(const Literal &l) {
  switch (l.kind) {
    case LitKind::Int: return std::to_string(l.int_value);
    case LitKind::Real: {
      char buf[64];
      // Seventeen significant digits are enough for a double to read back as the same value.
      snprintf(buf, sizeof buf, "%.17g", l.real_value);
      std::string s = buf;
      // A whole number such as 3 prints as "3" under %.17g and becomes 3.0, so that it differs
      // from an Int literal. 1e+20 already shows what it is, and the n keeps nan and inf from
      // getting a fraction.
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      return s;
    }
    case LitKind::Char: return quote(std::string(1, char(l.int_value)), '\'');
    case LitKind::String: return quote(l.text, '"');
  }
  // Reached only when kind holds a value outside the enumeration; each listed kind returns above.
  return "?";
}

// Joins the printed items with single spaces; an empty list gives an empty string. The items are
// owning pointers and none may be null. print is overloaded on what they point to, so the one
// template serves types, patterns, expressions and declarations, and the recursion through the
// tree runs mostly through here.
template <class T>
std::string join(const std::vector<T> &items) {
  std::string out;
  for (const auto &item : items) {
    if (!out.empty()) out += ' ';
    out += print(*item);
  }
  return out;
}

// One form for each constraint, as in (context (+ a) (== b)). The text has no leading space;
// callers add it, and they leave the whole form out when the context is empty.
std::string print_context(const std::vector<Constraint> &context) {
  std::string out = "(context";
  for (const Constraint &c : context) out += " (" + c.class_name + " " + c.var + ")";
  return out + ")";
}

// A body without a guard prints bare and a guarded one as (| guard body), so two guarded branches
// give (| a 1) (| b 2). The where block comes once, after the last branch, because it scopes over
// all of them.
std::string print_rhs(const Rhs &rhs) {
  std::string out;
  for (const GuardedExpr &g : rhs.branches) {
    if (!out.empty()) out += ' ';
    out += g.guard ? "(| " + print(*g.guard) + " " + print(*g.body) + ")" : print(*g.body);
  }
  if (!rhs.where.empty()) out += " (where " + join(rhs.where) + ")";
  return out;
}

// Each field brings its own leading space, so the caller appends the result directly and an empty
// list adds nothing: (update r (x 1)).
std::string print_fields(const std::vector<FieldBind> &fields) {
  std::string out;
  for (const FieldBind &f : fields) out += " (" + f.field + " " + print(*f.value) + ")";
  return out;
}

}  // namespace

std::string print(const Type &t) {
  std::string out;
  switch (t.kind) {
    // The module is empty until the renamer fills it in, and stays empty for a type variable, so
    // the same tree prints differently before and after renaming.
    case TypeKind::Name: out = t.module.empty() ? t.name : t.module + "." + t.name; break;
    case TypeKind::App: out = "(" + join(t.args) + ")"; break;
    case TypeKind::Fun: out = "(-> " + join(t.args) + ")"; break;
    case TypeKind::List: out = "[" + join(t.args) + "]"; break;
    case TypeKind::Tuple: out = "(tuple " + join(t.args) + ")"; break;
    case TypeKind::Array:
      out = std::string("{") + (t.array_kind == ArrayKind::Strict ? "!" : t.array_kind == ArrayKind::Unboxed ? "#" : "") +
            join(t.args) + "}";
      break;
  }
  // The marks are put in front from the inside out: a type that is both unique and strict prints
  // as !*T.
  if (t.unique) out = "*" + out;
  if (t.strict) out = "!" + out;
  return out;
}

std::string print(const Pattern &p) {
  std::string out;
  switch (p.kind) {
    case PatKind::Var: out = p.name; break;
    case PatKind::Wildcard: out = "_"; break;
    case PatKind::Lit: out = print_lit(p.lit); break;
    case PatKind::Con: {
      std::string name = p.module.empty() ? p.name : p.module + "." + p.name;
      // A constructor without arguments prints without parentheses; with them it is a form, as in
      // (: x xs).
      out = p.args.empty() ? name : "(" + name + " " + join(p.args) + ")";
      break;
    }
    case PatKind::Tuple: out = "(tuple " + join(p.args) + ")"; break;
    case PatKind::List: out = "[" + join(p.args) + "]"; break;
    case PatKind::As: out = p.name + "@" + print(*p.args[0]); break;
    case PatKind::Record: {
      out = "(record " + p.name;
      for (const FieldPattern &f : p.fields) out += " (" + f.field + " " + print(*f.pattern) + ")";
      out += ")";
      break;
    }
  }
  return p.strict ? "!" + out : out;
}

std::string print(const Expr &e) {
  switch (e.kind) {
    case ExprKind::Var: {
      std::string name = e.module.empty() ? e.name : e.module + "." + e.name;
      // The parentheses go around the qualified name, so an operator + declared in module M prints
      // as (M.+).
      return e.is_operator ? "(" + name + ")" : name;
    }
    case ExprKind::Lit: return print_lit(e.lit);
    case ExprKind::App: return "(" + join(e.args) + ")";
    case ExprKind::Infix: {
      std::string out = "(infix " + print(*e.args[0]);
      // Operand i + 1 follows operator i, so args must hold exactly one more element than ops. The
      // chain stays flat, since fixity is not resolved yet: (infix a + b * c).
      for (size_t i = 0; i < e.ops.size(); ++i) out += " " + e.ops[i].name + " " + print(*e.args[i + 1]);
      return out + ")";
    }
    case ExprKind::BinOp: return "(" + (e.module.empty() ? e.name : e.module + "." + e.name) + " " + join(e.args) + ")";
    case ExprKind::Lambda: return "(\\ (" + join(e.pats) + ") " + print(*e.args[0]) + ")";
    case ExprKind::Let: return "(let (" + join(e.decls) + ") " + print(*e.args[0]) + ")";
    case ExprKind::If: return "(if " + join(e.args) + ")";
    case ExprKind::Case: {
      std::string out = "(case " + print(*e.args[0]);
      for (const Alt &a : e.alts) out += " (" + print(*a.pattern) + " -> " + print_rhs(a.rhs) + ")";
      return out + ")";
    }
    case ExprKind::Tuple: return "(tuple " + join(e.args) + ")";
    case ExprKind::List: return "[" + join(e.args) + "]";
    case ExprKind::Range: {
      std::string out = "[" + print(*e.args[0]);
      // The end of the range sits at args[2] when there is a second element and at args[1] when
      // there is none, so the index moves on only if has_then. [1,3..9] prints as [1, 3 .. 9], and
      // an open range from 1 as [1 ..].
      size_t i = 1;
      if (e.has_then) out += ", " + print(*e.args[i++]);
      out += " ..";
      if (e.has_to) out += " " + print(*e.args[i]);
      return out + "]";
    }
    case ExprKind::Comprehension: {
      std::string out = "[" + print(*e.args[0]) + " |";
      for (const Qualifier &q : e.quals) {
        // Only a generator has a pattern to read; a guard prints as its bare expression, which
        // tells it apart from the (<- ...) and (let ...) forms.
        if (q.kind == QualKind::Generator) out += " (<- " + print(*q.pattern) + " " + print(*q.expr) + ")";
        else if (q.kind == QualKind::Guard) out += " " + print(*q.expr);
        else out += " (let " + join(q.decls) + ")";
      }
      return out + "]";
    }
    case ExprKind::LeftSection: return "(section " + print(*e.args[0]) + " " + e.name + ")";
    case ExprKind::RightSection: return "(section " + e.name + " " + print(*e.args[0]) + ")";
    case ExprKind::Negate: return "(~ " + print(*e.args[0]) + ")";
    case ExprKind::FieldSelect: return "(. " + print(*e.args[0]) + " " + e.name + ")";
    case ExprKind::ArraySelect: return "(.[] " + join(e.args) + ")";
    case ExprKind::RecordUpdate: return "(update " + print(*e.args[0]) + print_fields(e.fields) + ")";
    case ExprKind::RecordBuild:
      return "(build " + (e.module.empty() ? e.name : e.module + "." + e.name) + print_fields(e.fields) + ")";
    case ExprKind::Array: return "{" + join(e.args) + "}";
  }
  return "?";
}

std::string print(const Decl &d) {
  switch (d.kind) {
    case DeclKind::Fixity: {
      std::string out = d.assoc == Assoc::Left ? "(infixl " : d.assoc == Assoc::Right ? "(infixr " : "(infix ";
      out += std::to_string(d.precedence);
      for (const std::string &n : d.names) out += " " + n;
      return out + ")";
    }
    case DeclKind::Data: {
      std::string out = std::string(d.is_record ? "(record " : "(data ") + d.names[0];
      for (const std::string &p : d.params) out += " " + p;
      for (const Constructor &c : d.constructors) {
        out += " (" + c.name;
        // An empty name marks a positional argument, which prints as its type alone; a named field
        // prints as (name type).
        for (const Field &f : c.fields) out += " " + (f.name.empty() ? print(*f.type) : "(" + f.name + " " + print(*f.type) + ")");
        out += ")";
      }
      return out + ")";
    }
    case DeclKind::TypeSynonym: {
      std::string out = "(type " + d.names[0];
      for (const std::string &p : d.params) out += " " + p;
      return out + " " + print(*d.type) + ")";
    }
    case DeclKind::Abstract: {
      std::string out = "(abstract " + d.names[0];
      for (const std::string &p : d.params) out += " " + p;
      return out + ")";
    }
    case DeclKind::Class:
      // The type has to be tested first: a class without one prints only its name, and params[0]
      // is read only when there is a type.
      if (!d.type) return "(class " + d.names[0] + ")";
      return "(class " + d.names[0] + " " + d.params[0] + " " + print(*d.type) + ")";
    case DeclKind::Instance: {
      std::string out = "(instance " + d.names[0] + " " + print(*d.type);
      // The optional parts keep a fixed order (context, member type, export name, members) and
      // leave no trace when absent.
      if (!d.context.empty()) out += " " + print_context(d.context);
      if (d.member_type) out += " " + print(*d.member_type);
      if (!d.export_name.empty()) out += " " + quote(d.export_name, '"');
      for (const auto &m : d.members) out += " " + print(*m);
      return out + ")";
    }
    case DeclKind::Signature: {
      std::string out = "(sig";
      for (const std::string &n : d.names) out += " " + n;
      if (!d.context.empty()) out += " " + print_context(d.context);
      out += " " + print(*d.type);
      if (!d.export_name.empty()) out += " " + quote(d.export_name, '"');
      if (!d.entry_kinds.empty()) {
        out += " (exports";
        for (const std::string &k : d.entry_kinds) out += " " + k;
        out += ")";
      }
      return out + ")";
    }
    case DeclKind::Function: {
      std::string out = "(fun " + d.names[0];
      // An equation without arguments still prints its empty list, so a constant f with the value
      // 1 gives (fun f (() 1)).
      for (const Equation &eq : d.equations) out += " ((" + join(eq.args) + ") " + print_rhs(eq.rhs) + ")";
      return out + ")";
    }
    case DeclKind::PatternBinding: return "(bind " + print(*d.pattern) + " " + print_rhs(d.rhs) + ")";
    case DeclKind::Foreign:
      return "(foreign " + d.names[0] + " " + print(*d.type) + (d.foreign_entry ? " entry" : "") + ")";
  }
  return "?";
}

std::string print(const Module &m) {
  std::string out = "(module " + (m.name.empty() ? std::string("-") : m.name);
  for (const Import &i : m.imports) {
    out += " (import " + i.module;
    // An absent list imports everything and prints nothing, while a list that is present but empty
    // prints (), so the two stay apart.
    if (i.names) {
      out += " (";
      for (size_t k = 0; k < i.names->size(); ++k) out += (k ? " " : "") + (*i.names)[k];
      out += ")";
    }
    out += ")";
  }
  for (const DeclPtr &d : m.decls) out += " " + print(*d);
  return out + ")";
}

}  // namespace tirelc
