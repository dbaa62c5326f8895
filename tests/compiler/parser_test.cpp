// The parser and the fixity resolution: snippets and their trees, and the
// errors of malformed ones.
#include <gtest/gtest.h>

#include "support.h"

namespace tirelc {
namespace {

using testing::first_error;
using testing::tree_of;

// Parses short sources and compares the printed tree, or the first error, with the expected text.
// The tables of good snippets go through expect_trees, which also demands that nothing was
// reported; those of malformed ones go through first_error. The trees are those before renaming,
// so names stand unqualified and some forms are still undecided between two meanings. The last
// tests cover recovery after an error, the layout of a message and the limit on nesting.
struct Case {
  const char *src;
  // The printed tree, where `-` after `module` means that the source has no header; in Errors it
  // holds the expected message instead.
  const char *tree;
};

// Takes a pointer range so that tables of different lengths share one loop. A mismatch does not
// stop it, so one run shows the failures of the whole table.
void expect_trees(const Case *begin, const Case *end) {
  for (const Case *c = begin; c != end; ++c) {
    std::string errors;
    EXPECT_EQ(tree_of(c->src, &errors), c->tree) << c->src;
    // A matching tree is not enough: the parser drops a broken declaration and goes on, so a tree
    // can come back together with errors.
    EXPECT_EQ(errors, "") << c->src;
  }
}

// A definition without arguments prints as a function with an empty argument list, `(fun x (()
// 1))`. Arrows nest to the right, fields that share a type are split into one entry each, and a
// context of one class may stand without parentheses.
TEST(Parser, Declarations) {
  const Case cases[] = {
      {"module Queens where\nimport StdList\nimport StdString (toInt, (+++))\nx = 1",
       "(module Queens (import StdList) (import StdString (toInt +++)) (fun x (() 1)))"},
      {"infixl 6 +, -\ninfixr 5 +++\ninfix 4 `elem`\ninfixl 7 mod",
       "(module - (infixl 6 + -) (infixr 5 +++) (infix 4 elem) (infixl 7 mod))"},
      {"data Tree = Leaf | Node !Tree !Int !Tree",
       "(module - (data Tree (Leaf) (Node !Tree !Int !Tree)))"},
      {"data Pair a b = Pair a b\ndata T a = T [a] (Pair a Int) {#Int} {!a} {a} *File",
       "(module - (data Pair a b (Pair a b)) (data T a (T [a] (Pair a Int) {#Int} {!a} {a} *File)))"},
      {"data Point = Point { px :: !Int, py :: !Int }\ndata R a = R { f, g :: a }",
       "(module - (record Point (Point (px !Int) (py !Int))) (record R a (R (f a) (g a))))"},
      {"type Picture = Int\nabstract World",
       "(module - (type Picture Int) (abstract World))"},
      {"class (==) a :: a -> a -> Bool\nclass zero a :: a",
       "(module - (class == a (-> a (-> a Bool))) (class zero a a))"},
      {"nfib :: !Int -> Int\nsum :: ((+) a, zero a) => [a] -> a\nf, g :: (a, b) -> *{#Int}",
       "(module - (sig nfib (-> !Int Int)) (sig sum (context (+ a) (zero a)) (-> [a] a)) "
       "(sig f g (-> (tuple a b) *{#Int})))"},
      {"(+++) :: String -> String -> String\nelem :: (==) a => a -> [a] -> Bool",
       "(module - (sig +++ (-> String (-> String String))) (sig elem (context (== a)) (-> a (-> [a] Bool))))"},
      {"instance (==) Color where\n  Red == Red = True\n  _ == _ = False",
       "(module - (instance == Color (fun == ((Red Red) True) ((_ _) False))))"},
      {"instance (==) a => (==) [a] where\n  (==) xs ys = eq xs ys",
       "(module - (instance == [a] (context (== a)) (fun == ((xs ys) (eq xs ys)))))"},
  };
  expect_trees(std::begin(cases), std::end(cases));
}

// Neighbouring equations of one name become a single `fun`. A tuple or `:` pattern on the left
// gives a `bind`, but `Just y = m` is still read as a function named Just; renaming, which knows
// the constructors, turns it into a binding. A `where` belongs to the whole equation, beside its
// guards, and so covers all of them.
TEST(Parser, Equations) {
  const Case cases[] = {
      {"nfib n\n  | n < 2     = 1\n  | otherwise = nfib (n - 1) + nfib (n - 2) + 1",
       "(module - (fun nfib ((n) (| (< n 2) 1) (| otherwise (+ (+ (nfib (- n 1)) (nfib (- n 2))) 1)))))"},
      {"f !x (Cons a b) [] = a\nf _ y [z] = z",
       "(module - (fun f ((!x (Cons a b) []) a) ((_ y [z]) z)))"},
      {"x ++ y = cat x y\n(x : xs) +++ ys = ys",
       "(module - (fun ++ ((x y) (cat x y))) (fun +++ (((: x xs) ys) ys)))"},
      {"(a, b) = pair\nx : xs = list\nJust y = m",
       "(module - (bind (tuple a b) pair) (bind (: x xs) list) (fun Just ((y) m)))"},
      {"f p@(Point { px = 0 }) 'c' \"s\" (-1) 2.5 = p",
       "(module - (fun f ((p@(record Point (px 0)) 'c' \"s\" -1 2.5) p)))"},
      {"f x = y + z\n  where\n    y = x\n    z = 2",
       "(module - (fun f ((x) (+ y z) (where (fun y (() x)) (fun z (() 2))))))"},
      {"f x | x == 0 = a\n    | x < 0 = b\n  where a = 1\n        b = 2",
       "(module - (fun f ((x) (| (== x 0) a) (| (< x 0) b) (where (fun a (() 1)) (fun b (() 2))))))"},
  };
  expect_trees(std::begin(cases), std::end(cases));
}

// Selection binds tighter than application, so `f a b.f` passes f two arguments, a and `b.f`.
// Braces after a name are an `update` when they hold fields, even for a constructor such as Point,
// which renaming later makes a `build`; otherwise they are an array. A minus in parentheses never
// makes a right section: `(- 1)` is the literal -1 and `(- y)` a negation, while `(+ 1)` is a
// section.
TEST(Parser, Expressions) {
  const Case cases[] = {
      {"x = f a b.f c.[i] (g d).h", "(module - (fun x (() (f a (. b f) (.[] c i) (. (g d) h)))))"},
      {"x = abs p.px", "(module - (fun x (() (abs (. p px)))))"},
      {"x = r { px = 1, py = 2 }\ny = Point { px = 1 }\nz = f {1, 2} {}",
       "(module - (fun x (() (update r (px 1) (py 2)))) (fun y (() (update Point (px 1)))) (fun z (() (f {1 2} {}))))"},
      {"x = \\a (b, c) -> a\ny = \\ !z -> z", "(module - (fun x (() (\\ (a (tuple b c)) a))) (fun y (() (\\ (!z) z))))"},
      {"x = let y = 1 in y", "(module - (fun x (() (let ((fun y (() 1))) y))))"},
      {"x = if a then b else c", "(module - (fun x (() (if a b c))))"},
      {"x = (case e of p -> a)", "(module - (fun x (() (case e (p -> a)))))"},
      {"x = case e of\n  Just y | y > 0 -> y\n         | otherwise -> 0\n  Nothing -> 1",
       "(module - (fun x (() (case e ((Just y) -> (| (> y 0) y) (| otherwise 0)) (Nothing -> 1)))))"},
      {"x = ((+ 1), (1 +), (`rem` 2), (+), (-), (- 1), (- y), (a `f`))",
       "(module - (fun x (() (tuple (section + 1) (section 1 +) (section rem 2) (+) (-) -1 (~ y) (section a f)))))"},
      {"x = [[], [1, 2], [1 ..], [1 .. n], [1, 3 .. n], [1, 3 ..]]",
       "(module - (fun x (() [[] [1 2] [1 ..] [1 .. n] [1, 3 .. n] [1, 3 ..]])))"},
      {"x = [(a, b) | a <- as, (Just b) <- bs, a > b, let c = a]",
       "(module - (fun x (() [(tuple a b) | (<- a as) (<- (Just b) bs) (> a b) (let (fun c (() a)))])))"},
      {"x = 'c' : \"str\" ++ s", "(module - (fun x (() (: 'c' (++ \"str\" s)))))"},
      {"x = -f y", "(module - (fun x (() (~ (f y)))))"},
      {"x = a!i", "(module - (fun x (() (! a i))))"},
  };
  expect_trees(std::begin(cases), std::end(cases));
}

// Precedence is settled first, then associativity: in `a + b * c - d` the product groups first,
// then `+` and `-`, equal in rank, group from the left. An operator without a declaration, like
// `<+>`, also groups from the left, and `infixr 5 <+>` in the same source turns that round.
TEST(Parser, Fixities) {
  const Case cases[] = {
      {"x = a + b * c - d", "(module - (fun x (() (- (+ a (* b c)) d))))"},
      {"x = a : b : c ++ d", "(module - (fun x (() (: a (: b (++ c d))))))"},
      {"x = f . g . h $ a $ b", "(module - (fun x (() ($ (. f (. g h)) ($ a b)))))"},
      {"x = a == b && c < d || e", "(module - (fun x (() (|| (&& (== a b) (< c d)) e))))"},
      {"x = a `rem` b + c", "(module - (fun x (() (+ (rem a b) c))))"},
      {"x = a ^ b ^ c", "(module - (fun x (() (^ a (^ b c)))))"},
      {"x = a <+> b <+> c", "(module - (fun x (() (<+> (<+> a b) c))))"},
      {"infixr 5 <+>\nx = a <+> b <+> c", "(module - (infixr 5 <+>) (fun x (() (<+> a (<+> b c)))))"},
      {"infix 4 `op`\nx = a `op` b && c", "(module - (infix 4 op) (fun x (() (&& (op a b) c))))"},
  };
  expect_trees(std::begin(cases), std::end(cases));
}

// Operators of equal precedence need the same direction to chain, so two `infix 4`, or `infixl 6`
// beside `infixr 6`, are refused at the second operator. Repeating a definition is refused here
// only for neighbours, which would otherwise be joined into one function; a repeat further down is
// found by renaming.
TEST(Parser, Errors) {
  const Case cases[] = {
      {"x = (1 +", "t.tl:1:9: error: parse error: unexpected end of input, expected an expression"},
      {"x = if a then b", "t.tl:1:16: error: parse error: unexpected end of a block, expected `else`"},
      {"f x = \nx", "t.tl:2:1: error: parse error: unexpected new line of a block, expected an expression"},
      {"x = a == b == c", "t.tl:1:12: error: cannot mix `==` (infix 4) and `==` (infix 4) without parentheses"},
      {"infixr 6 +++\nx = a + b +++ c",
       "t.tl:2:11: error: cannot mix `+` (infixl 6) and `+++` (infixr 6) without parentheses"},
      {"infixl 10 +++", "t.tl:1:8: error: precedence 10 out of range: it is 0 to 9"},
      {"f = 1\nf = 2", "t.tl:2:1: error: `f` is defined more than once"},
      {"f x = 1\nf x y = 2", "t.tl:2:1: error: this equation of `f` has 2 arguments, the first has 1"},
      {"f = let x = 1\n  in x\ng = where", "t.tl:3:5: error: parse error: unexpected `where`, expected an expression"},
      {"data T = A | B\n  where", "t.tl:2:3: error: parse error: unexpected `where`, expected a new declaration"},
      {"f x = x\n  data T = A", "t.tl:2:3: error: parse error: unexpected `data`, expected a new declaration"},
      {"g = let data T = A in 1", "t.tl:1:9: error: `data` declarations are allowed only at the top level"},
      {"x = (1, 2", "t.tl:1:10: error: parse error: unexpected end of input, expected `)` or `,`"},
      {"x = [1, 2)", "t.tl:1:10: error: parse error: unexpected `)`, expected `]` or `,`"},
      {"x = }", "t.tl:1:5: error: parse error: unexpected `}`, expected an expression"},
      {"x :: Int ->", "t.tl:1:12: error: parse error: unexpected end of a block, expected a type"},
      {"module M where\nimport", "t.tl:2:7: error: parse error: unexpected end of a block, expected a module name"},
      {"f x y z = 1\n  where w = (a,\n  b)", "t.tl:3:3: error: parse error: unexpected end of a block, expected an expression"},
      {"-> = 1", "t.tl:1:1: error: parse error: unexpected `->`, expected a declaration"},
  };
  // The whole first message is compared, position included, so a change of wording or column shows
  // here.
  for (const Case &c : cases) EXPECT_EQ(first_error(c.src), c.tree) << c.src;
}

// All errors of a run: one per broken declaration, and the parse goes on.
TEST(Parser, ReportsEveryBrokenDeclaration) {
  std::string errors;
  std::string tree = tree_of("f = (1\ng = 2\nh = ]\nk = 3\n", &errors);
  EXPECT_EQ(tree, "(module - (fun g (() 2)) (fun k (() 3)))");
  EXPECT_NE(errors.find("t.tl:2:1: error"), std::string::npos) << errors;
  EXPECT_NE(errors.find("t.tl:3:5: error"), std::string::npos) << errors;
}

// The message shows the line and a caret under the column, tabs kept.
TEST(Parser, ErrorShowsLineAndCaret) {
  std::string errors;
  tree_of("x =\t(1 +\n", &errors);
  EXPECT_EQ(errors, "t.tl:2:1: error: parse error: unexpected end of input, expected an expression\n\n^\n");
  // The same string is passed again and must then hold the new message alone, so tree_of has to
  // replace its content, not add to it.
  tree_of("x =\ty ) z\n", &errors);
  // The column counts the tab as reaching the next stop: y is at 9 and `)` at 11. The caret line
  // repeats the tab itself, so the caret lines up whatever width the reader's terminal gives it.
  EXPECT_EQ(errors, "t.tl:1:11: error: parse error: unexpected `)`, expected a new declaration\nx =\ty ) z\n   \t  ^\n");
}

// Deeply nested or long input is reported or parsed, never a crash.
TEST(Parser, DeepInput) {
  // Builds `x = ` and a 1 inside n pairs of parentheses, so the k-th opening one is at column 4 +
  // k.
  auto nested = [](int n) { return "x = " + std::string(n, '(') + "1" + std::string(n, ')'); };
  EXPECT_EQ(first_error(nested(300)), "");
  // Column 1004 is the 1000th parenthesis, 4 + 1000: the parser gives up there and does not
  // descend through the other 4000.
  EXPECT_EQ(first_error(nested(5000)), "t.tl:1:1004: error: nested too deeply: more than 1000 levels");
  std::string chain = "x = 1";
  for (int i = 0; i < 5000; ++i) chain += " + 1";
  // A long chain is not nesting and must not meet the limit, although `+` groups from the left and
  // the tree becomes 5000 levels deep.
  EXPECT_EQ(first_error(chain), "");
}

}  // namespace
}  // namespace tirelc
