/*
 * Turns one source file's text into tokens in a single forward pass, ending with an End token.
 * Each turn of the main loop skips blanks and comments, records the position and spacing of what
 * follows, and picks a scanner by the first character. The scanners share one cursor, and it moves
 * only through `advance`, which keeps line, column and the line-start flag in step with it. Errors
 * go to the diagnostics and scanning carries on, after dropping the token or keeping a usable one.
 */
#include "compiler/lexer.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tirelc {

// Reserved symbols such as `=` and `|` are made of these characters too, so a run is read whole
// before it is compared with the reserved ones.
bool is_operator_char(char c) {
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '*': case '+': case '-': case '.':
    case '/': case ':': case '<': case '=': case '>': case '?': case '@': case '\\': case '^':
    case '|': case '~':
      return true;
    default:
      return false;
  }
}

static bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The quote belongs to a name once the name has begun, so `x'` is one name; a quote that starts a
// token opens a character literal.
static bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '\''; }
static bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The argument must be a hexadecimal digit. Setting bit 0x20 lowers a letter's case: 'B' (0x42)
// becomes 'b' (0x62), which gives 11.
static int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

const char *tok_name(Tok kind) {
  switch (kind) {
    case Tok::Ident: return "name";
    case Tok::Operator: return "operator";
    case Tok::Int: return "integer literal";
    case Tok::Real: return "real literal";
    case Tok::Char: return "character literal";
    case Tok::String: return "string literal";
    case Tok::KwModule: return "`module`";
    case Tok::KwWhere: return "`where`";
    case Tok::KwImport: return "`import`";
    case Tok::KwInfixl: return "`infixl`";
    case Tok::KwInfixr: return "`infixr`";
    case Tok::KwInfix: return "`infix`";
    case Tok::KwData: return "`data`";
    case Tok::KwType: return "`type`";
    case Tok::KwAbstract: return "`abstract`";
    case Tok::KwClass: return "`class`";
    case Tok::KwInstance: return "`instance`";
    case Tok::KwLet: return "`let`";
    case Tok::KwIn: return "`in`";
    case Tok::KwIf: return "`if`";
    case Tok::KwThen: return "`then`";
    case Tok::KwElse: return "`else`";
    case Tok::KwCase: return "`case`";
    case Tok::KwOf: return "`of`";
    case Tok::Equals: return "`=`";
    case Tok::Bar: return "`|`";
    case Tok::Backslash: return "`\\`";
    case Tok::Arrow: return "`->`";
    case Tok::LArrow: return "`<-`";
    case Tok::DColon: return "`::`";
    case Tok::DotDot: return "`..`";
    case Tok::At: return "`@`";
    case Tok::LParen: return "`(`";
    case Tok::RParen: return "`)`";
    case Tok::LBracket: return "`[`";
    case Tok::RBracket: return "`]`";
    case Tok::LBrace: return "`{`";
    case Tok::RBrace: return "`}`";
    case Tok::Comma: return "`,`";
    case Tok::Semicolon: return "`;`";
    case Tok::Backquote: return "```";
    case Tok::Select: return "`.`";
    case Tok::Negate: return "`-`";
    case Tok::End: return "end of input";
  }
  return "token";
}

// Tokens made by the layout rule are not in the source, so they are described by their meaning,
// not by a character the user never wrote.
std::string describe(const Token &t) {
  switch (t.kind) {
    case Tok::Ident: return "name `" + t.text + "`";
    case Tok::Operator: return "operator `" + t.text + "`";
    case Tok::Int: case Tok::Real: case Tok::Char: case Tok::String: return tok_name(t.kind);
    case Tok::LBrace: return t.is_virtual ? "start of a block" : "`{`";
    case Tok::RBrace: return t.is_virtual ? "end of a block" : "`}`";
    case Tok::Semicolon: return t.is_virtual ? "new line of a block" : "`;`";
    default: return tok_name(t.kind);
  }
}

