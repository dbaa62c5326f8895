// The file dialog over a fixture directory: what it lists, moving between
// directories, what each way of ending it gives, the refusal of a path too
// long for the record, the save dialog's suggested name, the dialog opened
// from inside a modal dialog, and its look.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/pm/message_box.h"
#include "pm_controls_fixture.h"
#include "pm_screenshot.h"

namespace pm_test {
namespace {

namespace fs = std::filesystem;

// A directory of its own for each test:
//   alpha/ (inner.txt), beta/, Zeta/, a.txt, notes.txt, Zebra, link-to-alpha -> alpha
class PmFileDialog : public PmControls {
 protected:
  void SetUp() override {
    PmControls::SetUp();
    char pattern[] = "/tmp/tirel-file-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char *d : {"alpha", "beta", "Zeta"}) fs::create_directory(root + "/" + d);
    for (const char *f : {"a.txt", "notes.txt", "Zebra", "alpha/inner.txt"}) std::ofstream(root + "/" + f) << "x";
    fs::create_directory_symlink(root + "/alpha", root + "/link-to-alpha");
    tirel_test_virtual_clock(1);
    answer() = [this](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (hwnd != owner || msg != WM_TIMER) return std::nullopt;
      tick();
      return 0;
    };
  }
  void TearDown() override {
    answer() = nullptr;
    fs::remove_all(root);
    PmControls::TearDown();
  }

  // An open (or save) dialog's record starting at `start`.
  static FILEDLG record(const std::string &start, ULONG fl = FDS_CENTER | FDS_OPEN_DIALOG,
                        const char *ok_text = "~Open") {
    FILEDLG r{};
    r.cbSize = 328;
    r.fl = fl;
    r.pszTitle = "Choose";
    r.pszOKButton = ok_text;
    r.usDlgId = 1;
    std::strncpy(r.szFullFile, start.c_str(), sizeof r.szFullFile - 1);
    return r;
  }

  // Runs the dialog over the owner.  The lines are read while it is up;
  // once it is up (a timer of the owner fires 10 ms after the first "wait
  // 10"), `then` may look at it and give more lines, which know its
  // windows.
  using Then = std::function<std::vector<std::string>(HWND dialog)>;
  HWND run(FILEDLG *r, std::vector<std::string> lines, Then then = nullptr) {
    then_ = std::move(then);
    ticks = 0;
    lines.insert(lines.begin(), "wait 10");
    auto &script = desktop().script;
    script.lines.insert(script.lines.end(), lines.begin(), lines.end());
    WinStartTimer(hab, owner, 7, 10);
    HWND frame = WinFileDlg(HWND_DESKTOP, owner, r);
    WinStopTimer(hab, owner, 7);
    EXPECT_EQ(script.next, script.lines.size()) << "every line was read while the dialog was up";
    script.lines.resize(script.next);
    return frame;
  }

  // Each tick: the first hands the dialog to `then`; a box seen up is
  // counted; a dialog still up after many ticks is a test gone wrong.
  void tick() {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (++ticks == 1 && then_) {
      std::vector<std::string> more = then_(active);
      auto &script = desktop().script;
      script.lines.insert(script.lines.end(), more.begin(), more.end());
    }
    if (message_box_window()) boxes_seen.push_back(window_text(message_box_window()));
    if (ticks > 1000) {
      ADD_FAILURE() << "the dialog is still up";
      WinPostMsg(active, WM_CLOSE, 0, 0);
    }
  }

