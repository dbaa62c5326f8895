// Modules, imports, the search path and renaming: what names stand for,
// and the errors of names that are unknown, ambiguous or misused.
#include <gtest/gtest.h>

#include "support.h"

namespace tirelc {
namespace {

using testing::Outcome;
using testing::run_tirelc;
using testing::SourceTree;

// The tree of module M (given as its body) after renaming.
std::string renamed(const std::string &body, std::string *errors = nullptr) {
  SourceTree tree;
  std::string path = tree.write("M.tl", "module M where\n" + body);
  Outcome r = run_tirelc({"--dump-ast", path});
  if (errors) {
    *errors = r.err;
    for (size_t at; (at = errors->find(tree.root() + "/")) != std::string::npos;)
      errors->erase(at, tree.root().size() + 1);
  }
  return r.out.empty() ? "" : r.out.substr(0, r.out.size() - 1);
}

struct Case {
  const char *body;
  const char *result;
};

// Names resolve to locals, own top-level names, imported functions and
// constructors; own names shadow imported ones.
TEST(Rename, ResolvesNames) {
  const Case cases[] = {
      {"f x = x + gcd x 1", "(module M (fun f ((x) (Classes.+ x (StdInt.gcd x 1)))))"},
      {"data T = A | B Int\nf A = B 1\nf (B n) = A",
       "(module M (data T (A) (B _system.Int)) (fun f ((M.A) (M.B 1)) (((M.B n)) M.A)))"},
      {"f x = case x of\n  Just y -> y\n  Nothing -> 0", "(module M (fun f ((x) (case x ((Basics.Just y) -> y) (Basics.Nothing -> 0)))))"},
      {"gcd a b = a\nf = gcd 1 2", "(module M (fun gcd ((a b) a)) (fun f (() (M.gcd 1 2))))"},
      {"f map = map 1", "(module M (fun f ((map) (map 1))))"},
      {"f xs = [y | x <- xs, let y = x]", "(module M (fun f ((xs) [y | (<- x xs) (let (fun y (() x)))])))"},
      {"f = let g x = h x\n        h y = g y in g", "(module M (fun f (() (let ((fun g ((x) (h x))) (fun h ((y) (g y)))) g))))"},
      {"Just y = Just 1", "(module M (bind (Basics.Just y) (Basics.Just 1)))"},
      {"data P = P { px :: Int }\nf = P { px = 1 }\ng :: P -> P\ng p = p { px = 2 }",
       "(module M (record P (P (px _system.Int))) (fun f (() (build M.P (px 1)))) (sig g (-> M.P M.P)) "
       "(fun g ((p) (update p (px 2)))))"},
      {"f :: [a] -> Maybe a\nf _ = Nothing", "(module M (sig f (-> [a] (Basics.Maybe a))) (fun f ((_) Basics.Nothing)))"},
      {"f x = x : [True]", "(module M (fun f ((x) (_system.: x [_system.True]))))"},
  };
  for (const Case &c : cases) {
    std::string errors;
    EXPECT_EQ(renamed(c.body, &errors), c.result) << c.body;
    EXPECT_EQ(errors, "") << c.body;
  }
}

TEST(Rename, Errors) {
  const Case cases[] = {
      {"f = g 1", "M.tl:2:5: error: unknown name `g`"},
      {"f = x where y = 1", "M.tl:2:5: error: unknown name `x`"},
      {"f (g x) = 1", "M.tl:2:4: error: `g` is not a constructor, so it cannot take arguments in a pattern"},
      {"f (Just x y) = 1", "M.tl:2:4: error: constructor `Just` takes 1 argument, given 2"},
      {"f x x = 1", "M.tl:2:5: error: `x` is bound twice here"},
      {"f :: Int\ng = 1", "M.tl:2:1: error: signature of `f` without a definition"},
      {"f = 1\ng = 2\nf = 3", "M.tl:4:1: error: `f` is declared twice: first at line 2"},
      {"data P = Q { px :: Int }", "M.tl:2:10: error: the constructor of record `P` must be named `P`, not `Q`"},
      {"data P = P { px :: Int }\nf = P { px = 1, py = 2 }", "M.tl:3:17: error: record `P` has no field `py`"},
      {"data P = P { px, py :: Int }\nf = P { px = 1 }", "M.tl:3:5: error: record `P` built without its field `py`"},
      {"f p = p.nofield", "M.tl:2:8: error: no record in scope has a field `nofield`"},
      {"data T a = T b", "M.tl:2:14: error: type variable `b` is not a parameter of the declaration"},
      {"f :: (nosuch a) => a -> a\nf x = x", "M.tl:2:7: error: unknown class `nosuch`"},
      {"instance (==) Int where\n  x < y = True", "M.tl:3:5: error: an instance of `==` defines its member `==` only, not `<`"},
      {"import StdString (nosuch)", "M.tl:2:1: error: module `StdString` does not export `nosuch`"},
      {"import NoSuchModule", "M.tl:2:1: error: cannot find module `NoSuchModule`"},
  };
  for (const Case &c : cases) {
    std::string errors;
    renamed(c.body, &errors);
    std::string first = errors.substr(0, errors.find('\n'));
    EXPECT_EQ(first.substr(0, std::string(c.result).size()), c.result) << c.body << "\n" << errors;
  }
}

// A name that two imports give is an error where it is used, naming both
// modules; a class member is one name whatever module gives it.
TEST(Modules, Ambiguity) {
  SourceTree tree;
  tree.write("A.tl", "module A where\nshared = 1\nonlyA = 2\n");
  tree.write("B.tl", "module B where\nshared = 3\n");
  std::string main = tree.write("Main.tl", "module Main where\nimport A\nimport B\nmain = onlyA + shared + toInt \"1\"\n");
  Outcome r = run_tirelc({"--check", main});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.first_line(), main + ":4:16: error: ambiguous name `shared`: it is exported by `A` and by `B`");
  // an import list leaves the other module's name out
  std::string listed = tree.write("Listed.tl", "module Listed where\nimport A (onlyA)\nimport B\nmain = onlyA + shared\n");
  EXPECT_EQ(run_tirelc({"--check", listed}).err, "");
}

// Imported modules are looked for beside the file, then in each -I
// directory in order, then in the library; an import cycle is an error.
TEST(Modules, SearchPath) {
  SourceTree tree;
  tree.write("one/Dep.tl", "module Dep where\nwhich = 1\n");
  tree.write("two/Dep.tl", "module Dep where\nwhich = True\n");
  tree.write("two/Other.tl", "module Other where\nother = 2\n");
  std::string main = tree.write("src/Main.tl", "module Main where\nimport Dep\nimport Other\nmain = which + other\n");
  EXPECT_EQ(run_tirelc({"--check", "-I", tree.root() + "/one", "-I", tree.root() + "/two", main}).err, "");
  // beside the file comes first
  tree.write("src/Other.tl", "module Other where\nnotOther = 2\n");
  Outcome r = run_tirelc({"--check", "-I", tree.root() + "/one", "-I", tree.root() + "/two", main});
  EXPECT_EQ(r.first_line(), main + ":4:16: error: unknown name `other`");

  tree.write("src/Cycle.tl", "module Cycle where\nimport Back\nx = 1\n");
  tree.write("src/Back.tl", "module Back where\nimport Cycle\ny = 1\n");
  r = run_tirelc({"--check", tree.root() + "/src/Cycle.tl"});
  EXPECT_EQ(r.first_line(), tree.root() + "/src/Back.tl:2:1: error: module `Cycle` imports itself through its imports");

  // without the implicit imports the library's names are unknown; Classes stays
  std::string bare = tree.write("Bare.tl", "module Bare where\nf x = x + gcd x 1\n");
  r = run_tirelc({"--check", "--no-implicit-imports", bare});
  EXPECT_EQ(r.first_line(), bare + ":2:11: error: unknown name `gcd`");
}

}  // namespace
}  // namespace tirelc