namespace {

struct Keyword { std::string_view text; Tok kind; };
constexpr Keyword keywords[] = {
    {"module", Tok::KwModule}, {"where", Tok::KwWhere}, {"import", Tok::KwImport},
    {"infixl", Tok::KwInfixl}, {"infixr", Tok::KwInfixr}, {"infix", Tok::KwInfix},
    {"data", Tok::KwData}, {"type", Tok::KwType}, {"abstract", Tok::KwAbstract},
    {"class", Tok::KwClass}, {"instance", Tok::KwInstance}, {"let", Tok::KwLet},
    {"in", Tok::KwIn}, {"if", Tok::KwIf}, {"then", Tok::KwThen}, {"else", Tok::KwElse},
    {"case", Tok::KwCase}, {"of", Tok::KwOf},
};

struct ReservedOp { std::string_view text; Tok kind; };
// These match only a complete run, so `||` stays an ordinary operator. A `-` also leaves the lexer
// as an ordinary operator, never as Tok::Negate.
constexpr ReservedOp reserved_ops[] = {
    {"=", Tok::Equals}, {"|", Tok::Bar}, {"\\", Tok::Backslash}, {"->", Tok::Arrow},
    {"<-", Tok::LArrow}, {"::", Tok::DColon}, {"..", Tok::DotDot}, {"@", Tok::At},
};

class Lexer {
 public:
  Lexer(Diagnostics &diags, uint32_t file) : diags_(diags), file_(file), text_(diags.file(file).text) {}

  std::vector<Token> run() {
    while (true) {
      bool space = skip_space_and_comments();
      Token t;
      t.loc = here();
      // Newlines inside block comments set the flag too, and comments never clear it, so a token
      // after a comment can still be the first on its line.
      t.first_on_line = at_line_start_;
      t.space_before = space || at_line_start_ || pos_ == 0;
      if (pos_ >= text_.size()) {
        t.kind = Tok::End;
        // End counts as a line start even when the file's last line has no newline.
        t.first_on_line = true;
        tokens_.push_back(t);
        // The tokens are moved out of the member, so a Lexer serves for one run.
        return std::move(tokens_);
      }
      // A failed scan has consumed at least one character, so the loop always gets further.
      if (!scan(t)) continue;
      at_line_start_ = false;
      tokens_.push_back(std::move(t));
    }
  }

 private:
  Loc here() const { return {file_, line_, col_}; }
  // Past the end this gives '\0', so lookahead needs no bounds check; a NUL byte in the text looks
  // the same, so loops that must tell them apart test pos_ as well.
  char peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  // Must not be called at the end of the text. Columns count bytes from 1 and a tab goes to the
  // next multiple of eight plus one: from column 3 to 9, from 9 to 17.
  void advance() {
    char c = text_[pos_++];
    if (c == '\n') { ++line_; col_ = 1; at_line_start_ = true; }
    else if (c == '\t') col_ = ((col_ - 1) / 8 + 1) * 8 + 1;
    else ++col_;
  }

  // Skips blanks, line comments and nested block comments; true when
  // anything was skipped.
  bool skip_space_and_comments() {
    size_t start = pos_;
    while (pos_ < text_.size()) {
      char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') { advance(); continue; }
      if (c == '-' && peek(1) == '-' && is_line_comment()) {
        while (pos_ < text_.size() && peek() != '\n') advance();
        continue;
      }
      if (c == '{' && peek(1) == '-') { skip_block_comment(); continue; }
      break;
    }
    // A comment counts as space here, so it separates tokens for the rules that look at
    // space_before.
    return pos_ != start;
  }

  // A run of dashes alone, or dashes followed by a character that is not
  // an operator character, starts a line comment; `-->` is an operator.
  bool is_line_comment() const {
    // `--` and `---` at the end of the text are comments as well, while `--|` is an operator
    // because `|` is an operator character.
    size_t i = pos_;
    while (i < text_.size() && text_[i] == '-') ++i;
    return i >= text_.size() || !is_operator_char(text_[i]);
  }

  void skip_block_comment() {
    Loc start = here();
    int depth = 0;
    while (pos_ < text_.size()) {
      // Both characters are consumed at once, so the dash in `{-}` cannot also serve to close the
      // comment. The first opener raises depth from 0 to 1.
      if (peek() == '{' && peek(1) == '-') { advance(); advance(); ++depth; continue; }
      if (peek() == '-' && peek(1) == '}') {
        advance(); advance();
        if (--depth == 0) return;
        continue;
      }
      advance();
    }
    diags_.error(start, "unterminated comment: `{-` without its `-}`");
  }

