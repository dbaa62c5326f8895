// The code generator through the command line: what the generated C++
// carries (the defaults, #line directives, the export names), and the
// errors for sizes and for constructs it does not compile.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "compiler/driver.h"
#include "compiler/export_names.h"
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
            "int32_t ue_f_nfib(int32_t u0, int32_t u1, int32_t u2, int32_t u3)",
            " = ue_f_nfib(", "static inline int32_t ue_f_loop(", "goto top;"},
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

// The shapes of the fast paths in the C++ of small programs: what must be
// there and what must not.
TEST(Codegen, FastPathShapes) {
  struct Case {
    const char *source;
    std::vector<std::string> expected, absent;
  } cases[] = {
      // the base case tested inline, the recursion out of line
      {"module P where\n"
       "nfib :: !Int -> Int\n"
       "nfib n = if n < 2 then 1 else nfib (n - 1) + nfib (n - 2) + 1\n"
       "main = nfib 5\n",
       {"static inline int32_t ue_f_nfib(", "[[gnu::noinline]] static int32_t ueb_f_nfib(", "return ueb_f_nfib("},
       {}},
      // no alternative to test inline: one entry
      {"module P where\n"
       "count :: !Int -> Int\n"
       "count n = count (n - 1)\n"
       "main = count 5\n",
       {"static inline int32_t ue_f_count("},
       {"ueb_f_count"}},
      // Basics' comparisons of Int inline, not through the dictionary
      {"module P where\n"
       "differ :: !Int -> !Int -> Bool\n"
       "differ a b = a /= b && a > b + 1\n"
       "main = differ 5 2\n",
       {" != int32_t(", " > int32_t("},
       {"static_node(e__StdInt__d_E_E_Ai)", "static_node(e__StdInt__d_L_Ai)"}},
      // a loop keeps p in its slot and takes the tail from its field;
      // the pattern's fields are pushed together, into room the entry
      // tested once for its deepest frame
      {"module P where\n"
       "drop3 :: !Int -> ![Int] -> [Int]\n"
       "drop3 p (x : xs) = if x `rem` p == 0 then drop3 p xs else x : drop3 p xs\n"
       "drop3 p [] = []\n"
       "main = drop3 3 [1, 2, 3]\n",
       {"frame_room(fp, 5u);", "reserve_frame(2)",
        "slot(fp, 1) = slot(fp, 3);"},
       {"slot(fp, 0) = slot(fp,", "reserve_a(2)", "push_a(A0)"}},
      // a lazy pair pattern selects with the system's _S.1 and _S.2, which
      // the collector short-cuts; beyond six components a selector of its own
      {"module P where\n"
       "swap :: (a, b) -> (b, a)\n"
       "swap p = (y, x)\n"
       "  where (x, y) = p\n"
       "seventh :: (a, b, c, d, e, f, g) -> g\n"
       "seventh t = z\n"
       "  where (_, _, _, _, _, _, z) = t\n"
       "main = (swap (1, 2), seventh (1, 2, 3, 4, 5, 6, 7))\n",
       {"make_closure(n__S_P1, {", "make_closure(n__S_P2, {", "make_closure(n_select_7_of_7"},
       {"select_1_of_2", "select_2_of_2"}},
      // a recursive value that is the whole result is built in the root
      // (one cell for `c = x : c`), elsewhere as a cell of its own
      {"module P where\n"
       "loop :: a -> [a]\n"
       "loop x = c\n"
       "  where c = x : c\n"
       "twice :: a -> [a]\n"
       "twice x = take 2 c\n"
       "  where c = x : c\n"
       "main = (take 3 (loop 1), twice 2)\n",
       {"if (into_root) A0 = word(fp - 4u); else", "A0 = make_cons(nil_node(), nil_node());",
        "word(slot(fp, 1), 0) = hnf_word(_Cons, 2);"},
       {"make_open_closure("}},
      // a Bool function with a context: an unboxed entry over its
      // dictionary, which its own loop leaves in slot 0
      {"module P where\n"
       "member :: ((==) a) => a -> ![a] -> Bool\n"
       "member x [] = False\n"
       "member x (h : t) = if x == h then True else member x t\n"
       "main = if member 2 [1, 2] then 1 else 0\n",
       {"static bool ue_f_member(", "goto top;", " = ue_f_member(0, 0, 0, 0);"},
       {"slot(fp, 0) = slot(fp,"}},
      // a strict argument is read as it is, its Int once, then kept
      {"module P where\n"
       "poly :: !Int -> [Int]\n"
       "poly x = if x * x > x + 1 then [] else [x]\n"
       "main = poly 5\n",
       {" = sword(slot(fp, 0) + 4);"},
       {"eval_slot(fp, 0)", "sword(A0 + 4)"}},
      // an eval-args entry continues in the frame entry, which writes the
      // value over the root; an argument as the value is computed into the
      // root through its update stub; an unboxed entry's value is boxed by
      // its eval-args entry
      {"module P where\n"
       "pick :: !Bool -> [Int] -> [Int] -> [Int]\n"
       "pick b xs ys = if b then xs else ys\n"
       "nfib :: !Int -> Int\n"
       "nfib n = if n < 2 then 1 else nfib (n - 1) + nfib (n - 2) + 1\n"
       "main = (pick True [1] [2], nfib 5)\n",
       {"  root_below = true;\n  [[clang::musttail]] return sf_f_pick();\n}",
        "A1 = n;\n          A0 = root;\n          [[clang::musttail]] return enter_update_stub();",
        "  root_below = true;\n  sf_f_nfib();\n  addr_t root = pop_a();"},
       {"return sf_f_nfib();", "always_inline]] static inline int32_t ue_f_nfib"}},
      // a walk over a list that only loops is inlined into its callers
      {"module P where\n"
       "allBelow :: !Int -> ![Int] -> Bool\n"
       "allBelow m [] = True\n"
       "allBelow m (x : xs) = x < m && allBelow m xs\n"
       "count :: !Int -> ![[Int]] -> Int\n"
       "count m [] = 0\n"
       "count m (l : ls) = (if allBelow m l then 1 else 0) + count m ls\n"
       "main = count 3 [[1], [5]]\n",
       {"[[gnu::always_inline]] static inline bool ue_f_allBelow("},
       {"always_inline]] static inline int32_t ue_f_count("}},
  };
  for (const Case &c : cases) {
    testing::SourceTree tree;
    std::string path = tree.write("P.tl", c.source);
    Outcome r = run_tirelc({"--emit-cpp", "--no-line-directives", path});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string &text : c.expected) EXPECT_NE(r.out.find(text), std::string::npos) << c.source << text;
    for (const std::string &text : c.absent) EXPECT_EQ(r.out.find(text), std::string::npos) << c.source << text;
  }
}

