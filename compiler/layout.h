// The layout rule: implicit blocks after `where`, `let`, `of` and at the
// top of a module, as braces and semicolons that the parser reads like
// written ones; and the minus rule, which needs to know where an
// expression begins, so it runs on the tokens as the layout makes them.
#pragma once

#include <deque>
#include <vector>

#include "compiler/source.h"
#include "compiler/token.h"

namespace tirelc {

class LayoutStream {
 public:
  LayoutStream(std::vector<Token> raw, Diagnostics &diags);

  const Token &peek();
  Token next();

  // The rule that an implicit block closes where the next token cannot
  // continue it: the parser calls this when the innermost block is
  // implicit and the next token does not fit; true when one was closed.
  bool close_implicit_block();
  bool in_implicit_block() const { return !contexts_.empty() && contexts_.back() > 0; }

  // After an error in a top-level declaration: skip to the next line that
  // starts at the top-level indentation, and go on from there.
  void recover_to_top_level();

  // The whole state, so that the parser can try a form and go back.
  struct State {
    size_t pos;
    std::vector<int> contexts;
    std::deque<Token> pending;
    Tok previous;
    bool block_expected;
    bool line_rule_done;
    bool started;
  };
  State save() const;
  void restore(State s);

 private:
  void fill();
  void emit(Token t);
  Token virtual_token(Tok kind, Loc loc) const;
  void close_to(int marker, const Token &closer);
  bool begins_expression() const;
  void check_int_range(const Token &t, Loc loc, bool negated);
  int enclosing_indentation() const;

  std::vector<Token> raw_;
  Diagnostics &diags_;
  size_t pos_ = 0;
  // Indentations of the open blocks, innermost last: n > 0 an implicit
  // block at column n, 0 a written brace, -1 an open parenthesis or
  // bracket (inside which line starts make no semicolons).
  std::vector<int> contexts_;
  std::deque<Token> pending_;
  Tok previous_ = Tok::Semicolon;
  bool block_expected_ = false;
  bool line_rule_done_ = false;  // the current raw token's line start was handled
  bool started_ = false;
  int top_indentation_ = 0;
  size_t last_recovery_ = size_t(-1);  // the column of the module's implicit top-level block
};

}  // namespace tirelc
