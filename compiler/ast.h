// The syntax tree of a module or an interface file, as the parser builds
// it.  Names are kept as written: whether a name is a constructor, a type
// or a variable is decided by the renamer from the declarations in scope,
// so a lone name in a pattern is a Var until then, and `r { f = v }` is an
// update until `r` turns out to be a record's constructor.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/source.h"

namespace tirelc {

struct Type;
struct Pattern;
struct Expr;
struct Decl;
using TypePtr = std::unique_ptr<Type>;
using PatPtr = std::unique_ptr<Pattern>;
using ExprPtr = std::unique_ptr<Expr>;
using DeclPtr = std::unique_ptr<Decl>;

// ---- types

enum class ArrayKind { Lazy, Strict, Unboxed };  // {a}, {!a}, {#a}

enum class TypeKind {
  Name,   // a type or a type variable (the renamer tells which)
  App,    // args[0] applied to args[1..]
  Fun,    // args[0] -> args[1]
  List,   // [args[0]]
  Tuple,  // (args...)
  Array,  // {args[0]} of array_kind
};

struct Type {
  TypeKind kind;
  Loc loc;
  std::string name;
  std::string module;   // Name: the module declaring the type (renamed); empty for a variable
  std::vector<TypePtr> args;
  ArrayKind array_kind = ArrayKind::Lazy;
  bool strict = false;  // `!`: a strict argument, or a strict field
  bool unique = false;  // `*`
  bool grouped = false; // written in parentheses: in an interface, a function result ends the arguments
};

// One class of a context: the class (named after its member) on a variable.
struct Constraint {
  Loc loc;
  std::string class_name;
  std::string var;
};

// ---- literals

enum class LitKind { Int, Real, Char, String };
struct Literal {
  LitKind kind = LitKind::Int;
  int64_t int_value = 0;  // Int (already 32-bit) and Char
  double real_value = 0;
  std::string text;       // String
};

// ---- patterns

enum class PatKind {
  Var,       // a name: a variable, or a constructor without arguments
  Wildcard,  // _
  Lit,
  Con,       // name applied to args (":" for a cons)
  Tuple,
  List,
  As,        // name@args[0]
  Record,    // name { fields }
};

struct FieldPattern {
  Loc loc;
  std::string field;
  PatPtr pattern;
};

struct Pattern {
  PatKind kind;
  Loc loc;
  std::string name;
  std::string module;   // Con, Record: the module declaring the constructor (renamed)
  Literal lit;
  std::vector<PatPtr> args;
  std::vector<FieldPattern> fields;
  bool strict = false;  // !p
};

// ---- expressions

enum class ExprKind {
  Var,           // a name or an operator used as a value (`name`, `(+)`)
  Lit,
  App,           // args[0] applied to args[1..]
  Infix,         // operands args, operators ops, before fixity resolution
  BinOp,         // after it: args[0] `name` args[1]
  Lambda,        // \pats -> args[0]
  Let,           // let decls in args[0]
  If,            // args[0..2]
  Case,          // case args[0] of alts
  Tuple,
  List,
  Range,         // [args[0] (, args[1] if has_then) .. (args[last] if has_to)]
  Comprehension, // [args[0] | quals]
  LeftSection,   // (args[0] `name`)
  RightSection,  // (`name` args[0])
  Negate,        // -args[0], the member ~ applied
  FieldSelect,   // args[0].name
  ArraySelect,   // args[0].[args[1]]
  RecordUpdate,  // args[0] { fields }
  RecordBuild,   // name { fields }
  Array,         // {args...}
};

struct FieldBind {
  Loc loc;
  std::string field;
  ExprPtr value;
};

struct GuardedExpr {
  ExprPtr guard;  // null: no guard
  ExprPtr body;
};

// The right side of an equation or an alternative: either one body or
// guarded bodies, with a `where` block over all of them.
struct Rhs {
  std::vector<GuardedExpr> branches;
  std::vector<DeclPtr> where;
};

struct Alt {
  Loc loc;
  PatPtr pattern;
  Rhs rhs;
};

enum class QualKind { Generator, Guard, Let };
struct Qualifier {
  QualKind kind;
  Loc loc;
  PatPtr pattern;           // Generator
  ExprPtr expr;             // Generator source or Guard
  std::vector<DeclPtr> decls;  // Let
};

struct OpRef {
  Loc loc;
  std::string name;
  bool backquoted = false;
};

// What a name in an expression stands for, once the renamer has seen it.
enum class Ref { Unresolved, Local, Global, Constructor };

struct Expr {
  ExprKind kind;
  Loc loc;
  std::string name;
  Ref ref = Ref::Unresolved;  // Var, BinOp, sections, RecordBuild
  std::string module;         // Global, Constructor: the declaring module
  Literal lit;
  std::vector<ExprPtr> args;
  std::vector<OpRef> ops;         // Infix
  std::vector<PatPtr> pats;       // Lambda
  std::vector<DeclPtr> decls;     // Let
  std::vector<Alt> alts;          // Case
  std::vector<Qualifier> quals;   // Comprehension
  std::vector<FieldBind> fields;  // RecordUpdate, RecordBuild
  bool has_then = false, has_to = false;  // Range
  bool is_operator = false;       // Var: an operator name
};

// ---- declarations

enum class DeclKind {
  Fixity, Data, TypeSynonym, Abstract, Class, Instance, Signature, Function, PatternBinding,
  Foreign,
};

enum class Assoc { Left, Right, None };

struct Field {
  Loc loc;
  std::string name;  // empty for a constructor's positional argument
  TypePtr type;      // type->strict marks a strict field
};

struct Constructor {
  Loc loc;
  std::string name;
  std::vector<Field> fields;
};

struct Equation {
  Loc loc;
  std::vector<PatPtr> args;
  Rhs rhs;
};

struct Decl {
  DeclKind kind;
  Loc loc;
  std::vector<std::string> names;   // Fixity operators, Signature names; [0] the declared name otherwise
  // Fixity
  Assoc assoc = Assoc::Left;
  int precedence = 9;
  // Data, TypeSynonym, Abstract, Class (its one variable), Instance
  std::vector<std::string> params;
  std::vector<Constructor> constructors;
  bool is_record = false;
  TypePtr type;                     // synonym, signature, class member, foreign, instance head
  std::vector<Constraint> context;  // signature, instance
  // Function and instance members
  std::vector<Equation> equations;
  // PatternBinding
  PatPtr pattern;
  Rhs rhs;
  // Interface files
  std::string export_name;          // the unencoded name a C++ module exports it under
  std::vector<std::string> entry_kinds;  // `exports n s d ea`
  bool foreign_entry = false;       // foreign … = entry
  std::vector<DeclPtr> members;     // Instance: its member's equations as one Function decl
  TypePtr member_type;              // Instance in an interface: the member's type with its `!` marks
};

struct Import {
  Loc loc;
  std::string module;
  std::optional<std::vector<std::string>> names;  // absent: everything
};

struct Module {
  Loc loc;
  std::string name;  // empty when the file has no header
  std::vector<Import> imports;
  std::vector<DeclPtr> decls;
  bool interface = false;
};

// The module's declaration of `kind` that names `name` (a signature may
// name several), or null.
inline const Decl *find_declaration(const Module &m, DeclKind kind, const std::string &name) {
  for (const DeclPtr &d : m.decls)
    if (d->kind == kind)
      for (const std::string &n : d->names)
        if (n == name) return d.get();
  return nullptr;
}

TypePtr clone(const Type &t);

// The tree as an S-expression, for tests and --dump-ast.
std::string print(const Type &t);
std::string print(const Pattern &p);
std::string print(const Expr &e);
std::string print(const Decl &d);
std::string print(const Module &m);

}  // namespace tirelc
