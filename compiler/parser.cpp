/*
 * Turns the tokens of a source module or an interface file into a syntax tree by recursive
 * descent. Tokens come from a LayoutStream, which also supplies the virtual braces and semicolons
 * of the layout rule; decisions mostly rest on the next token, and where that is not enough
 * attempt() reads ahead and rewinds. An error is reported once and thrown as ParseError, which
 * module() catches to resume at the next top-level item, so one run can report several errors.
 * Operators are left in flat lists without precedence, and a name applied to patterns is not yet
 * checked to be a constructor; later passes settle both.
 */
#include "compiler/parser.h"

#include "compiler/lexer.h"

namespace tirelc {

namespace {

// Thrown after a parse error has been reported (or, while the parser
// tries a reading, instead of reporting it).
struct ParseError {};

// The methods share one stream and leave it just after what they parsed. Those that parse a
// construct with a leading keyword expect the stream to be at that keyword and consume it
// themselves.
class Parser {
 public:
  Parser(LayoutStream &ts, Diagnostics &diags, bool interface_file)
      : ts_(ts), diags_(diags), interface_(interface_file) {}

  Module module();

 private:
  // ---- tokens
  const Token &peek() { return ts_.peek(); }
  // Returns the token by value, so it can be kept while the stream moves on; peek() gives a
  // reference to the stream's current token.
  Token next() { return ts_.next(); }
  bool at(Tok k) { return peek().kind == k; }
  // Operators such as `=>`, `:` and `!` have no token kind of their own and are told apart by
  // their text.
  bool at_op(const char *text) { return at(Tok::Operator) && peek().text == text; }
  // Words such as `foreign`, `entry` and `exports` are plain identifiers to the lexer and act as
  // keywords only where the parser asks for them here.
  bool at_ident(const char *text) { return at(Tok::Ident) && peek().text == text; }

  [[noreturn]] void fail(Loc loc, std::string message) {
    // Inside a try the message is dropped, since another reading may still succeed; the exception
    // is thrown either way.
    if (trying_ == 0) diags_.error(loc, std::move(message));
    throw ParseError{};
  }
  [[noreturn]] void unexpected(const std::string &expected) {
    const Token &t = peek();
    fail(t.loc, "parse error: unexpected " + describe(t) + (expected.empty() ? "" : ", expected " + expected));
  }
  Token expect(Tok kind, const std::string &expected) {
    if (!at(kind)) unexpected(expected);
    return next();
  }

  // Runs f as a try: on a parse error the stream goes back to where it
  // was and nothing is reported.
  template <class F>
  bool attempt(F f) {
    // Only the stream is put back. Variables that f has set keep their values, which some callers
    // use to carry an answer out of a try that ends in a throw, and which is why others store
    // their result only once the reading is certain.
    LayoutStream::State saved = ts_.save();
    // A counter and not a flag, because tries nest: signature() tries context(), which makes tries
    // of its own. The count goes 1, 2, 1, so the end of the inner try does not switch reporting
    // back on for the outer one.
    ++trying_;
    try {
      f();
      --trying_;
      return true;
    } catch (ParseError &) {
      --trying_;
      ts_.restore(std::move(saved));
      return false;
    }
  }

  template <class F>
  void block(F item);
  std::vector<DeclPtr> decl_block(bool top);
  void add_decl(std::vector<DeclPtr> &decls, DeclPtr d);

  // ---- declarations
  void import(Module &m);
  DeclPtr decl(bool top);
  DeclPtr fixity();
  DeclPtr data();
  DeclPtr type_synonym();
  DeclPtr abstract_type();
  DeclPtr class_decl();
  DeclPtr instance();
  DeclPtr foreign_decl();
  DeclPtr signature();
  DeclPtr binding();
  std::string var_name();
  std::string class_name();
  std::vector<Constraint> context();
  void interface_export(Decl &d);
  Rhs rhs(Tok separator);

  // ---- types
  TypePtr type();
  TypePtr btype();
  TypePtr atype();
  bool starts_atype();

  // ---- patterns
  PatPtr pattern();
  PatPtr pat10();
  PatPtr apat();
  bool starts_apat();

  // ---- expressions
  ExprPtr expr();
  ExprPtr operand();
  ExprPtr fexp();
  ExprPtr aexp();
  ExprPtr atom();
  ExprPtr paren_expr(Loc loc);
  ExprPtr bracket_expr(Loc loc);
  std::vector<FieldBind> field_binds();
  bool starts_aexp();
  bool at_binary_operator();
  OpRef binary_operator();
  bool at_record_braces();
  Qualifier qualifier();

  // Counts the nesting of expressions, patterns and types, which the
  // parser follows by recursion: input nested deeper is an error, not a
  // stack overflow.
  class Nesting {
   public:
    // Create one as a local at the start of a recursive method; its destructor undoes the count on
    // return and also when a ParseError unwinds the stack.
    explicit Nesting(Parser &p) : p_(p) {
      if (++p_.depth_ > max_nesting) {
        // The destructor does not run when a constructor throws, so the count is taken back by
        // hand before fail().
        --p_.depth_;
        p_.fail(p_.peek().loc, "nested too deeply: more than " + std::to_string(max_nesting) + " levels");
      }
    }
    ~Nesting() { --p_.depth_; }

   private:
    Parser &p_;
  };

