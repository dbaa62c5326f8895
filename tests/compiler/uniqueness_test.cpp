// The uniqueness rules: a unique value used once along every path, and a
// unique argument where a `*` type is expected.
#include <gtest/gtest.h>

#include "support.h"

namespace tirelc {
namespace {

using testing::Outcome;
using testing::run_tirelc;
using testing::SourceTree;

Outcome check(const std::string &body) {
  SourceTree tree;
  std::string path = tree.write("M.tl", "module M where\n" + body);
  Outcome r = run_tirelc({"--check", path});
  for (size_t at; (at = r.err.find(tree.root() + "/")) != std::string::npos;) r.err.erase(at, tree.root().size() + 1);
  return r;
}

TEST(Uniqueness, Rules) {
  struct Case {
    const char *body;
    const char *first_error;  // "" when the program is correct
  };
  const Case cases[] = {
      // one use along each path
      {"fill :: *{#Int} -> *{#Int}\nfill a = update (update a 0 1) 1 2", ""},
      {"pick :: Bool -> *{#Int} -> *{#Int}\npick c a = if c then update a 0 1 else update a 1 2", ""},
      {"pick :: Int -> *{#Int} -> *{#Int}\npick n a = case n of\n  0 -> update a 0 1\n  _ -> a", ""},
      {"made :: Int -> *{#Int}\nmade n = let b = createArray n 0 in update b 0 1", ""},
      // an array literal is a new array; a string literal's characters are shared
      {"bump :: *{#Int} -> *{#Int}\nbump a = update a 0 1\nlit :: Int -> *{#Int}\nlit n = bump {1, 2, n}", ""},
      {"str :: *String\nstr = update \"ab\" 0 'c'", "M.tl:3:14: error: argument 1 of `update` must be unique, and this value is not unique"},
      // a second use
      {"twice :: *{#Int} -> (*{#Int}, *{#Int})\ntwice a = (update a 0 1, update a 1 2)",
       "M.tl:3:33: error: unique value `a` is used a second time"},
      {"peek :: *{#Int} -> (Int, *{#Int})\npeek a = (a.[0], update a 0 1)", "M.tl:3:25: error: unique value `a` is used a second time"},
      {"after :: Bool -> *{#Int} -> *{#Int}\nafter c a = update (if c then a else update a 0 1) 1 (size a)",
       "M.tl:3:60: error: unique value `a` is used a second time"},
      // an argument that is not unique where one is expected
      {"shared :: {#Int} -> *{#Int}\nshared a = update a 0 1", "M.tl:3:19: error: argument 1 of `update` must be unique, and `a` is not unique"},
      {"kept :: ({#Int}, Int) -> *{#Int}\nkept p = update (fst p) 0 1",
       "M.tl:3:18: error: argument 1 of `update` must be unique, and this value is not unique"},
      // files: a unique file comes back as a component of an entry's tuple result
      {"import _StdFile\nsay :: *File -> Bool\nsay f = let (ok, f2) = errorF (writeFC 'x' f) in ok && closeF f2", ""},
      {"import _StdFile\nmain = closeF (writeFS \"hi\" stdioF)", ""},
      {"import _StdFile\nskip :: *File -> *File\nskip f = case readFC f of\n  (_, _, g) -> writeFC 'x' (writeFC 'y' g)", ""},
      {"import _StdFile\nboth :: *File -> (Bool, Bool)\nboth f = case endF f of\n  (_, g) -> (closeF g, closeF g)",
       "M.tl:5:31: error: unique value `g` is used a second time"},
      {"import _StdFile\nput :: File -> *File\nput f = writeFC 'x' f",
       "M.tl:4:21: error: argument 2 of `writeFC` must be unique, and `f` is not unique"},
      {"import _StdFile\nshut :: *File -> Bool\nshut f = closeF (shareF f)",
       "M.tl:4:18: error: argument 1 of `closeF` must be unique, and this value is not unique"},
  };
  for (const Case &c : cases) {
    Outcome r = check(c.body);
    EXPECT_EQ(r.first_line(), c.first_error) << c.body << "\n" << r.err;
    EXPECT_EQ(r.status, *c.first_error ? 1 : 0) << c.body;
  }
}

// The error shows both uses, each with its line and a caret.
TEST(Uniqueness, ShowsBothUses) {
  Outcome r = check("twice :: *{#Int} -> (*{#Int}, *{#Int})\ntwice a = (update a 0 1,\n           update a 1 2)");
  EXPECT_EQ(r.err,
            "M.tl:4:19: error: unique value `a` is used a second time\n"
            "           update a 1 2)\n"
            "                  ^\n"
            "M.tl:3:19: note: its first use\n"
            "twice a = (update a 0 1,\n"
            "                  ^\n");
}

}  // namespace
}  // namespace tirelc
