// The warning for patterns that do not cover every case.
#include <gtest/gtest.h>

#include "support.h"

namespace tirelc {
namespace {

using testing::Outcome;
using testing::run_tirelc;
using testing::SourceTree;

TEST(Coverage, Warnings) {
  struct Case {
    const char *body;
    const char *warning;  // "" when every case is covered
  };
  const Case cases[] = {
      {"data S = A Int | B Int | C\nf (A r) = r\nf (B s) = s", "M.tl:3:1: warning: the patterns of `f` do not cover every case"},
      {"data S = A Int | B Int | C\nf (A r) = r\nf _ = 0", ""},
      {"f [x] = x\nf (x : y : _) = y", "M.tl:2:1: warning: the patterns of `f` do not cover every case"},
      {"f [] = 0\nf (_ : _) = 1", ""},
      {"f x | x > 0 = 1", "M.tl:2:1: warning: the patterns of `f` do not cover every case"},
      {"f x | x > 0 = 1\n    | otherwise = 0", ""},
      {"f b = case b of\n  True -> 1", "M.tl:2:7: warning: the alternatives of this `case` do not cover every case"},
      {"f = \\(Just x) -> x", "M.tl:2:5: warning: the patterns of this lambda do not cover every case"},
      {"f (0, _) = 1\nf (_, True) = 2\nf (_, False) = 3", ""},
      {"f 0 = 1\nf 1 = 2", "M.tl:2:1: warning: the patterns of `f` do not cover every case"},
      {"f x = g x\n  where g (Just y) = y", "M.tl:3:9: warning: the patterns of `g` do not cover every case"},
  };
  for (const Case &c : cases) {
    SourceTree tree;
    std::string path = tree.write("M.tl", "module M where\n" + std::string(c.body));
    Outcome r = run_tirelc({"--check", path});
    // Each pass cuts one occurrence of the directory and its slash, leaving `M.tl:` as the table
    // expects. The search restarts from the beginning and ends once no occurrence is left.
    for (size_t at; (at = r.err.find(tree.root() + "/")) != std::string::npos;) r.err.erase(at, tree.root().size() + 1);
    EXPECT_EQ(r.first_line(), c.warning) << c.body << "\n" << r.err;
    EXPECT_EQ(r.status, 0) << c.body;  // a warning is not an error
  }
}

}  // namespace
}  // namespace tirelc