// Every function of Basics, at a type of the program's own so that none
// of the Int comparisons is done inline.
const char all_of_basics[] =
    "module AllBasics where\n"
    "\n"
    "data C = A | B\n"
    "\n"
    "instance (==) C where\n"
    "  A == A = True\n"
    "  _ == _ = False\n"
    "\n"
    "instance (<) C where\n"
    "  A < B = True\n"
    "  _ < _ = False\n"
    "\n"
    "main = (A /= B, A > B, A <= B, A >= B, otherwise, fst (1, 2), snd (1, 2), id 3, const 4 5,\n"
    "        flip const 6 7, (id . id) 8, id $ 9, seq 1 2, max A B, min A B, foldl (+) 0 [1],\n"
    "        foldr (+) 0 [2], zipWith (+) [1] [2], concatMap (\\x -> [x]) [3], elem B [A], lookup B [(B, 1)])\n";

const char with_contexts[] =
    "module Ctx where\n"
    "\n"
    "data T a = T a\n"
    "\n"
    "instance (==) a => (==) (T a) where\n"
    "  T x == T y = x == y\n"
    "\n"
    "within :: ((==) a, (<) b) => a -> b -> [(a, b)] -> Int\n"
    "within k m xs = length [v | (u, v) <- xs, u == k, m < v]\n"
    "\n"
    "main = (within 1 'a' [(1, 'b')], T 1 == T 2, sum [1, 2])\n";

