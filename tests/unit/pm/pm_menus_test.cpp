// Menus: the menu bar of a frame, pull-downs and submenus built with the MM_
// messages, the system menu's shape, choosing items with the pointer, the
// keyboard and mnemonics, and accelerator tables, checked by the commands
// that reach the client and by screenshots.
#include <cstring>
#include <string>

#include "pm_fixture.h"
#include "pm_screenshot.h"

namespace pm_test {
namespace {

// The menus of the tests: ids as a program would number them.
constexpr uint16_t file_menu = 2, open_item = 3, save_item = 4, file_separator = 5, wrap_item = 6, more_item = 7,
                   deep_item = 8, edit_menu = 10, copy_item = 11, about_item = 1;

constexpr ULONG frame_flags = 0x483F;  // title bar, system menu, menu, sizing border, min and max

class PmMenus : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    FRAMECDATA data{sizeof(FRAMECDATA), frame_flags, 0, 1};
    frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Menus", 0, 100, 300, 360, 240, 0, HWND_TOP, 1, &data, nullptr);
    client = WinCreateWindow(frame, logging_class, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT,
                             nullptr, nullptr);
    WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
    WinShowWindow(frame, true);
    WinSetActiveWindow(HWND_DESKTOP, frame);
    bar = WinWindowFromID(frame, FID_MENU);
    // The client paints itself white, so that closed menus leave no trace.
    answer() = [this](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (hwnd != client || msg != WM_PAINT) return std::nullopt;
      Rect r;
      HPS hps = WinBeginPaint(hwnd, 0, &r);
      WinFillRect(hps, &r, CLR_WHITE);
      WinEndPaint(hps);
      return 0;
    };
  }

