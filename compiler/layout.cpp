#include "compiler/layout.h"

namespace tirelc {

LayoutStream::LayoutStream(std::vector<Token> raw, Diagnostics &diags) : raw_(std::move(raw)), diags_(diags) {
  if (raw_.empty() || raw_.back().kind != Tok::End) raw_.push_back(Token{});
}

const Token &LayoutStream::peek() {
  while (pending_.empty()) fill();
  return pending_.front();
}

Token LayoutStream::next() {
  peek();
  Token t = std::move(pending_.front());
  pending_.pop_front();
  return t;
}

LayoutStream::State LayoutStream::save() const {
  return {pos_, contexts_, pending_, previous_, block_expected_, line_rule_done_, started_};
}

void LayoutStream::restore(State s) {
  pos_ = s.pos;
  contexts_ = std::move(s.contexts);
  pending_ = std::move(s.pending);
  previous_ = s.previous;
  block_expected_ = s.block_expected;
  line_rule_done_ = s.line_rule_done;
  started_ = s.started;
}

bool LayoutStream::close_implicit_block() {
  if (!in_implicit_block()) return false;
  contexts_.pop_back();
  return true;
}

void LayoutStream::recover_to_top_level() {
  pending_.clear();
  int top = top_indentation_;
  if (top <= 0) {  // a module in written braces: nothing sensible to resume at
    pos_ = raw_.size() - 1;
    contexts_.clear();
    line_rule_done_ = true;
    return;
  }
  // The parser has not read the raw token at pos_ yet (at most a brace or
  // semicolon made for it), so the search starts there; a second
  // recovery at one place moves on.
  if (pos_ == last_recovery_ && pos_ < raw_.size() - 1) ++pos_;
  last_recovery_ = pos_;
  while (pos_ < raw_.size() - 1 && !(raw_[pos_].first_on_line && int(raw_[pos_].loc.col) <= top)) ++pos_;
  contexts_.assign(1, top);
  block_expected_ = false;
  line_rule_done_ = false;
  previous_ = Tok::Semicolon;
}

Token LayoutStream::virtual_token(Tok kind, Loc loc) const {
  Token t;
  t.kind = kind;
  t.loc = loc;
  t.is_virtual = true;
  return t;
}

void LayoutStream::emit(Token t) {
  previous_ = t.kind;
  pending_.push_back(std::move(t));
}

// Where an expression or a pattern begins, a minus is negation.
bool LayoutStream::begins_expression() const {
  switch (previous_) {
    case Tok::LParen: case Tok::LBracket: case Tok::LBrace: case Tok::Comma: case Tok::Semicolon:
    case Tok::Equals: case Tok::Arrow: case Tok::LArrow: case Tok::DotDot: case Tok::Bar:
    case Tok::KwIf: case Tok::KwThen: case Tok::KwElse: case Tok::KwCase: case Tok::KwOf: case Tok::KwIn:
    case Tok::Operator: case Tok::Negate: case Tok::Backquote: case Tok::Backslash:
      return true;
    default:
      return false;
  }
}

// Int is 32 bits: decimal literals from -2147483648 to 2147483647; a
// hexadecimal literal may give any pattern of 32 bits.
void LayoutStream::check_int_range(const Token &t, Loc loc, bool negated) {
  bool bad = t.int_overflow;
  if (!t.hex) bad = bad || t.int_value > (negated ? 2147483648LL : 2147483647LL);
  if (bad) diags_.error(loc, "integer literal " + std::string(negated ? "-" : "") + t.text + " out of range for Int");
}

// Closes the implicit blocks inside the innermost written brace (marker 0)
// or bracket (-1) before its closing token.  A closing token without its
// opening one closes nothing: the parser reports it where it stands.
void LayoutStream::close_to(int marker, const Token &closer) {
  bool opened = false;
  for (auto it = contexts_.rbegin(); it != contexts_.rend() && !opened; ++it) {
    if (*it == marker) opened = true;
    else if (*it <= 0) break;
  }
  if (!opened) return;
  while (in_implicit_block()) {
    contexts_.pop_back();
    emit(virtual_token(Tok::RBrace, closer.loc));
  }
  contexts_.pop_back();
}

// The indentation of the innermost implicit block that a line start is
// measured against: inside brackets, the block around them (a line there
// at or left of the block's column is an error, as it would end the
// block), inside written braces none.
int LayoutStream::enclosing_indentation() const {
  for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it) {
    if (*it > 0) return *it;
    if (*it == 0) return 0;
  }
  return 0;
}

