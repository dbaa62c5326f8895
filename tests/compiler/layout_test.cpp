// The layout rule and the minus rule, on the token stream the parser reads.
#include <gtest/gtest.h>

#include "support.h"

namespace tirelc {
namespace {

using testing::tokens_of;

struct Case {
  const char *src;
  const char *tokens;
};

TEST(Layout, Blocks) {
  const Case cases[] = {
      // the top of a module without a header, and with one
      {"f = 1\ng = 2", "v{ f = 1 v; g = 2 v}"},
      {"module M where\nf = 1\ng = 2", "module M where v{ f = 1 v; g = 2 v}"},
      // a continuation line, a where block, and its end at a new top-level line
      {"f x = y\n  where\n    y = x\n    z = 1\ng = 2",
       "v{ f x = y where v{ y = x v; z = 1 v} v; g = 2 v}"},
      // case alternatives, closed by a less indented line
      {"f x = case x of\n  1 -> a\n  _ -> b\ng = 1",
       "v{ f x = case x of v{ 1 -> a v; _ -> b v} v; g = 1 v}"},
      // written braces switch the rule off inside them
      {"f = let { a = 1; b = 2 } in a", "v{ f = let { a = 1 ; b = 2 } in a v}"},
      // a block that would not be deeper than the enclosing one is empty
      {"f = x\n  where\ng = 1", "v{ f = x where v{ v} v; g = 1 v}"},
      // brackets close the implicit blocks opened inside them
      {"f = (case x of p -> a)", "v{ f = ( case x of v{ p -> a v} ) v}"},
      {"f = [y | let y = 1]", "v{ f = [ y | let v{ y = 1 v} ] v}"},
      // an array literal over several lines is not cut by the layout
      {"f = {1,\n2}", "v{ f = { 1 , 2 } v}"},
      // the end of input closes every implicit block
      {"f = let\n      a = 1", "v{ f = let v{ a = 1 v} v}"},
  };
  for (const Case &c : cases) EXPECT_EQ(tokens_of(c.src, true), c.tokens) << c.src;
}

// A minus where an expression begins is negation (a negative literal
// before a number); anywhere else it is the operator.
TEST(Layout, MinusRule) {
  const Case cases[] = {
      {"x = [-3, 0, 7]", "v{ x = [ -3 , 0 , 7 ] v}"},
      {"x = f (-1)", "v{ x = f ( -1 ) v}"},
      {"x = f -1", "v{ x = f - 1 v}"},
      {"x = (- 1)", "v{ x = ( -1 ) v}"},
      {"x = [-5 .. -1]", "v{ x = [ -5 .. -1 ] v}"},
      {"x = -y", "v{ x = neg y v}"},
      {"x = a - -y", "v{ x = a - neg y v}"},
      {"x = a * -2.5", "v{ x = a * r-2.5 v}"},
      {"x = case y of\n  -1 -> a", "v{ x = case y of v{ -1 -> a v} v}"},
      {"x = if a then -1 else -b", "v{ x = if a then -1 else neg b v}"},
      {"x = (-)", "v{ x = ( neg ) v}"},
      {"x = -2147483648", "v{ x = -2147483648 v}"},
      {"x = 0xFFFFFFFF", "v{ x = -1 v}"},
  };
  for (const Case &c : cases) EXPECT_EQ(tokens_of(c.src, true), c.tokens) << c.src;
}

TEST(Layout, IntegerRange) {
  const Case cases[] = {
      {"x = 2147483648", "t.tl:1:5: error: integer literal 2147483648 out of range for Int"},
      {"x = -2147483649", "t.tl:1:5: error: integer literal -2147483649 out of range for Int"},
      {"x = 0x100000000", "t.tl:1:5: error: integer literal 0x100000000 out of range for Int"},
      {"x = 99999999999999999999999", "t.tl:1:5: error: integer literal 99999999999999999999999 out of range for Int"},
      {"x = 2147483647", ""},
  };
  for (const Case &c : cases) {
    std::string errors;
    tokens_of(c.src, true, &errors);
    EXPECT_EQ(errors.substr(0, errors.find('\n')), c.tokens) << c.src;
  }
}

}  // namespace
}  // namespace tirelc