// Functions with a context are exported once, under their name with its
// classes; their dictionary is their first argument, a record for
// several classes.
TEST(Codegen, ExportsFunctionsWithContexts) {
  testing::SourceTree tree;
  struct Case {
    std::string file;
    const char *source;
    std::vector<std::string> expected;  // texts the C++ holds
  } cases[] = {
      {"Ctx.tl",
       with_contexts,
       {// (<) before (==): a record of two members, taken evaluated
        "void e__Ctx__swithin_A_L_P_L_C_P_E_E_G()", "Signature<int32_t(Lazy, Lazy, Lazy, Lazy)>",
        "eval_strict_arguments(4, {0});\n  sf_f_within();",
        "define_record(\"_R2\", \"aa\")", "void e__Ctx__s_E_E_AT_A_L_P_E_E_G()",
        // an instance's strict entry passes its Bool result in B0, as a
        // function's does
        "void e__Ctx__s_E_E_AT_A_L_P_E_E_G() {\n  using Sig = Signature<bool(Lazy, Lazy, Lazy)>;",
        // sum's record: StdInt's + and zero
        "make_record(dictionary_2"}},
  };
  for (const Case &c : cases) {
    std::string path = tree.write(c.file, c.source);
    Outcome r = run_tirelc({"--emit-cpp", "--no-line-directives", path});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string &text : c.expected) EXPECT_NE(r.out.find(text), std::string::npos) << c.file << ": " << text;
  }
}

// A library module whose source has a written interface beside it exports
// the entry kinds each declaration there lists (n s d unless it lists
// others); without one, every entry.  Helpers (`_` names) are its own.
TEST(Codegen, ExportKindsFollowTheWrittenInterface) {
  testing::SourceTree tree;
  const char source[] =
      "module Kinds where\n"
      "import StdList\n"
      "twice :: ![Int] -> [Int]\n"
      "twice xs = _both xs\n"
      "total :: ![Int] -> Int\n"
      "total xs = sum xs\n"
      "_both :: ![Int] -> [Int]\n"
      "_both xs = xs ++ xs\n";
  std::string with = tree.write("Kinds.tl", source);
  tree.write("Kinds.tli",
             "twice :: ![Int] -> [Int] = \"twice\" exports n s d ea\n"
             "total :: ![Int] -> Int = \"total\"\n");
  std::string without = tree.write("other/Kinds.tl", source);
  std::string compiled = tree.write("again/Kinds.tl", source);
  tree.write("again/Kinds.tli",
             "-- The interface of module Kinds, written by tirelc when it compiled the module.\n"
             "twice :: ![Int] -> [Int] = \"twice\"\n"
             "total :: ![Int] -> Int = \"total\"\n");
  struct Case {
    std::string path;
    bool total_ea;
  } cases[] = {{with, false}, {without, true}, {compiled, true}};
  for (const Case &c : cases) {
    Outcome r = run_tirelc({"-c", "--emit-cpp", "--no-line-directives", c.path});
    ASSERT_EQ(r.status, 0) << r.err;
    // the symbol, whole, anywhere in the C++
    auto has = [&](const std::string &kind, const std::string &name) {
      std::string symbol = export_symbol("Kinds", kind, name);
      for (size_t at = r.out.find(symbol); at != std::string::npos; at = r.out.find(symbol, at + 1)) {
        char next = at + symbol.size() < r.out.size() ? r.out[at + symbol.size()] : ' ';
        if (!std::isalnum(static_cast<unsigned char>(next)) && next != '_') return true;
      }
      return false;
    };
    for (const char *kind : {"n", "s", "d", "ea"}) EXPECT_TRUE(has(kind, "twice")) << c.path << " " << kind;
    for (const char *kind : {"n", "s", "d"}) EXPECT_TRUE(has(kind, "total")) << c.path << " " << kind;
    EXPECT_EQ(has("ea", "total"), c.total_ea) << c.path;
    for (const char *kind : {"n", "s", "d", "ea"}) EXPECT_FALSE(has(kind, "_both")) << c.path << " " << kind;
    EXPECT_NE(r.out.find("static void ea_f___both()"), std::string::npos) << c.path;
  }
}

