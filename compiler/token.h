// The tokens of Tirel source, as the lexer makes them and the layout
// stream hands them to the parser.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/source.h"

namespace tirelc {

enum class Tok {
  Ident,     // a name: variable, constructor, type, module (case carries no meaning)
  Operator,  // a run of operator characters that is not reserved
  Int, Real, Char, String,
  // reserved words
  KwModule, KwWhere, KwImport, KwInfixl, KwInfixr, KwInfix, KwData, KwType, KwAbstract,
  KwClass, KwInstance, KwLet, KwIn, KwIf, KwThen, KwElse, KwCase, KwOf,
  // reserved operators
  Equals, Bar, Backslash, Arrow, LArrow, DColon, DotDot, At,
  // special characters
  LParen, RParen, LBracket, RBracket, LBrace, RBrace, Comma, Semicolon, Backquote,
  Select,  // a `.` glued to an atom and to a field name or `[`: e.f, e.[i]
  Negate,  // a prefix minus before something other than a number literal (the layout stream makes it)
  End,
};

struct Token {
  Tok kind = Tok::End;
  Loc loc;
  std::string text;     // the name, operator, or the decoded string literal
  int64_t int_value = 0;  // Int and Char literals (a minus already applied)
  double real_value = 0;
  bool first_on_line = false;
  bool space_before = false;
  bool bang_mark = false;  // a `!` with a space or an opening bracket before it and none after it
  bool is_virtual = false; // a brace or semicolon that the layout rule inserted
  bool hex = false;        // an Int literal written in hexadecimal
  bool int_overflow = false;  // the literal does not fit 32 bits even as a pattern of bits
};

// The token as an error message quotes it: `where`, `+`, end of input.
std::string describe(const Token &t);
const char *tok_name(Tok kind);

}  // namespace tirelc