  static std::vector<std::string> items(HWND dialog, ULONG id) {
    HWND list = WinWindowFromID(dialog, id);
    std::vector<std::string> out;
    int32_t n = int32_t(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (int32_t i = 0; i < n; ++i) {
      char text[64];
      WinSendMsg(list, LM_QUERYITEMTEXT, mp_from_shorts(i, sizeof text), MPARAM(text));
      out.push_back(text);
    }
    return out;
  }

  // The lines that put the pointer on item `index` of a list of the dialog.
  static std::string on_item(HWND dialog, ULONG list, int32_t index) {
    int32_t row = text_measure().line_height;
    return "move " + std::to_string(WinWindowFromID(dialog, list)) + " 20 " + std::to_string(1 + index * row + row / 2);
  }

  static std::string path_of(const FILEDLG &r) { return r.szFullFile; }

  std::string root;
  int ticks = 0;
  std::vector<std::string> boxes_seen;
  Then then_;
};

// The lists: ".." and the subdirectories (a link to one among them), the
// regular files, each sorted by bytes; the directory's path above them.
TEST_F(PmFileDialog, ListsTheDirectory) {
  struct Case {
    std::string start;
    std::vector<std::string> directories, files;
    std::string name;  // in the name field at the start
  };
  const Case cases[] = {
      {root, {"..", "Zeta", "alpha", "beta", "link-to-alpha"}, {"Zebra", "a.txt", "notes.txt"}, ""},
      {root + "/alpha", {".."}, {"inner.txt"}, ""},
      {root + "/beta/", {".."}, {}, ""},
      {root + "/alpha/proposal.txt", {".."}, {"inner.txt"}, "proposal.txt"},
  };
  for (const Case &c : cases) {
    FILEDLG r = record(c.start);
    std::vector<std::string> directories, files;
    std::string directory, name;
    run(&r, {"key esc"}, [&](HWND dialog) {
      directories = items(dialog, FDLG_DIRECTORY_LIST);
      files = items(dialog, FDLG_FILE_LIST);
      directory = window_text(WinWindowFromID(dialog, FDLG_DIRECTORY_TEXT));
      name = window_text(WinWindowFromID(dialog, FDLG_NAME_FIELD));
      return std::vector<std::string>{};
    });
    EXPECT_EQ(directories, c.directories) << c.start;
    EXPECT_EQ(files, c.files) << c.start;
    EXPECT_EQ(name, c.name) << c.start;
    std::string expected_directory = fs::path(c.start).lexically_normal().string();
    if (!c.name.empty()) expected_directory = fs::path(expected_directory).parent_path().string();
    if (expected_directory.size() > 1 && expected_directory.back() == '/') expected_directory.pop_back();
    EXPECT_EQ(directory, expected_directory) << c.start;
  }
}

// Without a directory in the record the dialog starts in the process's
// current directory (a bare name goes to the name field).
TEST_F(PmFileDialog, StartsInTheCurrentDirectory) {
  std::string before = fs::current_path().string();
  fs::current_path(root + "/alpha");
  for (const char *start : {"", "draft.txt"}) {
    FILEDLG r = record(start);
    std::vector<std::string> files;
    std::string name;
    run(&r, {"key esc"}, [&](HWND dialog) {
      files = items(dialog, FDLG_FILE_LIST);
      name = window_text(WinWindowFromID(dialog, FDLG_NAME_FIELD));
      return std::vector<std::string>{};
    });
    EXPECT_EQ(files, std::vector<std::string>{"inner.txt"}) << start;
    EXPECT_EQ(name, start);
  }
  fs::current_path(before);
}

// Every way of ending it: the path chosen with DID_OK, or DID_CANCEL and
// the record's path as it was.
TEST_F(PmFileDialog, EndingsGiveTheirResults) {
  struct Case {
    const char *what;
    std::string start;
    std::vector<std::string> lines;  // after the dialog is up
    Then then;
    int32_t result;
    std::string path;
  };
  const std::string start = root + "/";
  const Case cases[] = {
      {"a name typed and Enter", start, {"type new.txt", "key enter"}, nullptr, DID_OK, root + "/new.txt"},
      {"a name and the OK button", start, {"type new.txt", "move item 0 1", "click 1"}, nullptr, DID_OK,
       root + "/new.txt"},
      {"a name and Alt with the mnemonic", start, {"type new.txt", "key o alt"}, nullptr, DID_OK, root + "/new.txt"},
      {"a file clicked, then OK", start, {}, [](HWND d) {
         return std::vector<std::string>{on_item(d, FDLG_FILE_LIST, 2), "click 1", "move item 0 1", "click 1"};
       }, DID_OK, root + "/notes.txt"},
      {"a file double-clicked", start, {}, [](HWND d) {
         return std::vector<std::string>{on_item(d, FDLG_FILE_LIST, 1), "dclick 1"};
       }, DID_OK, root + "/a.txt"},
      {"a file chosen with the keys", start, {"key tab", "key tab", "key down", "key down", "key enter"}, nullptr,
       DID_OK, root + "/a.txt"},
      {"into a directory by double click", start, {}, [](HWND d) {
         return std::vector<std::string>{on_item(d, FDLG_DIRECTORY_LIST, 2), "dclick 1", "key tab shift", "type x",
                                         "key enter"};
       }, DID_OK, root + "/alpha/x"},
      {"into a directory with the keys", start,
       {"key tab", "key down", "key down", "key down", "key enter", "key tab shift", "type y", "key enter"}, nullptr,
       DID_OK, root + "/alpha/y"},
      {"up by double click on ..", root + "/alpha", {}, [](HWND d) {
         return std::vector<std::string>{on_item(d, FDLG_DIRECTORY_LIST, 0), "dclick 1", "key tab shift", "type z",
                                         "key enter"};
       }, DID_OK, root + "/z"},
      {"a directory's name typed", start, {"type beta", "key enter", "type w", "key enter"}, nullptr, DID_OK,
       root + "/beta/w"},
      {"a path typed", start, {"type alpha/../beta/v", "key enter"}, nullptr, DID_OK, root + "/beta/v"},
      {"OK with no name does nothing", start, {"key enter", "type u", "key enter"}, nullptr, DID_OK, root + "/u"},
      {"Esc", start, {"type new.txt", "key esc"}, nullptr, DID_CANCEL, start},
      {"the Cancel button", start, {"type new.txt", "move item 0 2", "click 1"}, nullptr, DID_CANCEL, start},
      {"the close gesture", start, {"type new.txt"}, [](HWND d) {
         return std::vector<std::string>{"move part " + std::to_string(d) + " close", "dclick 1"};
       }, DID_CANCEL, start},
  };
  for (const Case &c : cases) {
    FILEDLG r = record(c.start);
    r.lReturn = 77;
    HWND frame = run(&r, c.lines, c.then);
    EXPECT_NE(frame, 0u) << c.what;
    EXPECT_FALSE(WinIsWindow(hab, frame)) << c.what;
    EXPECT_EQ(r.lReturn, c.result) << c.what;
    EXPECT_EQ(path_of(r), c.path) << c.what;
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner) << c.what;
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), 0u) << c.what;
  }
  EXPECT_TRUE(boxes_seen.empty());
}