  // A pull-down made the way a program makes one: a menu window created as a
  // child of the menu bar, then inserted as an item's submenu.
  HWND add_pull_down(HWND menu, uint16_t id, const char *title, uint16_t attributes = 0) {
    HWND pull_down = WinCreateWindow(menu, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    MENUITEM item{MIT_END, MIS_TEXT, attributes, id, pull_down, 0};
    EXPECT_NE(int16_t(WinSendMsg(menu, MM_INSERTITEM, MPARAM(&item), MPARAM(title))), MIT_ERROR);
    return pull_down;
  }

  int16_t add_item(HWND menu, uint16_t id, const char *text, uint16_t attributes = 0, uint16_t style = MIS_TEXT,
                   int16_t position = MIT_END) {
    MENUITEM item{position, style, attributes, id, 0, 0};
    return int16_t(WinSendMsg(menu, MM_INSERTITEM, MPARAM(&item), MPARAM(text)));
  }

  // File: Open (with its shortcut text), Save (disabled), a separator, Wrap
  // (checked), More > Deep; Edit: Copy.
  void build_menus() {
    file = add_pull_down(bar, file_menu, "~File");
    add_item(file, open_item, "~Open\tCtrl + o");
    add_item(file, save_item, "~Save", MIA_DISABLED);
    add_item(file, file_separator, nullptr, 0, MIS_SEPARATOR);
    add_item(file, wrap_item, "~Wrap", MIA_CHECKED);
    more = add_pull_down(file, more_item, "~More");
    add_item(more, deep_item, "~Deep");
    edit = add_pull_down(bar, edit_menu, "~Edit");
    add_item(edit, copy_item, "~Copy\tCtrl + c");
    pump();
    message_log().clear();
  }

  // The commands the client got: (message, id, source, by pointer).
  struct Command {
    ULONG msg;
    int32_t id, source, pointer;
    bool operator==(const Command &) const = default;
  };
  std::vector<Command> commands() const {
    std::vector<Command> out;
    for (const Logged &l : message_log())
      if (l.hwnd == client && (l.msg == WM_COMMAND || l.msg == WM_SYSCOMMAND))
        out.push_back({l.msg, mp_low_short(l.mp1), mp_low_short(l.mp2), mp_high_short(l.mp2)});
    return out;
  }
  int client_keys() const {
    int n = 0;
    for (const Logged &l : message_log()) n += l.hwnd == client && l.msg == WM_CHAR;
    return n;
  }

  void run(const std::vector<std::string> &lines) {
    for (const std::string &line : lines) {
      input(line.c_str());
      pump();
    }
  }

  Rect rect_of(HWND hwnd) {
    Rect r{};
    WinQueryWindowRect(hwnd, &r);
    Point origin{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &origin, 1);
    return Rect{origin.x, origin.y, origin.x + r.xRight, origin.y + r.yTop};
  }

  std::string menu_move(const char *text) { return "move menu " + std::to_string(frame) + " " + text; }

  HWND frame = 0, client = 0, bar = 0, file = 0, more = 0, edit = 0;
};

TEST_F(PmMenus, TheMenuBarTakesItsRowBelowTheTitleOnceItHasAnItem) {
  Rect before = rect_of(client);
  ASSERT_NE(bar, 0u);
  EXPECT_FALSE(WinIsWindowVisible(bar));  // the default resource is an empty bar
  build_menus();
  EXPECT_TRUE(WinIsWindowVisible(bar));
  Rect after = rect_of(client), title = rect_of(WinWindowFromID(frame, FID_TITLEBAR)), row = rect_of(bar);
  int32_t menu_height = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  EXPECT_EQ(after.yTop, before.yTop - menu_height);
  EXPECT_EQ(after.yBottom, before.yBottom);
  EXPECT_EQ(row.yTop, title.yBottom);
  EXPECT_EQ(row.yTop - row.yBottom, menu_height);
  EXPECT_EQ(row.xLeft, after.xLeft);
  EXPECT_EQ(row.xRight, after.xRight);
  // Pull-downs leave the bar for the desktop and stay hidden until opened.
  EXPECT_EQ(WinQueryWindow(file, QW_PARENT), HWND_DESKTOP);
  EXPECT_EQ(WinQueryWindow(file, QW_OWNER), bar);
  EXPECT_FALSE(WinIsWindowVisible(file));

  // Deleting the last item hides the bar again and gives the row back.
  WinSendMsg(bar, MM_DELETEITEM, mp_from_shorts(edit_menu, 0), 0);
  EXPECT_EQ(int(WinSendMsg(bar, MM_DELETEITEM, mp_from_shorts(file_menu, 0), 0)), 0);
  EXPECT_FALSE(WinIsWindow(hab, file));
  EXPECT_FALSE(WinIsWindow(hab, more));
  EXPECT_FALSE(WinIsWindowVisible(bar));
  EXPECT_EQ(rect_of(client).yTop, before.yTop);
}

TEST_F(PmMenus, ItemMessagesInsertQueryChangeAndDelete) {
  build_menus();
  struct PositionCase {
    HWND *menu;
    int16_t position;
    int32_t id;
  };
  const PositionCase positions[] = {
      {&bar, 0, file_menu},  {&bar, 1, edit_menu},     {&bar, 2, -1},          {&bar, -1, -1},
      {&file, 0, open_item}, {&file, 2, file_separator}, {&file, 4, more_item}, {&more, 0, deep_item},
  };
  for (const PositionCase &c : positions)
    EXPECT_EQ(int16_t(WinSendMsg(*c.menu, MM_ITEMIDFROMPOSITION, MPARAM(uint16_t(c.position)), 0)), c.id)
        << "position " << c.position;

  // Found in the bar itself only with submenus asked for.
  MENUITEM item{};
  EXPECT_FALSE(WinSendMsg(bar, MM_QUERYITEM, mp_from_shorts(deep_item, 0), MPARAM(&item)));
  ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, mp_from_shorts(wrap_item, 1), MPARAM(&item)));
  EXPECT_EQ(item.iPosition, 3);
  EXPECT_EQ(item.afAttribute, MIA_CHECKED);
  ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, mp_from_shorts(more_item, 1), MPARAM(&item)));
  EXPECT_EQ(item.hwndSubMenu, more);
  EXPECT_EQ(int16_t(WinSendMsg(bar, MM_ITEMPOSITIONFROMID, mp_from_shorts(deep_item, 1), 0)), 0);

  // Attributes: the mask says which bits change.
  WinSendMsg(bar, MM_SETITEMATTR, mp_from_shorts(wrap_item, 1), mp_from_shorts(MIA_CHECKED | MIA_DISABLED, MIA_DISABLED));
  EXPECT_EQ(int(WinSendMsg(bar, MM_QUERYITEMATTR, mp_from_shorts(wrap_item, 1), 0xFFFF)), MIA_DISABLED);
  WinSendMsg(bar, MM_SETITEMATTR, mp_from_shorts(save_item, 1), mp_from_shorts(MIA_DISABLED, 0));
  EXPECT_EQ(int(WinSendMsg(bar, MM_QUERYITEMATTR, mp_from_shorts(save_item, 1), MIA_DISABLED)), 0);

  // Texts, at any depth.
  EXPECT_TRUE(WinSendMsg(bar, MM_SETITEMTEXT, deep_item, MPARAM("~Deeper")));
  char text[32];
  EXPECT_EQ(int(WinSendMsg(bar, MM_QUERYITEMTEXT, mp_from_shorts(deep_item, sizeof text), MPARAM(text))), 7);
  EXPECT_STREQ(text, "~Deeper");
  EXPECT_EQ(int(WinSendMsg(bar, MM_QUERYITEMTEXT, mp_from_shorts(deep_item, 4), MPARAM(text))), 3);
  EXPECT_STREQ(text, "~De");

  // Insertion at a position moves the items behind it; deletion answers
  // the items left in that menu.
  EXPECT_EQ(add_item(file, 20, "~New", 0, MIS_TEXT, 0), 0);
  EXPECT_EQ(add_item(file, 21, "Late", 0, MIS_TEXT, 99), 6);
  EXPECT_EQ(int16_t(WinSendMsg(file, MM_ITEMIDFROMPOSITION, 1, 0)), open_item);
  EXPECT_EQ(int(WinSendMsg(file, MM_QUERYITEMCOUNT, 0, 0)), 7);
  EXPECT_EQ(int16_t(WinSendMsg(bar, MM_DELETEITEM, mp_from_shorts(open_item, 1), 0)), 6);
  EXPECT_EQ(int16_t(WinSendMsg(bar, MM_DELETEITEM, mp_from_shorts(open_item, 1), 0)), MIT_ERROR);
  EXPECT_EQ(int16_t(WinSendMsg(bar, MM_DELETEITEM, mp_from_shorts(more_item, 1), 0)), 5);
  EXPECT_FALSE(WinIsWindow(hab, more));
}

