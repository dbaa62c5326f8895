// The library's interface files: each parses and checks, and every
// symbol they name is one the library exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/export_names.h"
#include "compiler/parser.h"
#include "support.h"
#include "tirel/machine.h"

namespace tirelc {
namespace {

TEST(ExportNames, Encoding) {
  struct Case { const char *module, *kind, *name, *symbol; };
  const Case cases[] = {
      {"StdInt", "s", "==+i", "e__StdInt__s_E_E_Ai"},
      {"_SystemArray", "n", "select+#+<.select_u>", "e____SystemArray__nselect_A_H_A_L_Pselect__u_G"},
      {"StdList", "d", "avg+<.+:.-:./:.one:.zero>", "e__StdList__davg_A_L_P_A_C_P_S_C_P_D_C_Pone_C_Pzero_G"},
      {"StdBool", "s", "&&", "e__StdBool__s_NA_NA"},
      {"StdBool", "s", "||", "e__StdBool__s_O_O"},
      {"StdReal", "s", "^+r", "e__StdReal__s_NC_Ar"},
      {"M", "s", "f'$?@\\", "e__M__sf_Q_ND_NQ_NT_NB"},
  };
  for (const Case &c : cases) EXPECT_EQ(export_symbol(c.module, c.kind, c.name), c.symbol) << c.name;
}

// Every instance and function of every interface file, with each entry
// kind it lists (n s d when it lists none), and every foreign name is a
// symbol of the library.
TEST(Interfaces, EverySymbolIsExported) {
  void *library = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(library, nullptr);
  ASSERT_NE(dlsym(library, "tirel_main"), nullptr) << "the test is not linked with the library";
  int interfaces = 0, symbols = 0, foreign = 0;
  for (const auto &entry : std::filesystem::directory_iterator(TIRELC_LIBRARY_DIR)) {
    if (entry.path().extension() != ".tli") continue;
    std::string module = entry.path().stem().string();
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    Diagnostics diags;
    uint32_t file = diags.add_file(entry.path().string(), text.str());
    Module m = parse_module(diags, file, true);
    EXPECT_EQ(diags.format_all(), "") << module;
    ++interfaces;
    for (const DeclPtr &d : m.decls) {
      // a foreign name, entry or C function, is the library's symbol itself
      if (d->kind == DeclKind::Foreign) {
        EXPECT_NE(dlsym(library, d->names[0].c_str()), nullptr) << module << ": " << print(*d);
        ++foreign;
        continue;
      }
      if (d->kind != DeclKind::Instance && d->kind != DeclKind::Signature) continue;
      EXPECT_FALSE(d->export_name.empty()) << module << ": " << print(*d);
      std::vector<std::string> kinds = d->entry_kinds;
      if (kinds.empty()) kinds = {"n", "s", "d"};
      for (const std::string &kind : kinds) {
        std::string symbol = export_symbol(module, kind, d->export_name);
        EXPECT_NE(dlsym(library, symbol.c_str()), nullptr) << module << ": " << symbol << " for " << print(*d);
        ++symbols;
      }
    }
  }
  EXPECT_GE(interfaces, 9);
  EXPECT_GE(symbols, 600);
  EXPECT_GE(foreign, 28);  // the file entries
  dlclose(library);
}

// The library as a program sees it: every interface and Basics check
// together, with no error.
TEST(Interfaces, LibraryChecks) {
  testing::SourceTree tree;
  std::string main = tree.write("Main.tl", "module Main where\nmain = 1\n");
  testing::Outcome r = testing::run_tirelc({"--check", main});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// The interface a module compiled by itself gets: every exported
// declaration in the form of the library's interfaces, the export names
// the object defines, arities as its equations have them, and a text that
// reads back without error.
TEST(Interfaces, WrittenForAModuleCompiledByItself) {
  testing::SourceTree tree;
  std::string lib = tree.write("Trees.tl", R"(module Trees where

data Tree a = Leaf | Node !(Tree a) a !(Tree a)
type Forest a = [Tree a]

infixr 5 +++.
(+++.) :: Tree a -> Tree a -> Tree a
Leaf +++. t = t
Node l x r +++. t = Node l x (r +++. t)

instance toInt (Tree a) where
  toInt Leaf = 0
  toInt (Node l _ r) = 1 + toInt l + toInt r

instance (==) a => (==) (Tree a) where
  Leaf == Leaf = True
  Node a x b == Node c y d = x == y && a == c && b == d
  _ == _ = False

insert x Leaf = Node Leaf x Leaf
insert x (Node l y r)
  | x < y = Node (insert x l) y r
  | otherwise = Node l y (insert x r)

adder :: Int -> Int -> Int
adder n = \m -> n + m

sizes :: Forest a -> [Int]
sizes f = map toInt f

_hidden = 1
)");
  std::string build = tree.root() + "/build";
  testing::Outcome r = testing::run_tirelc({"-c", lib, "--build-dir", build});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(build + "/Trees.tli");
  std::stringstream text;
  text << in.rdbuf();
  std::string written = text.str();
  // the imports are the module's own, implicit ones included
  EXPECT_NE(written.find("import StdList\nimport Basics\n"), std::string::npos) << written;
  std::string declarations = written.substr(written.find("infixr"));
  EXPECT_EQ(declarations,
            "infixr 5 +++.\n"
            "data Tree a = Leaf | Node !(Tree a) a !(Tree a)\n"
            "type Forest a = [Tree a]\n"
            "(+++.) :: Tree a -> Tree a -> Tree a = \"+++.\"\n"
            "instance toInt (Tree a) :: Tree a -> Int = \"toInt+Tree\"\n"
            "instance ((==) a) => (==) (Tree a) :: Tree a -> Tree a -> Bool = \"==+Tree+<.==>\"\n"
            "insert :: ((<) a) => a -> Tree a -> Tree a = \"insert+<.<>\"\n"
            "adder :: Int -> (Int -> Int) = \"adder\"\n"
            "sizes :: Forest a -> [Int] = \"sizes\"\n");
  testing::Outcome back = testing::run_tirelc({"--check", build + "/Trees.tli"});
  EXPECT_EQ(back.status, 0) << back.err;
}

}  // namespace
}  // namespace tirelc
