// Type inference: the types of top-level functions, class contexts in
// their canonical order, instance resolution to export names, and the
// type errors with the expected and the found type.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "support.h"

namespace tirelc {
namespace {

using testing::Outcome;
using testing::run_tirelc;
using testing::SourceTree;

// Runs tirelc with one option on module M (given as its body); the paths
// in its messages are made relative to the module's directory.
Outcome on_module(const std::string &option, const std::string &body) {
  // The tree has to outlive the run, since its root is still needed afterwards to shorten the
  // paths in the messages.
  SourceTree tree;
  std::string path = tree.write("M.tl", "module M where\n" + body);
  Outcome r = run_tirelc({option, path});
  for (size_t at; (at = r.err.find(tree.root() + "/")) != std::string::npos;) r.err.erase(at, tree.root().size() + 1);
  return r;
}

// The result is a whole `name :: type` line in TypesOfFunctions, and the first line of the
// messages in Errors.
struct Case {
  const char *body;
  const char *result;
};

TEST(Infer, TypesOfFunctions) {
  // The order of a context does not follow the order of use. In `(y < y, x < x)` the second
  // argument is compared first, yet the context lists `a` before `b`; in `x == y && x < y` the
  // result has (<) before (==) on the same variable.
  const Case cases[] = {
      {"f x = x", "f :: a -> a"},
      {"f x y = x", "f :: a -> b -> a"},
      {"f g x = g (g x)", "f :: (a -> a) -> a -> a"},
      {"f x = x + 1", "f :: Int -> Int"},
      {"f x y = x + y", "f :: ((+) a) => a -> a -> a"},
      {"f x y = x == y && x < y", "f :: ((<) a, (==) a) => a -> a -> Bool"},
      {"f x y = zero + x < y", "f :: ((+) a, (<) a, zero a) => a -> a -> Bool"},
      {"f x y = (x < x, y == y)", "f :: ((<) a, (==) b) => a -> b -> (Bool, Bool)"},
      {"f x y = (y < y, x < x)", "f :: ((<) a, (<) b) => a -> b -> (Bool, Bool)"},
      {"f [] = 0\nf (x : xs) = 1 + f xs", "f :: [a] -> Int"},
      {"f xs = [(x, y) | x <- xs, y <- ['a' .. 'z'], x > 0]", "f :: [Int] -> [(Int, Char)]"},
      {"f n = let g x = (x, n) in (g 1, g True)", "f :: a -> ((Int, a), (Bool, a))"},
      {"f x = toString x +++ \"!\"", "f :: (toString a) => a -> String"},
      {"f x = case x of\n  Just y -> y\n  Nothing -> 0.5", "f :: Maybe Real -> Real"},
      {"data T a = L | N (T a) a (T a)\nf L = 0\nf (N l _ r) = f l + 1 + f r", "f :: T a -> Int"},
      {"data P = P { px :: Int, py :: Int }\nf :: P -> Int\nf p = p.px + p.py", "f :: P -> Int"},
      {"f :: {#Int} -> Int\nf a = a.[0] + size a", "f :: {#Int} -> Int"},
      {"f = map (+ 1)", "f :: [Int] -> [Int]"},
      {"f xs = sort xs ++ reverse xs", "f :: ((<) a) => [a] -> [a]"},
      {"f = foldl (+) 0", "f :: [Int] -> Int"},
  };
  for (const Case &c : cases) {
    Outcome r = on_module("--dump-types", c.body);
    EXPECT_EQ(r.err, "") << c.body;
    std::string want = c.result;
    // The name to look for is the text before the first space, so `f :: a -> a` gives `f`. An
    // expected result must therefore begin with the function's name and a space.
    std::string name = want.substr(0, want.find(' '));
    std::string line;
    std::istringstream lines(r.out);
    std::string found;
    // Comparing the name together with a space keeps `f` from matching a longer name that starts
    // with it. If several lines match, the last one counts; if none does, `found` stays empty and
    // the expectation fails.
    while (std::getline(lines, line))
      if (line.compare(0, name.size() + 1, name + " ") == 0) found = line;
    EXPECT_EQ(found, want) << c.body;
  }
}

// A binding without arguments is not generalised over a class, and
// nothing defaults: a class on a type that nothing fixes is an error.
TEST(Infer, NoDefaultingNoGeneralisationOverClasses) {
  // The use in `f` settles the type: `z + 1` makes `z` an Int, and the dump shows that type
  // instead of one with a class context.
  Outcome r = on_module("--dump-types", "z = zero\nf = z + 1");
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("z :: Int"), std::string::npos) << r.out;
  // Here `main` does not use `z`, so its type stays open and the error points to `zero` in column
  // 5.
  r = on_module("--check", "z = zero\nmain = 1");
  EXPECT_EQ(r.first_line(), "M.tl:2:5: error: ambiguous type: nothing fixes the type `a` at which zero is used here (add a signature)");
  // The result of `fromInt` is only passed to `toString`, so the type between the two calls is
  // never fixed.
  r = on_module("--check", "f = toString (fromInt 1)");
  EXPECT_EQ(r.first_line(), "M.tl:2:5: error: ambiguous type: nothing fixes the type `a` at which toString is used here (add a signature)");
}

TEST(Infer, InstancesResolveToExportNames) {
  // Comparing lists needs two instances, one for the list and one for its elements: `[R] == [G]`
  // accounts for both `== ==+l+<.==>` and `== ==+C`. The names are searched for as substrings, so
  // their order and further entries in the dump are not checked.
  Outcome r = on_module("--dump-instances",
                        "data C = R | G\ninstance (==) C where\n  R == R = True\n  _ == _ = False\n"
                        "f = (1 == 2, 'a' < 'b', [R] == [G], \"s\" +++ \"t\", toString 1.5, [1, 2] < [3], zero + 2.0)");
  EXPECT_EQ(r.err, "");
  for (const char *expected : {"== ==+i", "< <+c", "== ==+l+<.==>", "== ==+C", "+++ ++++#", "toString toString+r",
                               "< <+l+<.<>", "< <+i", "+ ++r", "zero zero+r"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << " in\n" << r.out;
  // The signature is what fixes the array type; without one, `a.[0]` is ambiguous, as a case in
  // Errors shows.
  r = on_module("--dump-instances", "f :: {#Int} -> (Int, Int, String)\nf a = (a.[0] + 1, size a, createArray 3 'x')");
  for (const char *expected : {"select select+#+i", "size size+#+i", "createArray createArray+#+c"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << " in\n" << r.out;
}

TEST(Infer, Errors) {
  const Case cases[] = {
      {"f = 1 + True", "M.tl:2:9: error: type mismatch: expected `Int`, found `Bool`"},
      {"f :: Int -> Bool\nf x = x", "M.tl:3:7: error: type mismatch: expected `Bool`, found `Int`"},
      {"f x = if x then 1 else 'c'", "M.tl:2:24: error: type mismatch: expected `Int`, found `Char`"},
      {"f = [1, 'a']", "M.tl:2:9: error: type mismatch: expected `Int`, found `Char`"},
      {"f = 1 2", "M.tl:2:7: error: type mismatch: `Int` is not a function, but it is applied to an argument"},
      {"f x = x x", "M.tl:2:9: error: type mismatch: expected `a`, found `a -> b`"},
      {"data C = R\nf = R == R", "M.tl:3:7: error: no instance of (==) for `C`"},
      {"f = sin 1", "M.tl:2:9: error: type mismatch: expected `Real`, found `Int`"},
      {"f :: a -> a -> Bool\nf x y = x == y", "M.tl:3:11: error: the context of `f` lacks (==) a, which is used here"},
      {"f :: a -> b\nf x = x", "M.tl:3:7: error: type mismatch: expected `b`, found `a`"},
      {"data P = P { px :: Int }\ndata Q = Q { qx :: Int }\nf :: Q -> Int\nf q = q.px", "M.tl:5:8: error: record `Q` has no field `px`"},
      {"data P = P { px :: Int }\nf p = p.px", "M.tl:3:8: error: the type of the record whose field `px` is used is not known here (add a signature)"},
      {"f :: {#Bool} -> Bool\nf a = a.[0]", "M.tl:3:8: error: no instance of `select` for `{#Bool}`"},
      {"f a = a.[0]", "M.tl:2:8: error: ambiguous type: nothing fixes the type `a -> Int -> b` at which select is used here (add a signature)"},
      {"f = ['a' .. 'z'] ++ [1.5 .. 2.5]", "M.tl:2:21: error: a range is of Int or Char, not of `Real`"},
      {"f (x, y) = x\ng = f (1, 2, 3)", "M.tl:3:7: error: type mismatch: expected `(a, b)`, found `(Int, Int, Int)`"},
  };
  // Only the first message is compared, so a case does not notice further errors that follow it.
  for (const Case &c : cases) EXPECT_EQ(on_module("--check", c.body).first_line(), c.result) << c.body;
}

// Basics.tl's functions, their signatures taken away, get back the types
// their signatures give.
TEST(Infer, LibrarySignaturesAreTheInferredTypes) {
  std::ifstream in(std::string(TIRELC_LIBRARY_DIR) + "/Basics.tl");
  std::stringstream text;
  text << in.rdbuf();
  // Matches one name or several separated by commas, each with or without parentheses, as in `(+),
  // (-) :: ...`. The line must start with a character other than a space, so indented signatures
  // stay in the text.
  std::regex signature(R"(^\(?[^ ]+\)?(, \(?[^ ]+\)?)* :: .*$)");
  std::string without, line;
  int signatures = 0;
  std::istringstream lines(text.str());
  while (std::getline(lines, line)) {
    if (std::regex_match(line, signature)) ++signatures;
    else without += line + "\n";
  }
  // Guards against a comparison that proves nothing: if the library cannot be opened or the
  // pattern stops matching, the count is too low and the test ends here, before two nearly equal
  // texts are compared.
  ASSERT_GE(signatures, 15);
  SourceTree tree;
  // Separate directories let both copies keep the file name Basics.tl.
  std::string with_path = tree.write("with/Basics.tl", text.str());
  std::string without_path = tree.write("without/Basics.tl", without);
  // Both runs get the same options, so the removed signatures are the only difference in their
  // input.
  Outcome declared = run_tirelc({"--dump-types", "--no-implicit-imports", with_path});
  Outcome inferred = run_tirelc({"--dump-types", "--no-implicit-imports", without_path});
  EXPECT_EQ(declared.err, "");
  EXPECT_EQ(inferred.err, "");
  // Two empty dumps would also be equal, so a minimum number of lines is required first.
  EXPECT_GE(std::count(declared.out.begin(), declared.out.end(), '\n'), 20);
  // The whole output is compared as text, so the names of type variables and the order of contexts
  // must agree as well as the types.
  EXPECT_EQ(inferred.out, declared.out);
}

}  // namespace
}  // namespace tirelc