  LayoutStream &ts_;
  Diagnostics &diags_;
  // Set for interface files, where export names and foreign declarations are accepted and
  // equations are refused.
  bool interface_;
  // The number of tries in progress; errors are reported only at zero.
  int trying_ = 0;
  int depth_ = 0;
};

ExprPtr make_expr(ExprKind kind, Loc loc) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->loc = loc;
  return e;
}

PatPtr make_pat(PatKind kind, Loc loc) {
  auto p = std::make_unique<Pattern>();
  p->kind = kind;
  p->loc = loc;
  return p;
}

TypePtr make_type(TypeKind kind, Loc loc) {
  auto t = std::make_unique<Type>();
  t->kind = kind;
  t->loc = loc;
  return t;
}

DeclPtr make_decl(DeclKind kind, Loc loc) {
  auto d = std::make_unique<Decl>();
  d->kind = kind;
  d->loc = loc;
  return d;
}

// Call this only for a token that passes is_literal: any kind other than the three named is taken
// as a string. A character is stored as a number in int_value.
Literal literal_of(const Token &t) {
  Literal l;
  switch (t.kind) {
    case Tok::Int: l.kind = LitKind::Int; l.int_value = t.int_value; break;
    case Tok::Real: l.kind = LitKind::Real; l.real_value = t.real_value; break;
    case Tok::Char: l.kind = LitKind::Char; l.int_value = t.int_value; break;
    default: l.kind = LitKind::String; l.text = t.text; break;
  }
  return l;
}

bool is_literal(Tok k) { return k == Tok::Int || k == Tok::Real || k == Tok::Char || k == Tok::String; }

// ---------------------------------------------------------------- blocks

// A block of items between braces, written or made by the layout rule.
// An implicit block also ends where the next token cannot continue it.
template <class F>
void Parser::block(F item) {
  if (!at(Tok::LBrace)) unexpected("a block");
  // The opening brace tells which kind of block this is, and that decides below whether the block
  // may end without a closing brace.
  bool implicit = next().is_virtual;
  while (true) {
    if (at(Tok::RBrace)) {
      next();
      return;
    }
    // Semicolons are skipped wherever an item could start, so empty items and a trailing semicolon
    // are accepted.
    if (at(Tok::Semicolon)) {
      next();
      continue;
    }
    item();
    if (at(Tok::Semicolon) || at(Tok::RBrace)) continue;
    // In `let x = 1 in x` on one line no closing brace comes before `in`. After the item the next
    // token is neither `;` nor `}`, so the stream is asked to close the block there; if it
    // refuses, the token is an error.
    if (implicit && ts_.close_implicit_block()) return;
    unexpected(implicit ? "a new line of the block" : "`;` or `}`");
  }
}

// Equations of one function follow each other; they become one Function.
void Parser::add_decl(std::vector<DeclPtr> &decls, DeclPtr d) {
  // Only the declaration just before is compared. Equations of one function with something else
  // between them stay two Functions, which at the top level collect_declarations reports as
  // declared twice.
  if (d->kind == DeclKind::Function && !decls.empty()) {
    Decl &last = *decls.back();
    if (last.kind == DeclKind::Function && last.names[0] == d->names[0]) {
      // The first equation sets the number of arguments. `f 0 = 1` followed by `f n = 2` gives one
      // Function with two equations, while `f a b = 3` after them is reported as having 2
      // arguments against 1.
      size_t arity = last.equations[0].args.size();
      // Without arguments there is nothing to choose between equations, so `x = 1` followed by `x
      // = 2` is a second definition and not a second case.
      if (arity == 0 || d->equations[0].args.empty())
        diags_.error(d->loc, "`" + d->names[0] + "` is defined more than once");
      else if (d->equations[0].args.size() != arity)
        diags_.error(d->loc, "this equation of `" + d->names[0] + "` has " +
                                 std::to_string(d->equations[0].args.size()) + " arguments, the first has " +
                                 std::to_string(arity));
      else
        last.equations.push_back(std::move(d->equations[0]));
      // A rejected equation is dropped after its message, and the function keeps the equations it
      // had.
      return;
    }
  }
  decls.push_back(std::move(d));
}

// Serves the nested blocks: `let`, `where` and the members of an instance. module() has its own
// loop for the top level, because it must recover from an error in one item and continue with the
// next.
std::vector<DeclPtr> Parser::decl_block(bool top) {
  Nesting nesting(*this);
  std::vector<DeclPtr> decls;
  block([&] { add_decl(decls, decl(top)); });
  return decls;
}

// ---------------------------------------------------------------- module

Module Parser::module() {
  Module m;
  m.interface = interface_;
  m.loc = peek().loc;
  try {
    // The header is optional. Without it the name stays empty, and ModuleSet::read then skips its
    // comparison with the file name.
    if (at(Tok::KwModule)) {
      next();
      m.name = expect(Tok::Ident, "the module's name").text;
      expect(Tok::KwWhere, "`where`");
    }
  } catch (ParseError &) {
    ts_.recover_to_top_level();
  }
  // The top-level block, item by item: an error skips to the next item.
  try {
    if (!at(Tok::LBrace)) unexpected("a declaration");
    next();
    while (!at(Tok::End)) {
      try {
        if (at(Tok::RBrace)) {
          next();
          // Nothing but the end of input may follow the brace that closes the module.
          if (!at(Tok::End)) unexpected("end of input after the module");
          break;
        }
        if (at(Tok::Semicolon)) {
          next();
          continue;
        }
        if (at(Tok::KwImport)) import(m);
        else add_decl(m.decls, decl(true));
        // The declaration has been stored by now, so it is kept even when stray tokens behind it
        // cause an error.
        if (!at(Tok::Semicolon) && !at(Tok::RBrace)) unexpected("a new declaration");
      } catch (ParseError &) {
        // What was parsed before the error stays in m; the broken item is given up and the loop
        // continues at the place found.
        ts_.recover_to_top_level();
      }
    }
  } catch (ParseError &) {
  }
  return m;
}

void Parser::import(Module &m) {
  Import imp;
  imp.loc = next().loc;
  imp.module = expect(Tok::Ident, "a module name").text;
  if (at(Tok::LParen)) {
    next();
    // Makes the list present even if it stays empty, so that `import M ()` can be told from
    // `import M`, which has no list at all.
    imp.names.emplace();
    while (!at(Tok::RParen)) {
      if (at(Tok::Ident)) imp.names->push_back(next().text);
      else if (at(Tok::LParen)) imp.names->push_back(var_name());
      else unexpected("a name to import");
      // A comma leads back to the loop's test for `)`, so a trailing comma is accepted.
      if (!at(Tok::Comma)) break;
      next();
    }
    expect(Tok::RParen, "`)`");
  }
  m.imports.push_back(std::move(imp));
}

// ---------------------------------------------------------------- declarations

DeclPtr Parser::decl(bool top) {
  switch (peek().kind) {
    case Tok::KwInfixl: case Tok::KwInfixr: case Tok::KwInfix: return fixity();
    case Tok::KwData: case Tok::KwType: case Tok::KwAbstract: case Tok::KwClass: case Tok::KwInstance:
      // Local blocks come here with top false and may hold only fixities, signatures and bindings.
      if (!top) fail(peek().loc, describe(peek()) + " declarations are allowed only at the top level");
      if (at(Tok::KwData)) return data();
      if (at(Tok::KwType)) return type_synonym();
      if (at(Tok::KwAbstract)) return abstract_type();
      if (at(Tok::KwClass)) return class_decl();
      return instance();
    case Tok::KwImport: fail(peek().loc, "`import` is allowed only at the top level of a module");
    default: break;
  }
  if (interface_ && top && at_ident("foreign")) return foreign_decl();
  bool is_signature = false;
  // `f, g :: Int` and `f x = 1` both begin with a name, and the `::` may stand behind any number
  // of names, so one token is not enough to decide. This try finds the `::` and leaves its answer
  // in is_signature.
  attempt([&] {
    var_name();
    while (at(Tok::Comma)) {
      next();
      var_name();
    }
    if (!at(Tok::DColon)) throw ParseError{};
    is_signature = true;
    throw ParseError{};  // always go back: signature() reads it again
  });
  if (is_signature) return signature();
  // Checked before binding(), so an equation in an interface gets this message and not one about
  // its syntax.
  if (interface_) fail(peek().loc, "an interface file holds declarations without equations");
  return binding();
}

DeclPtr Parser::fixity() {
  Token kw = next();
  auto d = make_decl(DeclKind::Fixity, kw.loc);
  d->assoc = kw.kind == Tok::KwInfixl ? Assoc::Left : kw.kind == Tok::KwInfixr ? Assoc::Right : Assoc::None;
  // The precedence is optional; without a number the declaration keeps the default of its Decl.
  // `infixl 6 +, -` gives left association, precedence 6 and the names `+` and `-`.
  if (at(Tok::Int)) {
    Token p = next();
    if (p.int_value < 0 || p.int_value > 9) fail(p.loc, "precedence " + p.text + " out of range: it is 0 to 9");
    d->precedence = int(p.int_value);
  }
  while (true) {
    if (at(Tok::Operator) || at(Tok::Ident)) d->names.push_back(next().text);
    else if (at(Tok::Negate)) { next(); d->names.push_back("-"); }
    else if (at(Tok::Backquote)) {
      next();
      d->names.push_back(expect(Tok::Ident, "a name").text);
      expect(Tok::Backquote, "```");
    } else unexpected("an operator");
    if (!at(Tok::Comma)) break;
    next();
  }
  return d;
}

// An operator in parentheses, or a name.
std::string Parser::var_name() {
  if (at(Tok::Ident)) return next().text;
  if (at(Tok::LParen)) {
    next();
    std::string name;
    if (at(Tok::Operator)) name = next().text;
    else if (at(Tok::Negate)) { next(); name = "-"; }
    else unexpected("an operator");
    expect(Tok::RParen, "`)`");
    return name;
  }
  unexpected("a name");
}

// A class bears the name of its member, so it may be an operator in parentheses, as in `(==)`, or
// a plain name.
std::string Parser::class_name() { return var_name(); }

DeclPtr Parser::data() {
  auto d = make_decl(DeclKind::Data, next().loc);
  d->names.push_back(expect(Tok::Ident, "the type's name").text);
  while (at(Tok::Ident)) d->params.push_back(next().text);
  expect(Tok::Equals, "`=`");
  while (true) {
    Constructor c;
    c.loc = peek().loc;
    c.name = expect(Tok::Ident, "a constructor").text;
    // A virtual brace comes from the layout rule and cannot open a record, so only a written one
    // counts.
    if (at(Tok::LBrace) && !peek().is_virtual) {
      next();
      d->is_record = true;
      while (!at(Tok::RBrace)) {
        std::vector<Token> names{expect(Tok::Ident, "a field name")};
        while (at(Tok::Comma)) {
          next();
          names.push_back(expect(Tok::Ident, "a field name"));
        }
        expect(Tok::DColon, "`::`");
        TypePtr t = type();
        for (size_t i = 0; i < names.size(); ++i) {
          Field f;
          f.loc = names[i].loc;
          f.name = names[i].text;
          // Names declared together each need a type tree of their own. For `x, y :: Int` the
          // field x gets a copy and y, the last, takes the original; moving it any earlier would
          // leave nothing to copy.
          f.type = i + 1 == names.size() ? std::move(t) : clone(*t);
          c.fields.push_back(std::move(f));
        }
        if (!at(Tok::Comma)) break;
        next();
      }
      expect(Tok::RBrace, "`}`");
    } else {
      // Fields without names take an atype each, so a function type or an applied type needs
      // parentheses: `Node (Tree a) a` has two fields, and their names stay empty.
      while (starts_atype()) {
        Field f;
        f.loc = peek().loc;
        f.type = atype();
        c.fields.push_back(std::move(f));
      }
    }
    d->constructors.push_back(std::move(c));
    if (!at(Tok::Bar)) break;
    next();
  }
  return d;
}

DeclPtr Parser::type_synonym() {
  auto d = make_decl(DeclKind::TypeSynonym, next().loc);
  d->names.push_back(expect(Tok::Ident, "the type's name").text);
  while (at(Tok::Ident)) d->params.push_back(next().text);
  expect(Tok::Equals, "`=`");
  d->type = type();
  return d;
}

DeclPtr Parser::abstract_type() {
  auto d = make_decl(DeclKind::Abstract, next().loc);
  d->names.push_back(expect(Tok::Ident, "the type's name").text);
  while (at(Tok::Ident)) d->params.push_back(next().text);
  return d;
}

// class (==) a :: a -> a -> Bool
DeclPtr Parser::class_decl() {
  auto d = make_decl(DeclKind::Class, next().loc);
  d->names.push_back(class_name());
  // an interface may declare a member that the compiler types itself
  if (interface_ && !at(Tok::Ident)) return d;
  d->params.push_back(expect(Tok::Ident, "the class's type variable").text);
  expect(Tok::DColon, "`::` and the member's type");
  d->type = type();
  return d;
}

// instance (==) a => (==) [a] where …
// in an interface: instance (==) a => (==) [a] :: ![a] -> ![a] -> Bool = "==+l+<.==>"
DeclPtr Parser::instance() {
  auto d = make_decl(DeclKind::Instance, next().loc);
  // `(==) Int` and `(==) a =>` start alike, since type names and type variables are both
  // identifiers. Only the `=>` shows that a context was read; without it the same tokens are read
  // again as the class and its type.
  attempt([&] {
    std::vector<Constraint> c = context();
    if (!at_op("=>")) throw ParseError{};
    next();
    d->context = std::move(c);
  });
  d->names.push_back(class_name());
  // One atype only, so a type applied to arguments must be in parentheses.
  d->type = atype();
  if (interface_) {
    if (at(Tok::DColon)) {
      next();
      d->member_type = type();
    }
    // An interface must name the exported instance, whereas in a source module the `where` block
    // with the members may be left out.
    expect(Tok::Equals, "`=` and the instance's export name");
    interface_export(*d);
  } else if (at(Tok::KwWhere)) {
    next();
    d->members = decl_block(false);
  }
  return d;
}

DeclPtr Parser::foreign_decl() {
  auto d = make_decl(DeclKind::Foreign, next().loc);
  d->names.push_back(var_name());
  expect(Tok::DColon, "`::`");
  d->type = type();
  if (at(Tok::Equals)) {
    next();
    if (!at_ident("entry")) unexpected("`entry`");
    next();
    d->foreign_entry = true;
  }
  return d;
}

// = "name" [exports k …]
void Parser::interface_export(Decl &d) {
  d.export_name = expect(Tok::String, "the export name as a string").text;
  if (at_ident("exports")) {
    next();
    while (at(Tok::Ident)) {
      // This refers to the token still in the stream, so it is checked before next() takes it.
      const std::string &k = peek().text;
      if (k != "n" && k != "s" && k != "d" && k != "ea" && k != "l" && k != "r")
        fail(peek().loc, "unknown entry kind `" + k + "`: the kinds are n, ea, s, l, d and r");
      d.entry_kinds.push_back(next().text);
    }
  }
}

// Reads one constraint without parentheses, or one or more inside them. The `=>` is left to the
// callers, which run this as a try and discard the result if the arrow is missing.
std::vector<Constraint> Parser::context() {
  std::vector<Constraint> out;
  auto one = [&] {
    Constraint c;
    c.loc = peek().loc;
    c.class_name = class_name();
    c.var = expect(Tok::Ident, "a type variable").text;
    out.push_back(std::move(c));
  };
  bool grouped = false;
  if (at(Tok::LParen)) {
    // ((==) a, zero a) or ((==) a): a parenthesis that does not start an operator name
    attempt([&] {
      next();
      // `(==) a` also starts with a parenthesis, but one that belongs to the operator's name. In
      // `((==) a, zero a)` the token after the first parenthesis is another parenthesis, so that
      // one encloses a group.
      if (at(Tok::Operator) || at(Tok::Negate)) throw ParseError{};
      grouped = true;
      throw ParseError{};
    });
    if (!grouped)
      attempt([&] {
        next();
        if (!at(Tok::LParen)) throw ParseError{};
        grouped = true;
        throw ParseError{};
      });
  }
  if (!grouped) {
    one();
    return out;
  }
  next();
  one();
  while (at(Tok::Comma)) {
    next();
    one();
  }
  expect(Tok::RParen, "`)`");
  return out;
}

DeclPtr Parser::signature() {
  auto d = make_decl(DeclKind::Signature, peek().loc);
  d->names.push_back(var_name());
  while (at(Tok::Comma)) {
    next();
    d->names.push_back(var_name());
  }
  expect(Tok::DColon, "`::`");
  // In `f :: Int -> Int` the try takes Int for a class name, finds `->` in place of a type
  // variable and goes back, so the whole is read as a type with no context.
  attempt([&] {
    std::vector<Constraint> c = context();
    if (!at_op("=>")) throw ParseError{};
    next();
    d->context = std::move(c);
  });
  d->type = type();
  if (interface_ && at(Tok::Equals)) {
    next();
    interface_export(*d);
  }
  return d;
}

// f p1 … pn rhs, p1 op p2 rhs, or a pattern binding.  Whether a name
// applied to patterns is a constructor (a pattern binding) is decided by
// the renamer; here it is a function.
DeclPtr Parser::binding() {
  // The patterns on the left are read before the kind of binding is known; the token after them
  // and the first pattern then decide. The order of the tests below is part of the grammar.
  Loc loc = peek().loc;
  std::vector<PatPtr> items;
  while (starts_apat()) items.push_back(apat());
  if (items.empty()) unexpected("a declaration");
  // Joins the patterns read so far into one: `Just x` becomes a constructor pattern for Just with
  // the argument x. It moves them out of items, so it may run once and items must not be used
  // afterwards.
  auto left_pattern = [&]() -> PatPtr {
    if (items.size() == 1) return std::move(items[0]);
    if (items[0]->kind != PatKind::Var || items[0]->strict) fail(items[1]->loc, "malformed pattern");
    auto p = make_pat(PatKind::Con, items[0]->loc);
    p->name = items[0]->name;
    for (size_t i = 1; i < items.size(); ++i) p->args.push_back(std::move(items[i]));
    return p;
  };
  // Comes before the general operator test, because `:` is an operator token too: otherwise `x:xs
  // = list` would define a function named `:` and not bind x and xs.
  if (at_op(":")) {
    auto p = make_pat(PatKind::Con, peek().loc);
    next();
    p->name = ":";
    p->args.push_back(left_pattern());
    p->args.push_back(pattern());
    auto d = make_decl(DeclKind::PatternBinding, loc);
    d->pattern = std::move(p);
    d->rhs = rhs(Tok::Equals);
    return d;
  }
  if (at_binary_operator()) {
    PatPtr left = left_pattern();
    OpRef op = binary_operator();
    // The function is located at its operator and the equation at its first pattern. In `a +++ b =
    // e` the name is `+++` and the arguments are a and b.
    auto d = make_decl(DeclKind::Function, op.loc);
    d->names.push_back(op.name);
    Equation eq;
    eq.loc = loc;
    eq.args.push_back(std::move(left));
    // pat10 stops at an operator, so a list pattern with `:` on the right needs parentheses.
    eq.args.push_back(pat10());
    eq.rhs = rhs(Tok::Equals);
    d->equations.push_back(std::move(eq));
    return d;
  }
  // A lone name also ends here: `x = 1` is a Function whose equation has no arguments. `(==) a b =
  // e` works as well, since apat() turns `(==)` into a variable. A strict `!x = e` falls through
  // to a pattern binding.
  if (items[0]->kind == PatKind::Var && !items[0]->strict) {
    auto d = make_decl(DeclKind::Function, loc);
    d->names.push_back(items[0]->name);
    Equation eq;
    eq.loc = loc;
    for (size_t i = 1; i < items.size(); ++i) eq.args.push_back(std::move(items[i]));
    eq.rhs = rhs(Tok::Equals);
    d->equations.push_back(std::move(eq));
    return d;
  }
  if (items.size() > 1) fail(items[1]->loc, "malformed left-hand side: a function's name must come first");
  auto d = make_decl(DeclKind::PatternBinding, loc);
  d->pattern = std::move(items[0]);
  d->rhs = rhs(Tok::Equals);
  return d;
}

// = e, or | g = e …, then an optional where block.
Rhs Parser::rhs(Tok separator) {
  Rhs r;
  std::string sep = separator == Tok::Equals ? "`=`" : "`->`";
  if (at(Tok::Bar)) {
    while (at(Tok::Bar)) {
      next();
      GuardedExpr g;
      g.guard = expr();
      expect(separator, sep);
      g.body = expr();
      r.branches.push_back(std::move(g));
    }
  } else {
    expect(separator, sep + " or a guard `|`");
    // A right-hand side without guards is stored as one branch whose guard is null.
    r.branches.push_back({nullptr, expr()});
  }
  if (at(Tok::KwWhere)) {
    next();
    // The block belongs to the whole right-hand side, so its names serve all the branches and
    // their guards.
    r.where = decl_block(false);
  }
  return r;
}

// ---------------------------------------------------------------- types

TypePtr Parser::type() {
  Nesting nesting(*this);
  TypePtr t = btype();
  if (!at(Tok::Arrow)) return t;
  auto f = make_type(TypeKind::Fun, next().loc);
  f->args.push_back(std::move(t));
  // Recursion on the right makes the arrow associate to the right: `a -> b -> c` is Fun of a and
  // Fun of b and c. The argument is args[0] and the result args[1].
  f->args.push_back(type());
  return f;
}

TypePtr Parser::btype() {
  TypePtr head = atype();
  // Only a name can be applied to arguments; after a list, tuple or array type the next atype is
  // left for the caller.
  if (head->kind != TypeKind::Name || !starts_atype()) return head;
  auto app = make_type(TypeKind::App, head->loc);
  // atype() has put the marks in front on the name alone, but they belong to the whole type: in
  // `!Tree Int` it is the application that is strict, so the marks move there from Tree.
  bool strict = head->strict, unique = head->unique;
  head->strict = head->unique = false;
  app->strict = strict;
  app->unique = unique;
  app->args.push_back(std::move(head));
  while (starts_atype()) app->args.push_back(atype());
  return app;
}

bool Parser::starts_atype() {
  switch (peek().kind) {
    case Tok::Ident: case Tok::LParen: case Tok::LBracket: return true;
    case Tok::LBrace: return !peek().is_virtual;
    // An operator made up of nothing but `!` and `*` is a mark on a type that follows.
    case Tok::Operator: return peek().text.find_first_not_of("!*") == std::string::npos;
    default: return false;
  }
}

TypePtr Parser::atype() {
  Nesting nesting(*this);
  bool strict = false, unique = false;
  // `!` and `*` in front of a type: written glued (`!*File`) they lex as one operator
  while (at(Tok::Operator) && peek().text.find_first_not_of("!*") == std::string::npos) {
    // The text may hold both marks, so it is taken character by character: `!*` sets strict and
    // then unique.
    for (char c : next().text) (c == '!' ? strict : unique) = true;
  }
  Token t = peek();
  TypePtr out;
  if (at(Tok::Ident)) {
    out = make_type(TypeKind::Name, t.loc);
    out->name = next().text;
  } else if (at(Tok::LParen)) {
    next();
    std::vector<TypePtr> parts;
    parts.push_back(type());
    while (at(Tok::Comma)) {
      next();
      parts.push_back(type());
    }
    expect(Tok::RParen, "`)`");
    if (parts.size() == 1) {
      out = std::move(parts[0]);
      // Parentheses around one type make no node of their own; this flag is what records them.
      out->grouped = true;
    } else {
      if (parts.size() > max_tuple_size)
        fail(t.loc, "tuple type of " + std::to_string(parts.size()) + " components: at most 32");
      out = make_type(TypeKind::Tuple, t.loc);
      out->args = std::move(parts);
    }
  } else if (at(Tok::LBracket)) {
    next();
    out = make_type(TypeKind::List, t.loc);
    out->args.push_back(type());
    expect(Tok::RBracket, "`]`");
  } else if (at(Tok::LBrace) && !t.is_virtual) {
    next();
    out = make_type(TypeKind::Array, t.loc);
    // After the brace a single `!` or `#` states the kind of array: `{#Char}` is unboxed. Without
    // either, the kind keeps its default.
    if (at_op("!")) { next(); out->array_kind = ArrayKind::Strict; }
    else if (at_op("#")) { next(); out->array_kind = ArrayKind::Unboxed; }
    out->args.push_back(type());
    expect(Tok::RBrace, "`}`");
  } else {
    unexpected("a type");
  }
  // Combined with the marks the type may already have from inside parentheses, so `!(*File)` ends
  // up both strict and unique.
  out->strict = out->strict || strict;
  out->unique = out->unique || unique;
  return out;
}

// ---------------------------------------------------------------- patterns

PatPtr Parser::pattern() {
  Nesting nesting(*this);
  PatPtr left = pat10();
  if (!at_op(":")) return left;
  auto p = make_pat(PatKind::Con, next().loc);
  p->name = ":";
  p->args.push_back(std::move(left));
  // Recursion on the right gives `a:b:c` the shape of a list: `:` applied to a and to the pattern
  // `b:c`.
  p->args.push_back(pattern());
  return p;
}

// A name applied to patterns, or one pattern.
PatPtr Parser::pat10() {
  PatPtr head = apat();
  // A name with no patterns behind it stays a variable even if it is really a constructor; that
  // cannot be told from the syntax. A strict name does not take arguments.
  if (head->kind != PatKind::Var || head->strict || !starts_apat()) return head;
  auto p = make_pat(PatKind::Con, head->loc);
  p->name = head->name;
  while (starts_apat()) p->args.push_back(apat());
  return p;
}

bool Parser::starts_apat() {
  const Token &t = peek();
  switch (t.kind) {
    case Tok::Ident: case Tok::LParen: case Tok::LBracket: return true;
    // An `!` starts a pattern only if its token carries bang_mark; otherwise it is left to be read
    // as a binary operator.
    case Tok::Operator: return t.bang_mark;
    default: return is_literal(t.kind);
  }
}

PatPtr Parser::apat() {
  Nesting nesting(*this);
  Token t = peek();
  if (t.kind == Tok::Operator && t.bang_mark) {
    next();
    PatPtr p = apat();
    // The mark is set on the pattern that follows it and needs no node of its own.
    p->strict = true;
    return p;
  }
  if (is_literal(t.kind)) {
    next();
    auto p = make_pat(PatKind::Lit, t.loc);
    p->lit = literal_of(t);
    return p;
  }
  if (t.kind == Tok::Ident) {
    next();
    if (t.text == "_") return make_pat(PatKind::Wildcard, t.loc);
    if (at(Tok::At)) {
      next();
      auto p = make_pat(PatKind::As, t.loc);
      p->name = t.text;
      // The name is kept in the node and the inner pattern in args[0], which is where
      // pattern_variables looks for further variables.
      p->args.push_back(apat());
      return p;
    }
    if (at(Tok::LBrace) && !peek().is_virtual) {
      next();
      auto p = make_pat(PatKind::Record, t.loc);
      p->name = t.text;
      while (!at(Tok::RBrace)) {
        FieldPattern f;
        f.loc = peek().loc;
        f.field = expect(Tok::Ident, "a field name").text;
        expect(Tok::Equals, "`=`");
        f.pattern = pattern();
        p->fields.push_back(std::move(f));
        if (!at(Tok::Comma)) break;
        next();
      }
      expect(Tok::RBrace, "`}`");
      return p;
    }
    auto p = make_pat(PatKind::Var, t.loc);
    p->name = t.text;
    return p;
  }
  if (t.kind == Tok::LParen) {
    next();
    // An operator in parentheses is a variable of that name, which lets binding() read a
    // definition written as `(+) a b = e`.
    if (at(Tok::Operator) || at(Tok::Negate)) {
      auto p = make_pat(PatKind::Var, t.loc);
      p->name = at(Tok::Negate) ? "-" : peek().text;
      next();
      expect(Tok::RParen, "`)`");
      return p;
    }
    std::vector<PatPtr> parts;
    parts.push_back(pattern());
    while (at(Tok::Comma)) {
      next();
      parts.push_back(pattern());
    }
    expect(Tok::RParen, "`)` or `,`");
    // Parentheses around one pattern leave no trace, so `(x)` gives the same pattern as `x`.
    if (parts.size() == 1) return std::move(parts[0]);
    if (parts.size() > max_tuple_size)
      fail(t.loc, "tuple of " + std::to_string(parts.size()) + " components: at most 32");
    auto p = make_pat(PatKind::Tuple, t.loc);
    p->args = std::move(parts);
    return p;
  }
  if (t.kind == Tok::LBracket) {
    next();
    auto p = make_pat(PatKind::List, t.loc);
    while (!at(Tok::RBracket)) {
      p->args.push_back(pattern());
      // A comma leads back to the test for `]`, so `[]` and a trailing comma are both accepted in
      // patterns.
      if (!at(Tok::Comma)) break;
      next();
    }
    expect(Tok::RBracket, "`]` or `,`");
    return p;
  }
  unexpected("a pattern");
}

// ---------------------------------------------------------------- expressions

bool Parser::at_binary_operator() { return at(Tok::Operator) || at(Tok::Backquote); }

OpRef Parser::binary_operator() {
  OpRef op;
  op.loc = peek().loc;
  if (at(Tok::Backquote)) {
    next();
    op.name = expect(Tok::Ident, "a name").text;
    op.backquoted = true;
    expect(Tok::Backquote, "```");
  } else {
    op.name = expect(Tok::Operator, "an operator").text;
  }
  return op;
}

// Leaves the infix expression flat: `a + b * c` has args a, b, c and ops `+`, `*`, with one more
// operand than operators. Precedence cannot be applied here, since a fixity may be declared
// further on or in another module.
ExprPtr Parser::expr() {
  Nesting nesting(*this);
  ExprPtr first = operand();
  if (!at_binary_operator()) return first;
  auto e = make_expr(ExprKind::Infix, first->loc);
  e->args.push_back(std::move(first));
  while (at_binary_operator()) {
    e->ops.push_back(binary_operator());
    e->args.push_back(operand());
  }
  return e;
}

// Lambda, let and if end in a full expr(), so they extend as far right as possible: in `a + \x ->
// x + 1` the body is `x + 1`.
ExprPtr Parser::operand() {
  Nesting nesting(*this);
  Token t = peek();
  switch (t.kind) {
    case Tok::Negate: {
      next();
      auto e = make_expr(ExprKind::Negate, t.loc);
      // Negation covers one operand with its arguments, so `- f x` negates `f x`, and `- a + b` is
      // an infix expression whose first operand is the negated a.
      e->args.push_back(operand());
      return e;
    }
    case Tok::Backslash: {
      next();
      auto e = make_expr(ExprKind::Lambda, t.loc);
      while (starts_apat()) e->pats.push_back(apat());
      if (e->pats.empty()) unexpected("a pattern");
      expect(Tok::Arrow, "`->`");
      e->args.push_back(expr());
      return e;
    }
    case Tok::KwLet: {
      next();
      auto e = make_expr(ExprKind::Let, t.loc);
      e->decls = decl_block(false);
      expect(Tok::KwIn, "`in`");
      e->args.push_back(expr());
      return e;
    }
    case Tok::KwIf: {
      next();
      auto e = make_expr(ExprKind::If, t.loc);
      e->args.push_back(expr());
      expect(Tok::KwThen, "`then`");
      e->args.push_back(expr());
      expect(Tok::KwElse, "`else`");
      e->args.push_back(expr());
      return e;
    }
    case Tok::KwCase: {
      next();
      auto e = make_expr(ExprKind::Case, t.loc);
      e->args.push_back(expr());
      expect(Tok::KwOf, "`of`");
      // Alternatives use the general block rule, so they may be laid out by indentation or between
      // braces. Their right-hand sides share rhs() with bindings and may therefore have guards and
      // a `where`.
      block([&] {
        Alt a;
        a.loc = peek().loc;
        a.pattern = pattern();
        a.rhs = rhs(Tok::Arrow);
        e->alts.push_back(std::move(a));
      });
      return e;
    }
    default:
      return fexp();
  }
}

// Tells fexp() whether another argument follows. Keywords and the backslash are not included, so a
// lambda, let, if or case used as an argument needs parentheses.
bool Parser::starts_aexp() {
  const Token &t = peek();
  switch (t.kind) {
    case Tok::Ident: case Tok::LParen: case Tok::LBracket: return true;
    case Tok::LBrace: return !t.is_virtual;
    default: return is_literal(t.kind);
  }
}

// Application is flat: `f x y` is one App with args f, x, y, and a single atom is returned without
// an App around it.
ExprPtr Parser::fexp() {
  ExprPtr head = aexp();
  if (!starts_aexp()) return head;
  auto app = make_expr(ExprKind::App, head->loc);
  app->args.push_back(std::move(head));
  while (starts_aexp()) app->args.push_back(aexp());
  return app;
}

// `{` followed by `name =`: the braces of a record, not an array.
bool Parser::at_record_braces() {
  if (!at(Tok::LBrace) || peek().is_virtual) return false;
  bool record = false;
  attempt([&] {
    next();
    if (at(Tok::Ident)) {
      next();
      record = at(Tok::Equals);
    }
    throw ParseError{};
  });
  return record;
}

std::vector<FieldBind> Parser::field_binds() {
  std::vector<FieldBind> out;
  expect(Tok::LBrace, "`{`");
  // At least one field is required, and unlike in a record pattern a comma must be followed by
  // another field.
  while (true) {
    FieldBind f;
    f.loc = peek().loc;
    f.field = expect(Tok::Ident, "a field name").text;
    expect(Tok::Equals, "`=`");
    f.value = expr();
    out.push_back(std::move(f));
    if (!at(Tok::Comma)) break;
    next();
  }
  expect(Tok::RBrace, "`}` or `,`");
  return out;
}

// An atom and its postfix forms: e.f, e.[i], e { f = v }.
ExprPtr Parser::aexp() {
  ExprPtr e = atom();
  // Each turn wraps what was built so far, so the forms apply from left to right: `r.a.[i]`
  // selects a from r and then element i. They bind tighter than application: `f r {x = 1}` passes
  // the updated r to f.
  while (true) {
    if (at(Tok::Select)) {
      Token dot = next();
      if (at(Tok::LBracket)) {
        next();
        auto s = make_expr(ExprKind::ArraySelect, dot.loc);
        s->args.push_back(std::move(e));
        s->args.push_back(expr());
        expect(Tok::RBracket, "`]`");
        e = std::move(s);
      } else {
        auto s = make_expr(ExprKind::FieldSelect, dot.loc);
        s->name = expect(Tok::Ident, "a field name").text;
        s->args.push_back(std::move(e));
        e = std::move(s);
      }
    } else if (at_record_braces()) {
      auto u = make_expr(ExprKind::RecordUpdate, peek().loc);
      u->args.push_back(std::move(e));
      u->fields = field_binds();
      e = std::move(u);
    } else {
      return e;
    }
  }
}

ExprPtr Parser::atom() {
  Token t = peek();
  if (t.kind == Tok::Ident) {
    next();
    auto e = make_expr(ExprKind::Var, t.loc);
    e->name = t.text;
    return e;
  }
  if (is_literal(t.kind)) {
    next();
    auto e = make_expr(ExprKind::Lit, t.loc);
    e->lit = literal_of(t);
    return e;
  }
  if (t.kind == Tok::LParen) {
    next();
    return paren_expr(t.loc);
  }
  if (t.kind == Tok::LBracket) {
    next();
    return bracket_expr(t.loc);
  }
  if (t.kind == Tok::LBrace && !t.is_virtual) {
    next();
    auto e = make_expr(ExprKind::Array, t.loc);
    // The array may be empty and may end in a comma, as the closing brace is tested before each
    // element.
    while (!at(Tok::RBrace)) {
      e->args.push_back(expr());
      if (!at(Tok::Comma)) break;
      next();
    }
    expect(Tok::RBrace, "`}` or `,`");
    return e;
  }
  unexpected("an expression");
}

// After `(`: an operator's name, a section, a parenthesised expression or
// a tuple.
ExprPtr Parser::paren_expr(Loc loc) {
  if (at(Tok::Negate) || at(Tok::Operator) || at(Tok::Backquote)) {
    bool negate = at(Tok::Negate);
    OpRef op;
    if (negate) {
      op.loc = next().loc;
      op.name = "-";
      if (!at(Tok::RParen)) {  // (- x) is negation, not a section
        auto e = make_expr(ExprKind::Negate, op.loc);
        e->args.push_back(operand());
        ExprPtr inner = std::move(e);
        // The negated operand has been consumed already, so the rest of `(- x + y)` is gathered
        // here into the same flat form that expr() builds.
        if (at_binary_operator()) {
          auto infix = make_expr(ExprKind::Infix, inner->loc);
          infix->args.push_back(std::move(inner));
          while (at_binary_operator()) {
            infix->ops.push_back(binary_operator());
            infix->args.push_back(operand());
          }
          inner = std::move(infix);
        }
        expect(Tok::RParen, "`)`");
        return inner;
      }
    } else {
      op = binary_operator();
    }
    if (at(Tok::RParen)) {
      next();
      auto v = make_expr(ExprKind::Var, op.loc);
      v->name = op.name;
      // Tells `(+)`, which is true, from a name in backquotes between parentheses, which is false.
      v->is_operator = !op.backquoted;
      return v;
    }
    auto s = make_expr(ExprKind::RightSection, loc);
    s->name = op.name;
    // The operand on the right is a whole expression: `(+ a * b)` keeps `a * b` as its single
    // argument.
    s->args.push_back(expr());
    expect(Tok::RParen, "`)`");
    return s;
  }
  // An infix expression that may end in an operator: a left section.
  ExprPtr first = operand();
  auto infix = make_expr(ExprKind::Infix, first->loc);
  infix->args.push_back(std::move(first));
  while (at_binary_operator()) {
    OpRef op = binary_operator();
    // An operator directly before `)` has no right operand and makes a left section. In `(a + b
    // *)` the infix holds a and b with `+`, and the section is named `*`. Precedence is not
    // examined here.
    if (at(Tok::RParen)) {
      next();
      auto s = make_expr(ExprKind::LeftSection, loc);
      s->name = op.name;
      // A lone operand is taken out of its Infix node, so no Infix without operators gets into the
      // tree.
      s->args.push_back(infix->ops.empty() ? std::move(infix->args[0]) : std::move(infix));
      return s;
    }
    infix->ops.push_back(op);
    infix->args.push_back(operand());
  }
  ExprPtr e = infix->ops.empty() ? std::move(infix->args[0]) : std::move(infix);
  if (at(Tok::RParen)) {
    next();
    // The infix list inside parentheses stays a node of its own, which preserves the grouping: in
    // `(a + b) * c` the outer list has two operands, the first being the inner Infix.
    return e;
  }
  auto tuple = make_expr(ExprKind::Tuple, loc);
  tuple->args.push_back(std::move(e));
  while (at(Tok::Comma)) {
    next();
    tuple->args.push_back(expr());
  }
  expect(Tok::RParen, "`)` or `,`");
  // A tuple here has at least two components, because after one expression anything but a comma
  // failed at the expected `)`.
  if (tuple->args.size() > max_tuple_size)
    fail(loc, "tuple of " + std::to_string(tuple->args.size()) + " components: at most 32");
  return tuple;
}

// After `[`: a list, a range or a comprehension.
ExprPtr Parser::bracket_expr(Loc loc) {
  if (at(Tok::RBracket)) {
    next();
    return make_expr(ExprKind::List, loc);
  }
  ExprPtr first = expr();
  if (at(Tok::DotDot)) {
    next();
    auto r = make_expr(ExprKind::Range, loc);
    r->args.push_back(std::move(first));
    if (!at(Tok::RBracket)) {
      // The args of a range hold the bounds that are present, in order, and the flags say which
      // they are: `[1 ..]` has one and no flag, `[1 .. 9]` has two and has_to.
      r->has_to = true;
      r->args.push_back(expr());
    }
    expect(Tok::RBracket, "`]`");
    return r;
  }
  if (at(Tok::Bar)) {
    next();
    auto c = make_expr(ExprKind::Comprehension, loc);
    c->args.push_back(std::move(first));
    c->quals.push_back(qualifier());
    while (at(Tok::Comma)) {
      next();
      c->quals.push_back(qualifier());
    }
    expect(Tok::RBracket, "`]` or `,`");
    return c;
  }
  auto list = make_expr(ExprKind::List, loc);
  list->args.push_back(std::move(first));
  while (at(Tok::Comma)) {
    next();
    list->args.push_back(expr());
    // The `..` is looked for after exactly two elements. `[1, 3 .. 9]` gives args 1, 3, 9 with
    // has_then and has_to set, while a `..` after a third element is an error.
    if (list->args.size() == 2 && at(Tok::DotDot)) {
      next();
      auto r = make_expr(ExprKind::Range, loc);
      r->has_then = true;
      r->args = std::move(list->args);
      if (!at(Tok::RBracket)) {
        r->has_to = true;
        r->args.push_back(expr());
      }
      expect(Tok::RBracket, "`]`");
      return r;
    }
  }
  expect(Tok::RBracket, "`]` or `,`");
  return list;
}

Qualifier Parser::qualifier() {
  Qualifier q;
  q.loc = peek().loc;
  if (at(Tok::KwLet)) {
    Token let = next();
    std::vector<DeclPtr> decls = decl_block(false);
    // A `let` can open two kinds of qualifier, and only what follows its block decides. Without
    // `in` the declarations are a qualifier themselves; with `in` they belong to a boolean
    // expression.
    if (!at(Tok::KwIn)) {
      q.kind = QualKind::Let;
      q.decls = std::move(decls);
      return q;
    }
    next();  // let … in e: a guard
    auto e = make_expr(ExprKind::Let, let.loc);
    e->decls = std::move(decls);
    e->args.push_back(expr());
    q.kind = QualKind::Guard;
    q.expr = std::move(e);
    return q;
  }
  PatPtr p;
  // A guard may begin with something that reads as a pattern. For `x > 0` the try reads x, finds
  // no `<-` and goes back, and the tokens are read again as an expression.
  if (attempt([&] {
        p = pattern();
        if (!at(Tok::LArrow)) throw ParseError{};
      })) {
    // After a successful try the stream stands at the `<-`, which is skipped before the list
    // expression is read.
    next();
    q.kind = QualKind::Generator;
    q.pattern = std::move(p);
    q.expr = expr();
    return q;
  }
  q.kind = QualKind::Guard;
  q.expr = expr();
  return q;
}

}  // namespace

// The file must already be registered with diags under this number. A Module comes back even after
// errors, holding what could be parsed, so whether the parse succeeded shows only in the
// diagnostics.
Module parse_module(Diagnostics &diags, uint32_t file, bool interface_file) {
  LayoutStream ts(lex(diags, file), diags);
  Parser p(ts, diags, interface_file);
  return p.module();
}

}  // namespace tirelc