void LayoutStream::fill() {
  const Token &t = raw_[pos_];
  if (!started_) {
    started_ = true;
    if (t.kind != Tok::KwModule && t.kind != Tok::LBrace) block_expected_ = true;
  }
  if (block_expected_) {
    block_expected_ = false;
    if (t.kind != Tok::LBrace) {
      int n = t.kind == Tok::End ? 0 : int(t.loc.col);
      int enclosing = enclosing_indentation();
      emit(virtual_token(Tok::LBrace, t.loc));
      if (n > enclosing && n > 0) {
        if (contexts_.empty()) top_indentation_ = n;
        contexts_.push_back(n);
        line_rule_done_ = true;
      } else {
        emit(virtual_token(Tok::RBrace, t.loc));  // an empty block; t starts a line of the outer one
      }
      return;
    }
  }
  if (t.kind == Tok::End) {
    if (in_implicit_block()) {
      contexts_.pop_back();
      emit(virtual_token(Tok::RBrace, t.loc));
      return;
    }
    emit(t);
    return;
  }
  if (t.first_on_line && !line_rule_done_) {
    int n = int(t.loc.col), m = enclosing_indentation();
    if (m > 0 && n <= m && !in_implicit_block()) {
      // a line that would end the block while a bracket is open in it:
      // the token the parser then meets tells it so
      line_rule_done_ = true;
      emit(virtual_token(n == m ? Tok::Semicolon : Tok::RBrace, t.loc));
      return;
    }
    if (m > 0 && n == m) {
      line_rule_done_ = true;
      emit(virtual_token(Tok::Semicolon, t.loc));
      return;
    }
    if (m > 0 && n < m) {
      contexts_.pop_back();
      emit(virtual_token(Tok::RBrace, t.loc));
      return;
    }
  }
  line_rule_done_ = false;
  Token tok = t;
  ++pos_;
  switch (tok.kind) {
    case Tok::LBrace: contexts_.push_back(0); break;
    case Tok::LParen: case Tok::LBracket: contexts_.push_back(-1); break;
    case Tok::RBrace: close_to(0, tok); break;
    case Tok::RParen: case Tok::RBracket: close_to(-1, tok); break;
    case Tok::KwWhere: case Tok::KwLet: case Tok::KwOf: block_expected_ = true; break;
    case Tok::Operator:
      if (tok.text == "-" && begins_expression()) {
        const Token &number = raw_[pos_];
        if (number.kind == Tok::Int || number.kind == Tok::Real) {
          Token literal = number;
          literal.loc = tok.loc;
          literal.first_on_line = tok.first_on_line;
          literal.space_before = tok.space_before;
          literal.text = "-" + number.text;
          if (number.kind == Tok::Int) {
            check_int_range(number, tok.loc, true);
            literal.int_value = int32_t(uint32_t(-number.int_value));
          } else {
            literal.real_value = -number.real_value;
          }
          ++pos_;
          emit(literal);
          return;
        }
        tok.kind = Tok::Negate;
      }
      break;
    case Tok::Int:
      check_int_range(tok, tok.loc, false);
      tok.int_value = int32_t(uint32_t(tok.int_value));
      break;
    default: break;
  }
  emit(std::move(tok));
}

}  // namespace tirelc