// The system menu's shape, and the About entry a program puts in front.
TEST_F(PmMenus, TheSystemMenuHasAFixedShapeAndAnAboutEntryInFrontSendsCommandOne) {
  HWND button = WinWindowFromID(frame, FID_SYSMENU);
  int32_t first = int16_t(WinSendMsg(button, MM_ITEMIDFROMPOSITION, 0, 0));
  EXPECT_EQ(first, int32_t(SC_SYSMENU));
  MENUITEM item{};
  ASSERT_TRUE(WinSendMsg(button, MM_QUERYITEM, mp_from_shorts(first, 0), MPARAM(&item)));
  HWND system = item.hwndSubMenu;
  ASSERT_TRUE(WinIsWindow(hab, system));
  add_item(system, about_item, "~About...", 0, MIS_TEXT, 0);
  add_item(system, 0, nullptr, 0, MIS_SEPARATOR, 1);
  const int32_t shape[] = {about_item, 0, SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  ASSERT_EQ(int(WinSendMsg(system, MM_QUERYITEMCOUNT, 0, 0)), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(int16_t(WinSendMsg(system, MM_ITEMIDFROMPOSITION, MPARAM(i), 0)), shape[i]) << "position " << i;

  std::string button_move = "move part " + std::to_string(frame) + " sysmenu";
  run({button_move, "click 1"});
  EXPECT_TRUE(WinIsWindowVisible(system));
  // Restore does not apply to a frame that is not maximized.
  EXPECT_EQ(int(WinSendMsg(system, MM_QUERYITEMATTR, mp_from_shorts(SC_RESTORE, 0), MIA_DISABLED)), MIA_DISABLED);
  EXPECT_EQ(int(WinSendMsg(system, MM_QUERYITEMATTR, mp_from_shorts(SC_MAXIMIZE, 0), MIA_DISABLED)), 0);
  EXPECT_TRUE(looks_as_expected("menus_system", 0));
  message_log().clear();
  run({menu_move("About..."), "click 1"});
  EXPECT_EQ(commands(), (std::vector<Command>{{WM_COMMAND, about_item, CMDSRC_MENU, 1}}));
  EXPECT_FALSE(WinIsWindowVisible(system));

  // Close, chosen with the keyboard, ends in WM_CLOSE to the client.
  message_log().clear();
  run({button_move, "click 1", "key up", "key enter"});
  EXPECT_EQ(logged(WM_CLOSE).size(), 1u);
  // The double click on the button still closes at once.
  message_log().clear();
  run({button_move, "dclick 1"});
  EXPECT_EQ(logged(WM_CLOSE).size(), 1u);
  EXPECT_FALSE(WinIsWindowVisible(system));
}

// Scripted sessions: each chooses with the pointer or the keyboard and
// leaves the commands that reach the client; the client never sees a key.
TEST_F(PmMenus, ItemsAreChosenWithThePointerTheKeyboardAndMnemonics) {
  build_menus();
  struct Session {
    const char *name;
    std::vector<std::string> lines;  // "@" stands for the frame
    std::vector<Command> expected;
    int client_keys;  // WM_CHAR messages that reached the client
  };
  const Session sessions[] = {
      {"pointer", {"move menu @ File", "click 1", "move menu @ Open", "click 1"},
       {{WM_COMMAND, open_item, CMDSRC_MENU, 1}}, 0},
      {"press, drag and release", {"move menu @ File", "down 1", "move menu @ Wrap", "up 1"},
       {{WM_COMMAND, wrap_item, CMDSRC_MENU, 1}}, 0},
      {"into a submenu", {"move menu @ File", "click 1", "move menu @ More", "move menu @ Deep", "click 1"},
       {{WM_COMMAND, deep_item, CMDSRC_MENU, 1}}, 0},
      {"across the bar", {"move menu @ File", "click 1", "move menu @ Edit", "move menu @ Copy", "click 1"},
       {{WM_COMMAND, copy_item, CMDSRC_MENU, 1}}, 0},
      {"a disabled item chosen in vain", {"move menu @ File", "click 1", "move menu @ Save", "click 1", "key esc", "key esc"},
       {}, 0},
      {"a press outside closes", {"move menu @ File", "click 1", "move 10 10", "click 1"}, {}, 0},
      {"mnemonic with Alt", {"key f alt", "key o"}, {{WM_COMMAND, open_item, CMDSRC_MENU, 0}}, 0},
      {"mnemonics down a submenu", {"key F alt", "key m", "key d"}, {{WM_COMMAND, deep_item, CMDSRC_MENU, 0}}, 0},
      {"F10 and arrows", {"key f10", "key right", "key down", "key enter"},
       {{WM_COMMAND, copy_item, CMDSRC_MENU, 0}}, 0},
      {"Alt alone, arrows past the disabled item and the separator",
       {"key alt", "key down", "key down", "key down", "key enter"}, {{WM_COMMAND, wrap_item, CMDSRC_MENU, 0}}, 2},
      {"left closes a submenu", {"key f alt", "key m", "key left", "key up", "key enter"},
       {{WM_COMMAND, wrap_item, CMDSRC_MENU, 0}}, 0},
      // Alt alone reaches the client as a modifier key (its press and
      // release); the 'o' after the menu closed is a key again.
      {"Esc closes level by level", {"key f alt", "key esc", "key esc", "key o"}, {}, 2},
      {"Alt alone closes again", {"key f10", "key down", "key alt", "key o"}, {}, 2},
  };
  for (const Session &s : sessions) {
    SCOPED_TRACE(s.name);
    message_log().clear();
    for (std::string line : s.lines) {
      if (size_t at = line.find('@'); at != std::string::npos) line.replace(at, 1, std::to_string(frame));
      input(line.c_str());
      pump();
    }
    EXPECT_EQ(commands(), s.expected);
    EXPECT_EQ(client_keys(), s.client_keys);
    EXPECT_FALSE(WinIsWindowVisible(file));
    EXPECT_FALSE(WinIsWindowVisible(more));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  }
  EXPECT_EQ(tirel_test_input("move menu 999 File"), -1);
  EXPECT_EQ(tirel_test_input(menu_move("Deep").c_str()), -1);  // in a closed pull-down
}

TEST_F(PmMenus, AnOpenMenuShowsChecksShortcutsDisabledItemsAndSubmenus) {
  build_menus();
  run({menu_move("File"), "click 1", menu_move("More")});
  EXPECT_TRUE(WinIsWindowVisible(file));
  EXPECT_TRUE(WinIsWindowVisible(more));
  // The pull-down opens under its bar item, the submenu beside its row.
  Rect item_rect = rect_of(file), bar_rect = rect_of(bar);
  EXPECT_EQ(item_rect.yTop, bar_rect.yBottom);
  EXPECT_EQ(item_rect.xLeft, bar_rect.xLeft);
  EXPECT_GT(rect_of(more).xLeft, item_rect.xLeft);
  EXPECT_TRUE(looks_as_expected("menus_open", 0));
  run({"key esc", "key esc", "key esc"});
  EXPECT_TRUE(looks_as_expected("menus_closed", HWND(frame)));
}

TEST_F(PmMenus, AcceleratorsBecomeCommandsBeforeDispatch) {
  build_menus();
  struct Entry {
    uint16_t fs, key, cmd;
  };
  const Entry entries[] = {
      {AF_CHAR | AF_CONTROL, 'o', open_item},
      {0, 's', save_item},  // inert: stays in the table and matches nothing
      {AF_VIRTUALKEY | AF_SHIFT, uint16_t(VK_F1 + 1), copy_item},
      {AF_VIRTUALKEY | AF_SYSCOMMAND, uint16_t(VK_F1 + 3), uint16_t(SC_MAXIMIZE)},
  };
  std::vector<uint8_t> block(accel_table_size(4));
  auto *table = reinterpret_cast<ACCELTABLE *>(block.data());
  table->cAccel = 4;
  table->codepage = uint16_t(WinQueryCp(1));
  std::memcpy(table->aaccel, entries, sizeof entries);
  HACCEL accel = WinCreateAccelTable(hab, table);
  ASSERT_NE(accel, 0u);
  EXPECT_EQ(WinQueryAccelTable(hab, frame), 0u);
  ASSERT_TRUE(WinSetAccelTable(hab, accel, frame));
  EXPECT_EQ(WinQueryAccelTable(hab, frame), accel);

  // The copy: its size first, then the block as given.
  ULONG size = WinCopyAccelTable(accel, nullptr, 0);
  ASSERT_EQ(size, accel_table_size(4));
  std::vector<uint8_t> copy(size);
  EXPECT_EQ(WinCopyAccelTable(accel, reinterpret_cast<ACCELTABLE *>(copy.data()), size), size);
  EXPECT_EQ(copy, block);
  EXPECT_EQ(WinCopyAccelTable(accel, reinterpret_cast<ACCELTABLE *>(copy.data()), accel_table_size(1)),
            accel_table_size(1));
  EXPECT_EQ(reinterpret_cast<ACCELTABLE *>(copy.data())->cAccel, 1);

  struct KeyCase {
    const char *line;
    std::vector<Command> expected;
    int client_keys;
  };
  const KeyCase keys[] = {
      {"key o ctrl", {{WM_COMMAND, open_item, CMDSRC_ACCELERATOR, 0}}, 0},
      {"key O ctrl", {{WM_COMMAND, open_item, CMDSRC_ACCELERATOR, 0}}, 0},
      {"key o", {}, 2},                 // without Ctrl: a key
      {"key o ctrl shift", {}, 2},      // more modifiers than the entry asks for
      {"key s ctrl", {}, 2},            // the inert entry
      {"key s", {}, 2},
      {"key f2 shift", {{WM_COMMAND, copy_item, CMDSRC_ACCELERATOR, 0}}, 0},
      {"key f2", {}, 2},
  };
  for (const KeyCase &k : keys) {
    SCOPED_TRACE(k.line);
    message_log().clear();
    run({k.line});
    EXPECT_EQ(commands(), k.expected);
    EXPECT_EQ(client_keys(), k.client_keys);
  }
  // A system command entry reaches the frame as WM_SYSCOMMAND.
  run({"key f4"});
  WindowPos pos;
  ASSERT_TRUE(WinQueryWindowPos(frame, &pos));
  EXPECT_TRUE(pos.fl & SWP_MAXIMIZE);

  // The queue's own table serves frames without one; removing a frame's
  // table or destroying it leaves the keys as keys.
  ASSERT_TRUE(WinSetAccelTable(hab, 0, frame));
  ASSERT_TRUE(WinSetAccelTable(hab, accel, 0));
  message_log().clear();
  run({"key o ctrl"});
  EXPECT_EQ(commands(), (std::vector<Command>{{WM_COMMAND, open_item, CMDSRC_ACCELERATOR, 0}}));
  ASSERT_TRUE(WinDestroyAccelTable(accel));
  EXPECT_EQ(WinQueryAccelTable(hab, 0), 0u);
  EXPECT_EQ(WinCopyAccelTable(accel, nullptr, 0), 0u);
  message_log().clear();
  run({"key o ctrl"});
  EXPECT_EQ(commands(), std::vector<Command>{});
  EXPECT_EQ(client_keys(), 2);
  EXPECT_FALSE(WinSetAccelTable(hab, accel, frame));
}

}  // namespace
}  // namespace pm_test