// A path of 259 bytes fits with its NUL; one of 260 is refused with a
// message box and the dialog stays, so a shorter name can follow.
TEST_F(PmFileDialog, RefusesAPathTooLong) {
  std::string start = root + "/";
  std::string fits(size_t(file_dialog_path_size - 1) - start.size(), 'f');
  struct Case {
    std::string name;
    std::vector<std::string> after;
    size_t boxes;
    std::string path;
  };
  const Case cases[] = {
      {fits, {}, 0, start + fits},
      {fits + "g", {"wait 20", "key enter", "key backspace", "key enter"}, 1, start + fits},
      {fits + "gh", {"wait 20", "move item 0 1", "click 1", "key esc"}, 1, ""},
  };
  for (const Case &c : cases) {
    boxes_seen.clear();
    FILEDLG r = record(start);
    std::vector<std::string> lines{"type " + c.name, "key enter"};
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    run(&r, lines);
    std::set<std::string> distinct(boxes_seen.begin(), boxes_seen.end());
    EXPECT_EQ(distinct.size(), c.boxes) << c.name.size();
    EXPECT_EQ(r.lReturn, c.path.empty() ? int32_t(DID_CANCEL) : int32_t(DID_OK)) << c.name.size();
    EXPECT_EQ(path_of(r), c.path.empty() ? start : c.path) << c.name.size();
  }
}

// The save dialog shows its suggested name selected in the field: Enter
// takes it (an existing file too, without asking), typing replaces it.
TEST_F(PmFileDialog, SaveAsWithASuggestedName) {
  struct Case {
    std::string suggested;
    std::vector<std::string> lines;
    std::string path;
  };
  const Case cases[] = {
      {root + "/report.txt", {"key enter"}, root + "/report.txt"},
      {root + "/notes.txt", {"key enter"}, root + "/notes.txt"},
      {root + "/alpha/report.txt", {"type other.txt", "key enter"}, root + "/alpha/other.txt"},
  };
  for (const Case &c : cases) {
    FILEDLG r = record(c.suggested, FDS_CENTER | FDS_SAVEAS_DIALOG, "~Save");
    std::string title;
    run(&r, c.lines, [&](HWND d) {
      title = window_text(d);
      return std::vector<std::string>{};
    });
    EXPECT_EQ(title, "Choose");
    EXPECT_EQ(r.lReturn, int32_t(DID_OK)) << c.suggested;
    EXPECT_EQ(path_of(r), c.path);
  }
}