  bool scan(Token &t) {
    char c = peek();
    if (is_letter(c)) { scan_name(t); return true; }
    if (is_digit(c)) { scan_number(t); return true; }
    if (c == '\'') return scan_char(t);
    if (c == '"') return scan_string(t);
    if (is_operator_char(c)) { scan_operator(t); return true; }
    Tok special;
    switch (c) {
      case '(': special = Tok::LParen; break;
      case ')': special = Tok::RParen; break;
      case '[': special = Tok::LBracket; break;
      case ']': special = Tok::RBracket; break;
      case '{': special = Tok::LBrace; break;
      case '}': special = Tok::RBrace; break;
      case ',': special = Tok::Comma; break;
      case ';': special = Tok::Semicolon; break;
      case '`': special = Tok::Backquote; break;
      default: {
        // Plain char may be signed, which would make bytes from 0x80 up negative. A multi-byte
        // character comes through here once for each byte.
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80)
          diags_.error(here(), "non-ASCII character outside a comment");
        else {
          char buf[8];
          snprintf(buf, sizeof buf, u < 32 || u == 127 ? "\\x%02X" : "%c", u);
          diags_.error(here(), std::string("unexpected character '") + buf + "'");
        }
        advance();
        // The skipped character held the first place on the line, so the token after it must not
        // count as starting the line.
        at_line_start_ = false;
        return false;
      }
    }
    advance();
    t.kind = special;
    return true;
  }

  void scan_name(Token &t) {
    size_t start = pos_;
    while (pos_ < text_.size() && is_name_char(peek())) advance();
    t.text = text_.substr(start, pos_ - start);
    t.kind = Tok::Ident;
    // The whole name is compared, so `lets` and `in'` remain names.
    for (const Keyword &k : keywords)
      if (k.text == t.text) t.kind = k.kind;
  }

