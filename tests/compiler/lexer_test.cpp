// The lexer: comments, operators, the strictness mark, the field dot,
// literals and their errors, positions.
#include <gtest/gtest.h>

#include "compiler/lexer.h"
#include "support.h"

namespace tirelc {
namespace {

using testing::tokens_of;

// Runs source snippets through the lexer and compares the result with a written form. The table
// tests call tokens_of with false, which leaves out layout and the minus rule, so no `v{` or `v;`
// appears and a minus stays a token of its own. The flag and position tests call lex directly,
// because they read fields of Token that the written form does not show.
struct Case {
  const char *src;
  // The tokens with single spaces between them, `sel` for a selecting dot and `r` before a real;
  // in Errors it holds the first line of the messages instead.
  const char *tokens;
};

// A run of dashes opens a comment only if no other operator character follows it directly, so
// `--->` and `--|` stay operators. A block comment separates tokens as a space would: `a{-x-}b` is
// two names.
TEST(Lexer, CommentsAndOperators) {
  const Case cases[] = {
      {"a -- comment\nb", "a b"},
      {"a ---- dashes alone\nb", "a b"},
      {"a --- x\nb", "a b"},
      {"a --> b", "a --> b"},
      {"a ---> b", "a ---> b"},
      {"a --| b", "a --| b"},
      {"a {- one {- nested -} still -} b", "a b"},
      {"a{-x-}b", "a b"},
      {"x +++ y", "x +++ y"},
      {"(:=) (%) (+++)", "( := ) ( % ) ( +++ )"},
      {"x `rem` y", "x ` rem ` y"},
      {"= | \\ -> <- :: .. @", "= | \\ -> <- :: .. @"},
      {"== => |> <-- @@", "== => |> <-- @@"},
      {"\\x -> x", "\\ x -> x"},
      {"\\ !x -> x", "\\ ! x -> x"},
      {"f x' y_1 _z StartIO", "f x' y_1 _z StartIO"},
      {"where let of in module import", "where let of in module import"},
      {"{ -1, 2 }", "{ - 1 , 2 }"},
  };
  for (const Case &c : cases) EXPECT_EQ(tokens_of(c.src, false), c.tokens) << c.src;
}

// Integers come out in decimal whatever their base, and characters as their codes, so '\x41' gives
// 65. 4294967295 passes although it does not fit Int: the range is not checked at this stage.
TEST(Lexer, Literals) {
  const Case cases[] = {
      {"0 42 0x1F 0XfF", "0 42 31 255"},
      {"1.5 1e-3 1E5 2.5e10", "r1.5 r0.001 r100000 r2.5e+10"},
      {"[1..5]", "[ 1 .. 5 ]"},
      {"2.x", "2 sel x"},
      {"'a' '\\n' '\\'' '\\x41' '\\0' '\\\\'", "'97' '10' '39' '65' '0' '92'"},
      {"\"a\\tb\\\"c\\x7e\"", "\"a\tb\"c~\""},
      {"\"\"", "\"\""},
      {"4294967295", "4294967295"},
  };
  for (const Case &c : cases) EXPECT_EQ(tokens_of(c.src, false), c.tokens) << c.src;
}

// A `.` glued to an atom and to a name or `[` selects; `!` with space
// before and none after is a mark the parser reads in patterns.
TEST(Lexer, SelectDotAndBangMark) {
  EXPECT_EQ(tokens_of("p.px a.[i] f . g (g x).y r.f.g", false), "p sel px a sel [ i ] f . g ( g x ) sel y r sel f sel g");
  EXPECT_EQ(tokens_of("f.g", false), "f sel g");
  // A space after the dot is enough to make it the operator, even where it touches the name before
  // it.
  EXPECT_EQ(tokens_of("f. g", false), "f . g");

  Diagnostics diags;
  uint32_t file = diags.add_file("t.tl", "f !x (!y) a!b a ! b");
  std::vector<Token> t = lex(diags, file);
  // Thirteen tokens and one for the end of input; the assert keeps the indexing below in bounds.
  ASSERT_EQ(t.size(), 14u);
  EXPECT_TRUE(t[1].bang_mark);   // f !x
  // An opening bracket before the `!` does as well as a space.
  EXPECT_TRUE(t[4].bang_mark);   // (!y)
  EXPECT_FALSE(t[8].bang_mark);  // a!b
  EXPECT_FALSE(t[11].bang_mark); // a ! b
}

TEST(Lexer, Positions) {
  Diagnostics diags;
  // The tab takes x to column 9, the next stop of eight, and y counts as first on its line
  // although the end of a comment stands before it.
  uint32_t file = diags.add_file("t.tl", "ab  cd\n\tx {- c\n -} y\n  \"s\"");
  std::vector<Token> t = lex(diags, file);
  struct Expected { const char *text; uint32_t line, col; bool first; };
  const Expected expected[] = {{"ab", 1, 1, true}, {"cd", 1, 5, false}, {"x", 2, 9, true}, {"y", 3, 5, true}, {"s", 4, 3, true}};
  ASSERT_EQ(t.size(), 6u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(t[i].text, expected[i].text);
    EXPECT_EQ(t[i].loc.line, expected[i].line) << i;
    EXPECT_EQ(t[i].loc.col, expected[i].col) << i;
    EXPECT_EQ(t[i].first_on_line, expected[i].first) << i;
  }
}

// An unclosed literal or comment is reported where it opens, for nested comments at the outermost
// `{-`, but a bad escape at its backslash.
TEST(Lexer, Errors) {
  const Case cases[] = {
      {"x = \"abc\ny", "t.tl:1:5: error: unterminated string literal"},
      {"x = 'a", "t.tl:1:5: error: unterminated character literal"},
      {"x = 'ab'", "t.tl:1:5: error: character literal holds more than one character"},
      {"x = ''", "t.tl:1:5: error: empty character literal"},
      {"x = \"a\\qb\"", "t.tl:1:7: error: unknown escape sequence \\q"},
      {"x = '\\x4'", "t.tl:1:6: error: escape \\x needs two hexadecimal digits"},
      {"x = 1\n{- open {- -}", "t.tl:2:1: error: unterminated comment: `{-` without its `-}`"},
      {"x = 12ab", "t.tl:1:7: error: letter directly after the number literal"},
      {"x = 1e999", "t.tl:1:5: error: real literal 1e999 out of range"},
      {"x = \"\xc3\xa9\"", "t.tl:1:6: error: non-ASCII character in a literal: write it as \\xHH"},
      {"x = a \xc3\xa9", "t.tl:1:7: error: non-ASCII character outside a comment"},
      {"x = a \x01", "t.tl:1:7: error: unexpected character '\\x01'"},
  };
  for (const Case &c : cases) {
    std::string errors;
    tokens_of(c.src, false, &errors);
    // Only the first line counts, since a message goes on with the source line and a caret.
    EXPECT_EQ(errors.substr(0, errors.find('\n')), c.tokens) << c.src;
  }
}

}  // namespace
}  // namespace tirelc