// Basics compiled as a library module (-c) exports every function and
// constructor and has no start rule; a program that uses all of Basics
// calls those exports and compiles none of them again.
TEST(Codegen, BasicsIsALibraryModuleThatProgramsCall) {
  testing::SourceTree tree;
  std::string basics = std::string(TIRELC_LIBRARY_DIR) + "/Basics.tl";
  Outcome library = run_tirelc({"-c", "--emit-cpp", "--no-implicit-imports", "--no-line-directives", basics});
  ASSERT_EQ(library.status, 0) << library.err;
  Outcome program = run_tirelc({"--emit-cpp", "--no-line-directives", tree.write("AllBasics.tl", all_of_basics)});
  ASSERT_EQ(program.status, 0) << program.err;
  const char *const exports[] = {"_D_E_A_L_P_E_E_G", "_G_A_L_P_L_G", "_L_E_A_L_P_L_G", "_G_E_A_L_P_L_G",
                                 "otherwise", "fst", "snd", "id", "const", "flip", "_P", "_ND", "seq",
                                 "max_A_L_P_L_G", "min_A_L_P_L_G", "foldl", "foldr", "zipWith", "concatMap",
                                 "elem_A_L_P_E_E_G", "lookup_A_L_P_E_E_G"};
  for (const char *e : exports) {
    std::string name = e;
    for (const std::string &entry : {"extern \"C\" void e__Basics__s" + name + "()",
                                     "extern \"C\" void e__Basics__ea" + name + "()",
                                     "uint32_t e__Basics__d" + name + ", e__Basics__n" + name + ";"})
      EXPECT_NE(library.out.find(entry), std::string::npos) << entry;
    EXPECT_NE(program.out.find("extern uint32_t e__Basics__n" + name + ";"), std::string::npos) << name;
  }
  for (const char *c : {"Nothing", "Just"}) {
    std::string d = std::string("e__Basics__d") + c;
    EXPECT_NE(library.out.find("\nuint32_t " + d + ";"), std::string::npos) << d;
    EXPECT_NE(library.out.find(d + " = define_constructor(\"" + c + "\""), std::string::npos) << d;
  }
  // the strict entry evaluates the list that foldl's patterns take apart
  EXPECT_NE(library.out.find("push_a(addr_t(v[2]));\n  eval_strict_arguments(3, {2});\n  sf_f_foldl();"),
            std::string::npos);
  EXPECT_EQ(library.out.find("int main("), std::string::npos);
  EXPECT_EQ(library.out.find("static void start()"), std::string::npos);
  // the program defines nothing of Basics: no entry, no descriptor, no name record
  EXPECT_EQ(program.out.find("void e__Basics__"), std::string::npos);
  EXPECT_EQ(program.out.find("\nuint32_t e__Basics__"), std::string::npos);
  EXPECT_EQ(program.out.find("define_name_record(\"Basics\")"), std::string::npos);
  EXPECT_NE(program.out.find("int main("), std::string::npos);
}

// The Int and Char comparisons of Basics are done inline, not called.
TEST(Codegen, BasicsComparisonsOfIntAndCharInline) {
  testing::SourceTree tree;
  std::string path = tree.write("Cmp.tl",
                                "module Cmp where\n\n"
                                "f :: !Int -> !Int -> !Char -> Bool\n"
                                "f x y c = x /= y && x > y && x <= y && c >= 'a'\n\n"
                                "main = f 1 2 'b'\n");
  Outcome r = run_tirelc({"--emit-cpp", "--no-line-directives", path});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char *op : {" != int32_t(", " > int32_t(", " <= int32_t(", " >= int32_t("})
    EXPECT_NE(r.out.find(op), std::string::npos) << op;
  // named once, among the library's symbols, and never called
  for (const char *called : {"e__Basics__n_D_E_A_L_P_E_E_G", "e__Basics__n_G_A_L_P_L_G", "e__Basics__n_L_E_A_L_P_L_G",
                             "e__Basics__n_G_E_A_L_P_L_G"}) {
    size_t first = r.out.find(called);
    EXPECT_NE(first, std::string::npos) << called;
    EXPECT_EQ(r.out.find(called, first + 1), std::string::npos) << called;
  }
}