// A null record makes no dialog; the dialog's place and id follow the
// record.
TEST_F(PmFileDialog, RecordSetsPlaceAndId) {
  EXPECT_EQ(WinFileDlg(HWND_DESKTOP, owner, nullptr), 0u);
  struct Case {
    ULONG fl;
    bool centred;
  };
  for (const Case &c : {Case{FDS_CENTER | FDS_OPEN_DIALOG, true}, Case{FDS_OPEN_DIALOG, false}}) {
    FILEDLG r = record(root);
    r.fl = c.fl;
    r.x = 30;
    r.y = 40;
    r.usDlgId = 0x55;
    WindowPos p{};
    uint16_t id = 0;
    run(&r, {"key esc"}, [&](HWND d) {
      p = pos_of(d);
      id = WinQueryWindowUShort(d, QWS_ID);
      return std::vector<std::string>{};
    });
    EXPECT_EQ(id, 0x55);
    if (c.centred) {
      EXPECT_EQ(p.x, (pm_desktop_width - p.cx) / 2);
      EXPECT_EQ(p.y, (pm_desktop_height - p.cy) / 2);
    } else {
      EXPECT_EQ(p.x, 30);
      EXPECT_EQ(p.y, 40);
    }
  }
}

// Opened from a button of a system-modal dialog, the file dialog (owned
// by it) takes input; afterwards the modal dialog does again.
TEST_F(PmFileDialog, WorksFromInsideAModalDialog) {
  constexpr ULONG browse = 0x30;
  FILEDLG r = record(root + "/");
  static FILEDLG *chosen;
  chosen = &r;
  static PFNWP proc;
  proc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_COMMAND && mp_low_short(mp1) == int32_t(browse)) {
      WinFileDlg(HWND_DESKTOP, hwnd, chosen);
      return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  };
  HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, proc, 0, 100, nullptr);
  ASSERT_NE(dialog, 0u);
  WinCreateWindow(dialog, WC_BUTTON, "~Browse", WS_VISIBLE | BS_PUSHBUTTON | BS_AUTOSIZE, 20, 20, 0, 0, dialog,
                  HWND_TOP, browse, nullptr, nullptr);
  WinCreateWindow(dialog, WC_BUTTON, "OK", WS_VISIBLE | BS_PUSHBUTTON | BS_AUTOSIZE | BS_DEFAULT, 120, 20, 0, 0, dialog,
                  HWND_TOP, 0x31, nullptr, nullptr);
  // Back in the modal dialog the focus is on Browse again, so it is
  // ended with a click on its OK button.
  queue_script({"move item 0 " + std::to_string(browse), "click 1", "type picked.txt", "key enter", "key b alt",
                "key esc", "move item 0 49", "click 1"});
  EXPECT_EQ(WinProcessDlg(dialog), 0x31u) << "the modal dialog takes input again at the end";
  EXPECT_EQ(r.lReturn, int32_t(DID_CANCEL)) << "the second file dialog was cancelled";
  EXPECT_EQ(path_of(r), root + "/picked.txt") << "the first one chose";
  WinDestroyWindow(dialog);
}

// The dialog's look, taken while it is up over a fixture whose path is too
// long for its line (only its end shows, so the picture does not depend on
// where the fixture is).
TEST_F(PmFileDialog, LooksPlain) {
  std::string deep = root + "/a-directory-with-a-rather-long-name/and-another-one-below-it/and-a-third/documents";
  fs::create_directories(deep + "/letters");
  fs::create_directories(deep + "/invoices");
  for (const char *f : {"budget.txt", "plan.txt", "minutes-of-the-meeting.txt"}) std::ofstream(deep + "/" + f) << "x";
  FILEDLG r = record(deep + "/plan.txt");
  ::testing::AssertionResult looked = ::testing::AssertionFailure() << "not looked at";
  std::string shown;
  run(&r, {"key esc"}, [&](HWND d) {
    shown = window_text(WinWindowFromID(d, FDLG_DIRECTORY_TEXT));
    looked = looks_as_expected("file_dialog", int(d));
    return std::vector<std::string>{};
  });
  EXPECT_EQ(shown.substr(0, 3), "...");
  EXPECT_EQ(shown.substr(shown.size() - 10), "/documents");
  EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace pm_test
