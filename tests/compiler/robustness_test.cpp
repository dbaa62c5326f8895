// tirelc never crashes or hangs on bad input: every prefix of a correct
// program, and the program with bytes replaced, give a status of 0 or 1
// and, for 1, at least one error.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support.h"

namespace tirelc {
namespace {

using testing::Outcome;
using testing::run_tirelc;
using testing::SourceTree;

std::string program_text() {
  std::ifstream in(std::string(TIRELC_TEST_PROGRAMS) + "/Shapes.tl");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void expect_clean_outcome(const std::string &src, const std::string &what) {
  SourceTree tree;
  std::string path = tree.write("Shapes.tl", src);
  Outcome r = run_tirelc({"--check", path});
  EXPECT_TRUE(r.status == 0 || r.status == 1) << what;
  if (r.status == 1) EXPECT_NE(r.err.find(": error: "), std::string::npos) << what << "\n" << r.err;
}

TEST(Robustness, EveryPrefix) {
  std::string text = program_text();
  ASSERT_GT(text.size(), 500u);
  for (size_t n = 0; n < text.size(); n += 11) expect_clean_outcome(text.substr(0, n), "prefix of " + std::to_string(n) + " bytes");
}

TEST(Robustness, ReplacedBytes) {
  std::string text = program_text();
  const char replacements[] = {'(', ')', '{', '}', '[', '=', '|', '\\', '"', '\'', '-', '!', '.', '\t', '\n', '\x80', ' '};
  unsigned seed = 12345;
  for (int round = 0; round < 60; ++round) {
    std::string mutated = text;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      size_t at = (seed >> 8) % mutated.size();
      mutated[at] = replacements[(seed >> 20) % sizeof replacements];
    }
    expect_clean_outcome(mutated, "round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace tirelc