// A foreign declaration named by a program becomes a wrapper of strict
// arguments: entries get their basic words by the register rule (a File
// as two, the third on top of the BC stack), C functions their C
// signature (a tuple's components as out arguments); the wrapper is called
// directly, partially applied, and passed as a value.
TEST(Codegen, ForeignCallsThroughWrappers) {
  testing::SourceTree tree;
  std::string path = tree.write("Calls.tl",
                                "module Calls where\n\n"
                                "import _StdFile\n"
                                "import oskernel\n\n"
                                "main :: *World -> (Bool, [Int], Int, Int, String)\n"
                                "main w = case openSF \"f.txt\" 0 of\n"
                                "  (ok, f) -> (ok, map positionSF [f], fst (seekFrom f 3 2), mouseX (os_get_mouse_state 0),\n"
                                "              snd (os_select_output_file \"p\" \"n\"))\n\n"
                                "seekFrom :: File -> Int -> Int -> (Int, Int)\n"
                                "seekFrom f n = let seek = seekSF f n in \\m -> case seek m of\n"
                                "  (ok, g) -> (if ok then 1 else 0, positionSF g)\n\n"
                                "mouseX :: (Int, Int, Int, Int, Int, Int) -> Int\n"
                                "mouseX (x, _, _, _, _, _) = x\n");
  Outcome r = run_tirelc({"--emit-cpp", "--no-line-directives", path});
  ASSERT_EQ(r.status, 0) << r.err;
  const char *const expected[] = {
      "extern \"C\" void openSF();",
      "extern \"C\" void seekSF();",
      // seekSF: the File's two words in B1 and B0, offset and mode on the BC stack
      "push_b(a2);\n  push_b(a1);\n  B1 = a0n;\n  B0 = a0s;\n  seekSF();",
      // its results: Bool in B1, the File in B0 and on top of the BC stack
      "int32_t r0 = B1, r1 = B0;\n  int32_t r2 = pop_b();",
      // openSF: the name in A0, the mode in B0
      "B0 = a1;\n  A0 = string_object(slot(fp, 0));\n  openSF();",
      ("extern \"C\" int32_t os_get_mouse_state(int32_t, int32_t *, int32_t *, int32_t *, int32_t *, int32_t *, "
       "int32_t *);"),
      "extern \"C\" int32_t os_select_output_file(const uint32_t *, const uint32_t *, int32_t *, const uint32_t **);",
      "os_select_output_file(string_body_of(slot(fp, 0)), string_body_of(slot(fp, 1)), &r0, &r1);",
      "string_from_body(r1)",
      // every argument of a wrapper is strict, whichever entry calls it
      "eval_strict_arguments(3, {0, 1, 2});",
  };
  for (const char *e : expected) EXPECT_NE(r.out.find(e), std::string::npos) << e;
  // positionSF passed to map: the wrapper's descriptor as a function value;
  // seekSF f n: a partial application of it
  EXPECT_NE(r.out.find("A0 = static_node(d_x_positionSF);"), std::string::npos);
  EXPECT_NE(r.out.find("A0 = make_constructor(d_x_seekSF, {ASlot{1}, ASlot{0}});"), std::string::npos);

  // a type that has no register or C form is refused where it is used
  tree.write("Odd.tli", "foreign odd_sum :: [Int] -> Int\n");
  std::string odd = tree.write("UsesOdd.tl", "module UsesOdd where\n\nimport Odd\n\nmain = odd_sum [1]\n");
  Outcome refused = run_tirelc({"--emit-cpp", odd});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("UsesOdd.tl:5:8: error: not supported by the code generator yet: the foreign `odd_sum`"),
            std::string::npos)
      << refused.err;
}