  void scan_number(Token &t) {
    size_t start = pos_;
    Loc loc = here();
    // Without a digit after `0x` this falls through to the decimal case, which reads `0` and
    // leaves the `x` to be reported by end_of_number.
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X') && is_hex_digit(peek(2))) {
      advance(); advance();
      uint64_t value = 0;
      while (is_hex_digit(peek())) {
        value = value * 16 + hex_value(peek());
        // Pinning the value just above the limit keeps a literal of any length from wrapping round
        // 64 bits: one more digit exceeds the limit again. The overflow is only marked on the
        // token, not reported here.
        if (value > 0xFFFFFFFFull) t.int_overflow = true, value = 0xFFFFFFFFull + 1;
        advance();
      }
      t.kind = Tok::Int;
      t.hex = true;
      t.int_value = int64_t(value);
      t.text = text_.substr(start, pos_ - start);
      return end_of_number(t);
    }
    while (is_digit(peek())) advance();
    bool real = false;
    // The dot needs a digit after it, so `1..5` reads as 1, `..` and 5.
    if (peek() == '.' && is_digit(peek(1))) {
      real = true;
      advance();
      while (is_digit(peek())) advance();
    }
    if ((peek() == 'e' || peek() == 'E') &&
        (is_digit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && is_digit(peek(2))))) {
      real = true;
      // Takes the `e` and the sign or first digit: in `1e-5` the loop below still reads the 5, in
      // `1e5` nothing is left for it.
      advance(); advance();
      while (is_digit(peek())) advance();
    }
    std::string digits = text_.substr(start, pos_ - start);
    if (real) {
      t.kind = Tok::Real;
      t.real_value = std::strtod(digits.c_str(), nullptr);
      // `1e999` becomes infinity and is reported, but the token is still produced.
      if (std::isinf(t.real_value)) diags_.error(loc, "real literal " + digits + " out of range");
    } else {
      t.kind = Tok::Int;
      uint64_t value = 0;
      for (char d : digits) {
        value = value * 10 + uint64_t(d - '0');
        // 4294967295 is the largest value that passes unmarked; anything greater is stored as
        // 4294967296.
        if (value > 0xFFFFFFFFull) { t.int_overflow = true; value = 0xFFFFFFFFull + 1; }
      }
      t.int_value = int64_t(value);
    }
    t.text = digits;
    end_of_number(t);
  }

  // A number glued to a letter (12ab) is one malformed token, not two.
  void end_of_number(Token &) {
    // The tail is swallowed, so `1_000` gives the integer 1 and one error, since `_` counts as a
    // letter.
    if (is_letter(peek())) {
      Loc loc = here();
      while (is_name_char(peek())) advance();
      diags_.error(loc, "letter directly after the number literal");
    }
  }

  // One character of a literal, with its escapes; false at a line end.
  bool literal_char(int &out) {
    char c = peek();
    // The newline is left in place, to be passed over as a blank before the next token.
    if (pos_ >= text_.size() || c == '\n') return false;
    if (c != '\\') {
      if (static_cast<unsigned char>(c) >= 0x80) {
        diags_.error(here(), "non-ASCII character in a literal: write it as \\xHH");
      }
      advance();
      out = static_cast<unsigned char>(c);
      return true;
    }
    Loc loc = here();
    advance();
    char e = peek();
    switch (e) {
      case 'n': out = '\n'; break;
      case 'r': out = '\r'; break;
      case 't': out = '\t'; break;
      case '0': out = 0; break;
      case '\\': out = '\\'; break;
      case '\'': out = '\''; break;
      case '"': out = '"'; break;
      case 'x':
        // The cursor is on the `x`, hence three steps for it and its two digits: `\x41` gives 4 *
        // 16 + 1 = 65.
        if (is_hex_digit(peek(1)) && is_hex_digit(peek(2))) {
          out = hex_value(peek(1)) * 16 + hex_value(peek(2));
          advance(); advance(); advance();
          return true;
        }
        diags_.error(loc, "escape \\x needs two hexadecimal digits");
        // Only the `x` is passed, so in `\x4z` the `4` and `z` are then read as ordinary
        // characters after a zero.
        advance();
        out = 0;
        return true;
      default:
        if (pos_ >= text_.size() || e == '\n') return false;
        diags_.error(loc, std::string("unknown escape sequence \\") + e);
        out = static_cast<unsigned char>(e);
        break;
    }
    advance();
    return true;
  }

  bool scan_char(Token &t) {
    Loc start = here();
    advance();
    int value = 0;
    // Tested first because literal_char would accept the closing quote as an ordinary character.
    if (peek() == '\'') {
      advance();
      diags_.error(start, "empty character literal");
      return false;
    }
    // For `'ab'` the `a` is read, `b` is not a quote, and the rest is skipped up to the next quote
    // or the line end; which of the two was met decides the message.
    if (!literal_char(value) || peek() != '\'') {
      while (pos_ < text_.size() && peek() != '\n' && peek() != '\'') advance();
      if (peek() == '\'') { advance(); diags_.error(start, "character literal holds more than one character"); }
      else diags_.error(start, "unterminated character literal");
      return false;
    }
    advance();
    t.kind = Tok::Char;
    t.int_value = value;
    return true;
  }

  bool scan_string(Token &t) {
    Loc start = here();
    advance();
    std::string value;
    // An escaped quote is consumed inside literal_char and does not end the loop; at the end of
    // the text peek gives '\0', and literal_char then fails.
    while (peek() != '"') {
      int c = 0;
      if (!literal_char(c)) {
        diags_.error(start, "unterminated string literal");
        return false;
      }
      value += char(c);
    }
    advance();
    t.kind = Tok::String;
    t.text = std::move(value);
    return true;
  }

  // Takes the longest run of operator characters, so `x=-1` holds the single operator `=-`.
  void scan_operator(Token &t) {
    size_t start = pos_;
    char before = pos_ > 0 ? text_[pos_ - 1] : ' ';
    while (pos_ < text_.size() && is_operator_char(peek())) advance();
    t.text = text_.substr(start, pos_ - start);
    t.kind = Tok::Operator;
    for (const ReservedOp &r : reserved_ops)
      if (r.text == t.text) t.kind = r.kind;
    char after = peek();
    bool space_after = pos_ >= text_.size() || after == ' ' || after == '\t' || after == '\n' || after == '\r';
    // `f !x` and `(!x)` get the mark, `a ! b` and `a!b` do not; the kind stays Operator in every
    // case.
    bool open_before = t.space_before || before == '(' || before == '[' || before == '{' || before == ',';
    if (t.text == "!" && open_before && !space_after) t.bang_mark = true;
    // e.f and e.[i]: a dot glued to what precedes it and to a name or `[`
    bool atom_before = is_name_char(before) || before == ')' || before == ']' || before == '}' || before == '"';
    // `e.f` selects, while `e . f` and `f.(x)` keep the dot as an operator.
    if (t.text == "." && !t.space_before && atom_before && (is_letter(after) || after == '['))
      t.kind = Tok::Select;
  }

  Diagnostics &diags_;
  uint32_t file_;
  // Held by reference, so the file's text must stay in place while the lexer runs.
  const std::string &text_;
  size_t pos_ = 0;
  uint32_t line_ = 1, col_ = 1;
  bool at_line_start_ = true;
  std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> lex(Diagnostics &diags, uint32_t file) { return Lexer(diags, file).run(); }

}  // namespace tirelc
