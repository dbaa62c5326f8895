// The code generator through the command line: what the generated C++
// carries (the defaults, #line directives, the export names), and the
// errors for sizes and for constructs it does not compile.
#include <gtest/gtest.h>

#include <sstream>

#include "compiler/driver.h"
#include "support.h"

namespace tirelc {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run_tirelc(const std::vector<std::string> &args) {
  std::ostringstream out, err;
  int status = run(args, out, err);
  return {status, out.str(), err.str()};
}

const char program[] =
    "module Prog where\n"
    "\n"
    "nfib :: !Int -> Int\n"
    "nfib n\n"
    "  | n < 2 = 1\n"
    "  | otherwise = nfib (n - 1) + nfib (n - 2) + 1\n"
    "\n"
    "count :: Int -> Int\n"
    "count n = if n == 0 then 0 else 1 + count (n - 1)\n"
    "\n"
    "loop :: Int -> Int -> Int\n"
    "loop 0 a = a\n"
    "loop n a = loop (n - 1) (a + 1)\n"
    "\n"
    "main = nfib 10 + count 5 + loop 3 0\n";

TEST(Codegen, EmitsEntriesDefaultsAndLineDirectives) {
  testing::SourceTree tree;
  std::string path = tree.write("Prog.tl", program);
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> expected;  // texts the C++ holds
    std::vector<std::string> absent;
  } cases[] = {
      {{}, {"tirel_main(67108864, 0, 1048576,", "#line 5 \"" + path + "\"", "extern \"C\" void e__Prog__snfib()",
            "uint32_t e__Prog__dnfib, e__Prog__nnfib;", "extern \"C\" void e__Prog__eanfib()",
            // Int results on host integers; loop's self tail call a jump
            "static int32_t ue_f_nfib(int32_t u0, int32_t u1, int32_t u2, int32_t u3)",
            " = ue_f_nfib(", "static int32_t ue_f_loop(", "goto top;"},
       // count's n is evaluated by the condition of every call: the recursive
       // call computes n - 1 at once instead of building a closure of `-`
       {"make_closure(e__StdInt__n_S_Ai"}},
      {{"--heap", "2m", "--stack", "512k"}, {"tirel_main(2097152, 0, 524288,"}, {}},
      {{"--no-line-directives"}, {"e__Prog__snfib"}, {"#line"}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("--emit-cpp");
    args.push_back(path);
    Outcome r = run_tirelc(args);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string &text : c.expected) EXPECT_NE(r.out.find(text), std::string::npos) << text;
    for (const std::string &text : c.absent) EXPECT_EQ(r.out.find(text), std::string::npos) << text;
  }
}

TEST(Codegen, Errors) {
  testing::SourceTree tree;
  std::string good = tree.write("Prog.tl", program);
  std::string no_main = tree.write("NoMain.tl", "module NoMain where\n\nf x = x\n");
  std::string record = tree.write("Rec.tl",
                                  "module Rec where\n\ndata Point = Point { px :: !Int, py :: !Int }\n\n"
                                  "main = (Point { px = 1, py = 2 }).px\n");
  struct Case {
    std::vector<std::string> args;
    std::string error;  // a text of standard error
  } cases[] = {
      {{"--heap", "lots", "--emit-cpp", good}, "tirelc: --heap lots: not a size (like 64m, 512k or 1g)"},
      {{"--stack", "9g", "--emit-cpp", good}, "tirelc: --stack 9g: not a size"},
      {{"-o"}, "tirelc: -o needs a value"},
      {{good}, "tirelc: nothing to do: give -o program, --emit-cpp or --check"},
      {{"--emit-cpp", no_main}, "error: the program has no `main`"},
      {{"--emit-cpp", record}, "error: not supported by the code generator yet: records"},
  };
  for (const Case &c : cases) {
    Outcome r = run_tirelc(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tirelc