// A record's descriptor carries its name and its type string (one letter
// per field in declaration order: pointer fields `a`, the strict basic ones
// by their type); the node holds the pointer fields first.  The selector
// of field f of record R is exported as R.f, its descriptor named after
// the field alone; its strict entry gives a basic field unboxed, and its
// code record is of the kind that lets a collection select the field.
TEST(Codegen, RecordDescriptorsAndSelectors) {
  testing::SourceTree tree;
  const char library[] =
      "module Shapes where\n"
      "\n"
      "type Length = Int\n"
      "data Point = Point { px :: !Int, py :: !Length }\n"
      "data Sample = Sample { label :: String, n :: !Int, x :: !Real, c :: !Char, b :: !Bool, tags :: [Int] }\n"
      "data ScrollState = ScrollState { scroll_div :: Int, name :: !String }\n"
      "data Named = Named { name :: String, lazyInt :: Int }\n"
      "data Box a = Box { item :: !a }\n";
  Outcome lib = run_tirelc({"-c", "--emit-cpp", "--no-line-directives", tree.write("Shapes.tl", library)});
  ASSERT_EQ(lib.status, 0) << lib.err;
  for (const char *text : {
           "extern \"C\" { uint32_t e__Shapes__rPoint; }",
           "e__Shapes__rPoint = define_record(\"Point\", \"ii\");",
           "e__Shapes__rSample = define_record(\"Sample\", \"aircba\");",
           "e__Shapes__rScrollState = define_record(\"ScrollState\", \"aa\");",
           "e__Shapes__rNamed = define_record(\"Named\", \"aa\");",
           "e__Shapes__rBox = define_record(\"Box\", \"a\");",
           // every selector: its entries under R.f, its descriptor named f
           "uint32_t e__Shapes__dPoint_Ppx, e__Shapes__nPoint_Ppx;",
           "void e__Shapes__sPoint_Ppy()",
           "uint32_t e__Shapes__dScrollState_Pscroll__div, e__Shapes__nScrollState_Pscroll__div;",
           "e__Shapes__dScrollState_Pscroll__div = define_descriptor(\"scroll_div\", 1, make_code(select_",
           // a record selector's code record: -3 for a basic field, -4 for a pointer field
           "e__Shapes__nPoint_Ppx = make_code(node_entry<1, e__Shapes__eaPoint_Ppx>, -3, e__Shapes__dPoint_Ppx, "
           "eval_upd_routine(1), e__Shapes__eaPoint_Ppx);",
           "e__Shapes__nSample_Ptags = make_code(node_entry<1, e__Shapes__eaSample_Ptags>, -4, e__Shapes__dSample_Ptags, ",
           // the selections: a Real field's two words written over the selector, a pointer field given back
           "  uint32_t low = record_word(A0, 7, 3);\n  uint32_t high = record_word(A0, 7, 4);\n  word(A1, 0) = REAL + 2;",
           "select_sel_Sample_tags() {\n  A0 = record_word(A0, 7, 1);\n}",
           // the same field name in two records: two selectors
           "void e__Shapes__sScrollState_Pname()", "void e__Shapes__sNamed_Pname()",
           "void e__Shapes__sSample_Ptags()", "void e__Shapes__sBox_Pitem()",
       })
    EXPECT_NE(lib.out.find(text), std::string::npos) << text;
  // a strict entry gives an Int, Real or Char field unboxed, a pointer field as its node
  struct Entry {
    const char *selector, *signature;
  } entries[] = {{"Point_Ppx", "Signature<int32_t(Node)>"},   {"Sample_Px", "Signature<double(Node)>"},
                 {"Sample_Pc", "Signature<unsigned char(Node)>"}, {"Sample_Pb", "Signature<bool(Node)>"},
                 {"Sample_Plabel", "Signature<Node(Node)>"}, {"Named_PlazyInt", "Signature<Node(Node)>"}};
  for (const Entry &e : entries) {
    std::string head = "extern \"C\" void e__Shapes__s" + std::string(e.selector) + "() {\n  using Sig = ";
    EXPECT_NE(lib.out.find(head + e.signature), std::string::npos) << head << e.signature;
  }

  // A program keeps its descriptor to itself, builds records inline (the
  // basic words stored unboxed after the pointer) and reads fields inline.
  Outcome prog = run_tirelc({"--emit-cpp", "--no-line-directives",
                             tree.write("Use.tl",
                                        "module Use where\n"
                                        "data Tag = Tag { tag :: String, weight :: !Int, heavy :: !Bool }\n"
                                        "f :: Tag -> Int\n"
                                        "f t = t.weight + 1\n"
                                        "main = (f (Tag { tag = \"a\", weight = 3, heavy = True }), Tag \"b\")\n")});
  ASSERT_EQ(prog.status, 0) << prog.err;
  for (const char *text : {"static uint32_t rd_Tag;", "rd_Tag = define_record(\"Tag\", \"aib\");",
                           "A0 = new_record(rd_Tag, 3);", "record_word(A0, 3, 0) = slot(fp,",
                           "record_word(A0, 3, 2) = ", "int32_t(record_word(A0, 3, 1))",
                           // the constructor as a function: a builder named after the record
                           "define_function(\"Tag\", 3,"})
    EXPECT_NE(prog.out.find(text), std::string::npos) << text;
  EXPECT_EQ(prog.out.find("e__Use__rTag"), std::string::npos);
}

