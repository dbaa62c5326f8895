// The OS layer's file dialogs: ok and the name they give back for each
// ending, the save dialog's suggested name (cut at a NUL, and to what the
// record holds), in a directory of the test's own.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "os_fixture.h"
#include "platform/pm/desktop.h"

namespace os_test {
namespace {

class OsFileSelect : public OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    char pattern[] = "/tmp/tirel-file-select-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    before = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    window(100, 100, 200, 100);
  }
  void TearDown() override {
    std::filesystem::current_path(before);
    std::filesystem::remove_all(directory);
    OsTest::TearDown();
  }

  // A string record of any characters, NULs included.
  static std::vector<uint32_t> record_of(const std::string &text) {
    std::vector<uint32_t> r(1 + (text.size() + 3) / 4);
    r[0] = uint32_t(text.size());
    std::memcpy(r.data() + 1, text.data(), text.size());
    return r;
  }

  struct Chosen {
    int32_t ok, returned;
    std::string name;
  };
  // Runs a dialog with the lines read while it is up.
  Chosen choose(bool save, const std::string &suggested, std::vector<std::string> lines) {
    auto &script = desktop().script;
    script.lines.insert(script.lines.end(), lines.begin(), lines.end());
    Chosen c{-1, -1, ""};
    const uint32_t *name = nullptr;
    if (save) {
      std::vector<uint32_t> prompt = record_of("Save it"), suggestion = record_of(suggested);
      c.returned = os_select_output_file(prompt.data(), suggestion.data(), &c.ok, &name);
    } else {
      c.returned = os_select_input_file(0, &c.ok, &name);
    }
    EXPECT_EQ(script.next, script.lines.size()) << "every line was read while the dialog was up";
    if (name) c.name.assign(reinterpret_cast<const char *>(name + 1), name[0]);
    return c;
  }

  std::string directory;
  std::filesystem::path before;
};

TEST_F(OsFileSelect, OkAndTheNameForEachEnding) {
  struct Case {
    const char *what;
    bool save;
    std::string suggested;
    std::vector<std::string> lines;
    int32_t ok;
    std::string name;  // "@" stands for the directory
  };
  const std::string long_name(300, 'x');
  const Case cases[] = {
      {"open, a name typed", false, "", {"type a.txt", "key enter"}, 1, "@/a.txt"},
      {"open, cancelled", false, "", {"type a.txt", "key esc"}, 0, ""},
      {"save, the suggestion taken", true, "b.txt", {"key enter"}, 1, "@/b.txt"},
      {"save, another name", true, "b.txt", {"type c.txt", "key enter"}, 1, "@/c.txt"},
      {"save, cancelled", true, "b.txt", {"key esc"}, 0, "b.txt"},
      {"save, a NUL in the suggestion", true, std::string("d.txt\0e", 7), {"key enter"}, 1, "@/d.txt"},
      // Cut to 259 characters, the name makes a path too long: refused
      // (the box closed with Enter), then cancelled.
      {"save, a suggestion too long", true, long_name, {"key enter", "key enter", "key esc"}, 0,
       long_name.substr(0, 259)},
  };
  for (const Case &c : cases) {
    Chosen got = choose(c.save, c.suggested, c.lines);
    std::string expected = c.name;
    if (!expected.empty() && expected[0] == '@') expected = directory + expected.substr(1);
    EXPECT_EQ(got.ok, c.ok) << c.what;
    EXPECT_EQ(got.returned, c.ok) << c.what;
    EXPECT_EQ(got.name, expected) << c.what;
    drain();
  }
}

}  // namespace
}  // namespace os_test
