// Basics: the module holds exactly the names and types users expect, it
// is compiled into the library (every export is a symbol there), and a
// program calls the library's copy instead of compiling its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "compiler/driver.h"
#include "compiler/export_names.h"
#include "support.h"

namespace tirelc {
namespace {

using testing::Outcome;
using testing::run_tirelc;

const std::string basics_path = std::string(TIRELC_LIBRARY_DIR) + "/Basics.tl";

// Every function of Basics: its type as the language's description gives
// it, and the name it is exported under (its classes after the name).
struct Export {
  const char *name, *type, *export_name;
};
const Export exports[] = {
    {"/=", "((==) a) => a -> a -> Bool", "/=+<.==>"},
    {">", "((<) a) => a -> a -> Bool", ">+<.<>"},
    {"<=", "((<) a) => a -> a -> Bool", "<=+<.<>"},
    {">=", "((<) a) => a -> a -> Bool", ">=+<.<>"},
    {"otherwise", "Bool", "otherwise"},
    {"fst", "(a, b) -> a", "fst"},
    {"snd", "(a, b) -> b", "snd"},
    {"id", "a -> a", "id"},
    {"const", "a -> b -> a", "const"},
    {"flip", "(a -> b -> c) -> b -> a -> c", "flip"},
    {".", "(b -> c) -> (a -> b) -> a -> c", "."},
    {"$", "(a -> b) -> a -> b", "$"},
    {"seq", "a -> b -> b", "seq"},
    {"max", "((<) a) => a -> a -> a", "max+<.<>"},
    {"min", "((<) a) => a -> a -> a", "min+<.<>"},
    {"foldl", "(b -> a -> b) -> b -> [a] -> b", "foldl"},
    {"foldr", "(a -> b -> b) -> b -> [a] -> b", "foldr"},
    {"zipWith", "(a -> b -> c) -> [a] -> [b] -> [c]", "zipWith"},
    {"concatMap", "(a -> [b]) -> [a] -> [b]", "concatMap"},
    {"lookup", "((==) a) => a -> [(a, b)] -> Maybe b", "lookup+<.==>"},
    {"elem", "((==) a) => a -> [a] -> Bool", "elem+<.==>"},
};
const char *const constructors[] = {"Nothing", "Just"};

// The type with its variables renamed a, b, c … in the order in which
// they first appear, as the compiler prints inferred types.
std::string canonical(const std::string &type) {
  std::regex variable(R"(\b[a-z]\b)");
  std::map<std::string, std::string> names;
  std::string out;
  auto last = type.cbegin();
  for (std::sregex_iterator it(type.begin(), type.end(), variable), end; it != end; ++it) {
    out.append(last, type.cbegin() + it->position());
    auto [slot, fresh] = names.emplace(it->str(), std::string(1, char('a' + names.size())));
    out += slot->second;
    last = type.cbegin() + it->position() + it->length();
  }
  out.append(last, type.cend());
  return out;
}

TEST(Basics, HoldsExactlyTheListedFunctionsAndTypes) {
  Outcome r = run_tirelc({"--dump-types", "--no-implicit-imports", basics_path});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string expected;
  for (const Export &e : exports) expected += std::string(e.name) + " :: " + canonical(e.type) + "\n";
  EXPECT_EQ(r.out, expected);
}

// Only the five modules of numbers, booleans, characters and StdMisc.
TEST(Basics, ImportsOnlyTheBasicModules) {
  std::ifstream in(basics_path);
  ASSERT_TRUE(in) << basics_path;
  std::stringstream text;
  text << in.rdbuf();
  std::regex import_line(R"(^import +([A-Za-z_]+))", std::regex::multiline);
  std::vector<std::string> imported;
  std::string source = text.str();
  for (std::sregex_iterator it(source.begin(), source.end(), import_line), end; it != end; ++it)
    imported.push_back((*it)[1]);
  EXPECT_EQ(imported, (std::vector<std::string>{"StdBool", "StdInt", "StdChar", "StdReal", "StdMisc"}));
}

// Every entry of every function and the constructors' descriptors are
// symbols of the library this test is linked with.
TEST(Basics, EveryExportIsASymbolOfTheLibrary) {
  void *library = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(library, nullptr);
  ASSERT_NE(dlsym(library, "tirel_main"), nullptr) << "the test is not linked with the library";
  int found = 0;
  for (const Export &e : exports)
    for (const char *kind : {"n", "ea", "s", "d"}) {
      std::string symbol = export_symbol("Basics", kind, e.export_name);
      EXPECT_NE(dlsym(library, symbol.c_str()), nullptr) << symbol << " for " << e.name;
      ++found;
    }
  for (const char *c : constructors) {
    std::string symbol = export_symbol("Basics", "d", c);
    EXPECT_NE(dlsym(library, symbol.c_str()), nullptr) << symbol;
    ++found;
  }
  EXPECT_EQ(found, 4 * int(std::size(exports)) + 2);
  dlclose(library);
}

}  // namespace
}  // namespace tirelc