TEST(Codegen, Errors) {
  testing::SourceTree tree;
  std::string good = tree.write("Prog.tl", program);
  std::string no_main = tree.write("NoMain.tl", "module NoMain where\n\nf x = x\n");
  std::string pattern_binding = tree.write("Top.tl", "module Top where\n\n(a, b) = (1, 2)\n\nmain = a\n");
  std::string main_of_int = tree.write("Main.tl", "module Main where\nmain :: Int -> Int\nmain n = n\n");
  std::string main_of_two = tree.write("Two.tl", "module Two where\nmain w v = w\n");
  struct Case {
    std::vector<std::string> args;
    std::string error;  // a text of standard error
  } cases[] = {
      {{"--heap", "lots", "--emit-cpp", good}, "tirelc: --heap lots: not a size (like 64m, 512k or 1g)"},
      {{"--stack", "9g", "--emit-cpp", good}, "tirelc: --stack 9g: not a size"},
      {{"-o"}, "tirelc: -o needs a value"},
      {{good}, "tirelc: nothing to do: give -o program, -c, --emit-cpp or --check"},
      {{"-c", good, "-o", "prog"}, "tirelc: -c writes the module's files into the build directory; -o names a program"},
      {{"--cpp-only", good, "-o", "prog"}, "tirelc: --cpp-only goes with -c"},
      {{"--emit-cpp", no_main}, "error: the program has no `main`"},
      {{"--emit-cpp", pattern_binding}, "error: not supported by the code generator yet: `a` of module Top (a top-level pattern binding)"},
      {{"--emit-cpp", main_of_int}, "Main.tl:3:1: error: `main` takes no argument, or one of type `*World`"},
      {{"--emit-cpp", main_of_two}, "Two.tl:2:1: error: `main` takes no argument, or one of type `*World`"},
  };
  for (const Case &c : cases) {
    Outcome r = run_tirelc(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

// A saturated array member of an unboxed or boxed array calls the strict
// entry of the instance inference chose, never its node entry; an update's
// value is the box its array came in, and literals are laid out by kind.
TEST(Codegen, ArrayMembersCallTheirStrictEntries) {
  testing::SourceTree tree;
  std::string path = tree.write("Arr.tl",
                                "module Arr where\n\n"
                                "set :: !*{#Int} -> !Int -> *{#Int}\n"
                                "set a i = update a i (i * 2)\n\n"
                                "put :: !*{e} -> e -> *{e}\n"
                                "put a x = update a 0 x\n\n"
                                "reals :: {#Real}\nreals = {1.5}\n\n"
                                "main = ((set {1, 2, 3} 1).[1], \"abc\".[2], size (put {'x'} 'y'), size reals)\n");
  Outcome r = run_tirelc({"--emit-cpp", "--no-line-directives", path});
  ASSERT_EQ(r.status, 0) << r.err;
  struct Case {
    const char *instance;  // encoded export name
    const char *call;      // what the code does around the call
  } cases[] = {
      {"update_A_H_Ai", "e____SystemArray__supdate_A_H_Ai();\n    A0 = slot(fp, "},
      {"select_A_H_Ai", "e____SystemArray__sselect_A_H_Ai();"},
      {"select_A_H_Ac", "e____SystemArray__sselect_A_H_Ac();"},
      {"update_Aa_Ad", "e____SystemArray__supdate_Aa_Ad();"},
  };
  for (const Case &c : cases) {
    EXPECT_NE(r.out.find(c.call), std::string::npos) << c.call;
    std::string node = std::string("e____SystemArray__n") + c.instance;
    size_t first = r.out.find(node);
    EXPECT_NE(first, std::string::npos) << node;  // declared …
    EXPECT_EQ(r.out.find(node, first + 1), std::string::npos) << node;  // … and never used
  }
  EXPECT_NE(r.out.find("int_array_value({"), std::string::npos);
  EXPECT_NE(r.out.find("node_array_from_frame(fp, "), std::string::npos);  // {'x'}, a lazy array
  EXPECT_NE(r.out.find("real_array_from_frame(fp, "), std::string::npos);
}

}  // namespace
}  // namespace tirelc
