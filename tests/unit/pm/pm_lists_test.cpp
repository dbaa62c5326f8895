// List boxes, drop-down list combo boxes and standalone scroll bars as
// controls in a window of the logging class, their owner: the LM_ and SBM_
// messages, selection and scrolling by pointer and keys, and the
// notifications the owner gets.
#include <string>

#include "pm_controls_fixture.h"
#include "pm_screenshot.h"

namespace pm_test {
namespace {

constexpr ULONG list_id = 0x0801, combo_id = 0x0802, bar_id = 0x0803;

class PmLists : public PmControls {
 protected:
  void SetUp() override {
    PmControls::SetUp();
    HPS hps = WinGetPS(owner);
    FONTMETRICS m{};
    GpiQueryFontMetrics(hps, sizeof m, &m);
    WinReleasePS(hps);
    line = m.lMaxAscender + m.lMaxDescender;
  }

  HWND control(const char *window_class, ULONG style, int32_t x, int32_t y, int32_t cx, int32_t cy, ULONG id) {
    return PmControls::control(window_class, "", style, id, x, y, cx, cy);
  }

  int32_t send(HWND h, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) { return int32_t(WinSendMsg(h, msg, mp1, mp2)); }
  int32_t insert(HWND h, const char *text, int32_t where = LIT_END) {
    return send(h, LM_INSERTITEM, MPARAM(where), MPARAM(text));
  }
  std::string text_of(HWND h, int32_t index) {
    char buffer[64] = "?";
    send(h, LM_QUERYITEMTEXT, mp_from_shorts(index, sizeof buffer), MPARAM(buffer));
    return buffer;
  }
  int32_t selected(HWND h) { return send(h, LM_QUERYSELECTION, MPARAM(LIT_FIRST)); }
  WindowPos pos_of(HWND h) {
    WindowPos p{};
    WinQueryWindowPos(h, &p);
    return p;
  }

  // The WM_CONTROL codes the owner got from one control, in order.
  std::vector<ULONG> notifications(ULONG id) {
    std::vector<ULONG> codes;
    for (const Logged &l : logged(WM_CONTROL))
      if (l.hwnd == owner && ULONG(mp_low_short(l.mp1)) == id) codes.push_back(ULONG(mp_high_short(l.mp1)));
    return codes;
  }
  // The keys that reached the owner (virtual key of each press).
  std::vector<ULONG> keys_passed_on() {
    std::vector<ULONG> keys;
    for (const Logged &l : logged(WM_CHAR))
      if (l.hwnd == owner && !(ULONG(l.mp1) & KC_KEYUP)) keys.push_back(ULONG(mp_high_short(l.mp2)));
    return keys;
  }
  void run(std::initializer_list<std::string> lines) {
    for (const std::string &l : lines) input(l.c_str());
    pump();
  }
  // A script line that moves the pointer to pixel (x, y) of a window from its top left.
  static std::string at(HWND h, int32_t x, int32_t y) {
    return "move " + std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
  }
  // The middle of item row `row` (0: the top one shown) of a list box.
  std::string at_row(HWND list, int32_t row) { return at(list, 20, 1 + row * line + line / 2); }

  int32_t line = 0;
};

TEST_F(PmLists, ItemsAreInsertedQueriedChangedAndDeleted) {
  HWND list = control(WC_LISTBOX, LS_NOADJUSTPOS, 10, 10, 150, 100, list_id);
  struct Insert {
    const char *text;
    int32_t where, index;
  };
  const Insert inserts[] = {{"pear", LIT_END, 0},         {"apple", LIT_END, 1},
                            {"fig", 1, 1},                {"cherry", LIT_SORTASCENDING, 0},
                            {"quince", LIT_SORTDESCENDING, 0}, {"date", 9, LIT_ERROR},
                            {"kiwi", -4, LIT_ERROR}};
  for (const Insert &i : inserts) EXPECT_EQ(insert(list, i.text, i.where), i.index) << i.text;
  const char *expected[] = {"quince", "cherry", "pear", "fig", "apple"};
  ASSERT_EQ(send(list, LM_QUERYITEMCOUNT), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(text_of(list, i), expected[i]) << i;
  EXPECT_EQ(send(list, LM_QUERYITEMTEXTLENGTH, 0), 6);
  EXPECT_EQ(send(list, LM_QUERYITEMTEXTLENGTH, 5), LIT_ERROR);

  // A short buffer gets what fits, ended by a zero.
  char small[4];
  EXPECT_EQ(send(list, LM_QUERYITEMTEXT, mp_from_shorts(1, 4), MPARAM(small)), 3);
  EXPECT_STREQ(small, "che");
  EXPECT_EQ(send(list, LM_QUERYITEMTEXT, mp_from_shorts(7, 4), MPARAM(small)), 0);

  // The selection moves with the items around it and goes with its item.
  EXPECT_EQ(selected(list), LIT_NONE);
  EXPECT_EQ(send(list, LM_SELECTITEM, 2, 1), 1);
  EXPECT_EQ(selected(list), 2);
  EXPECT_EQ(send(list, LM_QUERYSELECTION, 2), LIT_NONE) << "none after the selected one";
  EXPECT_EQ(send(list, LM_SELECTITEM, 8, 1), 0);
  EXPECT_EQ(insert(list, "banana", 0), 0);
  EXPECT_EQ(selected(list), 3);
  EXPECT_EQ(send(list, LM_DELETEITEM, 1), 5);
  EXPECT_EQ(selected(list), 2);
  EXPECT_EQ(text_of(list, 2), "pear");
  EXPECT_EQ(send(list, LM_SETITEMTEXT, 2, MPARAM("plum")), 1);
  EXPECT_EQ(text_of(list, 2), "plum");
  EXPECT_EQ(send(list, LM_DELETEITEM, 2), 4);
  EXPECT_EQ(selected(list), LIT_NONE);
  EXPECT_EQ(send(list, LM_DELETEITEM, 4), LIT_ERROR);
  send(list, LM_SELECTITEM, 0, 1);
  EXPECT_EQ(send(list, LM_SELECTITEM, 0, 0), 1);
  EXPECT_EQ(selected(list), LIT_NONE) << "deselected";
  send(list, LM_SELECTITEM, 1, 1);
  EXPECT_EQ(send(list, LM_DELETEALL), 1);
  EXPECT_EQ(send(list, LM_QUERYITEMCOUNT), 0);
  EXPECT_EQ(selected(list), LIT_NONE);

  // Every change of the selection was told to the owner, with the list's id.
  // (Selections moved by inserts and deletes around them are not changes.)
  std::vector<ULONG> selects(6, LN_SELECT);
  EXPECT_EQ(notifications(list_id), selects);
  for (const Logged &l : logged(WM_CONTROL)) EXPECT_EQ(l.mp2, list);
}

TEST_F(PmLists, ThePointerAndTheKeysSelect) {
  HWND list = control(WC_LISTBOX, LS_NOADJUSTPOS, 10, 10, 150, 2 + 4 * line, list_id);
  for (const char *t : {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"}) insert(list, t);
  pump();
  message_log().clear();
  run({at_row(list, 2), "click 1"});
  EXPECT_EQ(selected(list), 2);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list) << "a press gives the list the focus";
  // The selection follows the pointer while the button is held.
  run({at_row(list, 0), "down 1", at_row(list, 3), at_row(list, 1), "up 1"});
  EXPECT_EQ(selected(list), 1);

  struct Key {
    const char *key;
    int32_t selected, top;
  };
  // Four items show; page moves by three.
  const Key keys[] = {{"down", 2, 0}, {"down", 3, 0}, {"down", 4, 1}, {"pagedown", 7, 4}, {"end", 9, 6},
                      {"down", 9, 6}, {"up", 8, 6},   {"pageup", 5, 5}, {"home", 0, 0}, {"up", 0, 0}};
  for (const Key &k : keys) {
    run({std::string("key ") + k.key});
    EXPECT_EQ(selected(list), k.selected) << k.key;
    EXPECT_EQ(send(list, LM_QUERYTOPINDEX), k.top) << k.key;
  }
  message_log().clear();
  run({"key enter", "key tab", "key esc", "key a"});
  EXPECT_EQ(notifications(list_id), std::vector<ULONG>{LN_ENTER});
  EXPECT_EQ(keys_passed_on(), (std::vector<ULONG>{VK_NEWLINE, VK_TAB, VK_ESC, 0}));
  message_log().clear();
  run({at_row(list, 3), "dclick 1"});
  EXPECT_EQ(selected(list), 3);
  EXPECT_EQ(notifications(list_id), (std::vector<ULONG>{LN_SELECT, LN_ENTER}));
  message_log().clear();
  run({at(list, 20, 2 + 4 * line - 1), "click 1"});  // below the last whole row: no item there
  EXPECT_EQ(selected(list), 3);
}

TEST_F(PmLists, TheScrollBarAndTheTopIndex) {
  HWND list = control(WC_LISTBOX, LS_NOADJUSTPOS, 10, 10, 150, 2 + 5 * line, list_id);
  for (int i = 0; i < 20; ++i) insert(list, ("item " + std::to_string(i)).c_str());
  HWND bar = WinWindowFromID(list, 1);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(MRESULT(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0)), mp_from_shorts(0, 15));
  EXPECT_EQ(send(list, LM_SETTOPINDEX, 12), 1);
  EXPECT_EQ(send(list, LM_QUERYTOPINDEX), 12);
  EXPECT_EQ(send(bar, SBM_QUERYPOS), 12);
  EXPECT_EQ(send(list, LM_SETTOPINDEX, 19), 1);
  EXPECT_EQ(send(list, LM_QUERYTOPINDEX), 15) << "the last five fill the list";
  EXPECT_EQ(send(list, LM_SETTOPINDEX, 20), 0);
  send(list, LM_SETTOPINDEX, 3);
  pump();
  std::string b = std::to_string(bar);
  struct Part {
    const char *part;
    int32_t top;
  };
  const Part parts[] = {{"linedown", 4}, {"lineup", 3}, {"pagedown", 7}, {"pageup", 3}};
  for (const Part &p : parts) {
    run({"move part " + b + " " + p.part, "click 1"});
    EXPECT_EQ(send(list, LM_QUERYTOPINDEX), p.top) << p.part;
    EXPECT_EQ(send(bar, SBM_QUERYPOS), p.top) << p.part;
  }
  run({"move part " + b + " thumb", "down 1", "move " + b + " 8 " + std::to_string(2 + 5 * line - 10), "up 1"});
  EXPECT_EQ(send(list, LM_QUERYTOPINDEX), 15) << "dragged to the end";
  // Clicking an item of a scrolled list selects that item.
  run({at_row(list, 1), "click 1"});
  EXPECT_EQ(selected(list), 16);
  // Deleting items brings the top back into range.
  for (int i = 0; i < 12; ++i) send(list, LM_DELETEITEM, 0);
  EXPECT_EQ(send(list, LM_QUERYTOPINDEX), 3);
  EXPECT_EQ(MRESULT(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0)), mp_from_shorts(0, 3));
}

TEST_F(PmLists, WithoutLsNoAdjustPosTheHeightIsCutToWholeItems) {
  const int32_t asked = 6 * line + 7;
  struct Case {
    ULONG style;
    int32_t cy, y;  // the height and bottom edge after creation and after a resize
  };
  const Case cases[] = {{0, 2 + 6 * line, 20 + asked - (2 + 6 * line)}, {LS_NOADJUSTPOS, asked, 20}};
  for (const Case &c : cases) {
    HWND list = control(WC_LISTBOX, c.style, 10, 20, 150, asked, list_id);
    EXPECT_EQ(pos_of(list).cy, c.cy) << c.style;
    EXPECT_EQ(pos_of(list).y, c.y) << c.style << ": the top edge stays";
    WinSetWindowPos(list, 0, 10, 20, 150, asked, SWP_MOVE | SWP_SIZE);
    EXPECT_EQ(pos_of(list).cy, c.cy) << c.style;
    EXPECT_EQ(pos_of(list).y, c.y) << c.style;
    WinDestroyWindow(list);
  }
}

// The combo box of a dialog's pop-up: sized as the dialog device sizes it,
// a field one line and 4 pixels high over a list of three lines.
class PmCombo : public PmLists {
 protected:
  void SetUp() override {
    PmLists::SetUp();
    combo = control(WC_COMBOBOX, CBS_DROPDOWNLIST, 20, 40, 160, line + 3 * line + 6, combo_id);
    for (const char *t : {"red", "green", "blue", "cyan", "black"}) insert(combo, t);
    WinSetWindowText(combo, "green");
    send(combo, LM_SELECTITEM, 1, 1);
    list = WinWindowFromID(combo, CBID_LIST);
    pump();
    message_log().clear();
  }
  std::string text() {
    char buffer[32];
    WinQueryWindowText(combo, sizeof buffer, buffer);
    return buffer;
  }
  bool dropped() { return WinIsWindowVisible(list); }
  std::string at_field() { return at(combo, 40, 2); }

  HWND combo = 0, list = 0;
};

TEST_F(PmCombo, TheWindowHoldsTheListThatDropsDownOnAClickAndClosesOnAChoice) {
  WindowPos c = pos_of(combo), l = pos_of(list);
  EXPECT_EQ(c.cy, 4 * line + 6) << "the window's height includes the list";
  EXPECT_EQ(l.cy, 3 * line + 2);
  EXPECT_EQ(l.y, 0);
  EXPECT_FALSE(dropped());
  EXPECT_EQ(send(combo, LM_QUERYITEMCOUNT), 5) << "LM_ messages reach the list";

  run({at(combo, 40, line + 10), "click 1"});  // where the list would be: nothing there
  EXPECT_FALSE(dropped());
  run({at_field(), "click 1"});
  EXPECT_TRUE(dropped());
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list);
  EXPECT_EQ(notifications(combo_id), std::vector<ULONG>{CBN_SHOWLIST});
  EXPECT_TRUE(looks_as_expected("combo_dropped", int(owner)));

  // The list shows the chosen item at its top; a click on another chooses it.
  EXPECT_EQ(send(list, LM_QUERYTOPINDEX), 1);
  message_log().clear();
  run({at(list, 20, 1 + line + line / 2), "click 1"});
  EXPECT_FALSE(dropped());
  EXPECT_EQ(selected(combo), 2);
  EXPECT_EQ(text(), "blue");
  EXPECT_EQ(notifications(combo_id), std::vector<ULONG>{CBN_LBSELECT});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), combo);
  EXPECT_TRUE(looks_as_expected("combo_chosen", int(owner)));

  // A click on the field while the list is down closes it without a choice.
  run({at_field(), "click 1", at_field(), "click 1"});
  EXPECT_FALSE(dropped());
  EXPECT_EQ(text(), "blue");
}

TEST_F(PmCombo, KeysChooseAndEscGivesUp) {
  WinSetFocus(HWND_DESKTOP, combo);
  struct Step {
    const char *keys;
    bool dropped;
    const char *text;
    std::vector<ULONG> told;
  };
  const Step steps[] = {
      {"key down", false, "blue", {CBN_LBSELECT}},
      {"key up", false, "green", {CBN_LBSELECT}},
      {"key up", false, "red", {CBN_LBSELECT}},
      {"key up", false, "red", {}},
      {"key down alt", true, "red", {CBN_SHOWLIST}},
      {"key down", true, "green", {}},  // the field follows the list while it is down
      {"key esc", false, "red", {}},
      {"key down alt", true, "red", {CBN_SHOWLIST}},
      {"key end", true, "black", {}},
      {"key enter", false, "black", {CBN_LBSELECT}},
  };
  for (const Step &s : steps) {
    message_log().clear();
    run({s.keys});
    EXPECT_EQ(dropped(), s.dropped) << s.keys;
    EXPECT_EQ(text(), s.text) << s.keys;
    EXPECT_EQ(notifications(combo_id), s.told) << s.keys;
  }
  EXPECT_TRUE(keys_passed_on().empty()) << "the Enter that chose stays in the combo box";
  message_log().clear();
  run({"key tab"});
  EXPECT_EQ(keys_passed_on(), std::vector<ULONG>{VK_TAB});

  // The focus moving elsewhere closes the list without a choice.
  run({"key down alt", "key down"});
  ASSERT_TRUE(dropped());
  WinSetFocus(HWND_DESKTOP, owner);
  EXPECT_FALSE(dropped());
  EXPECT_EQ(text(), "black");
}

// A scroll bar standing alone in a window: its commands go to its owner
// with its id; the thumb is dragged; the arrow keys work while it has the
// focus; a disabled bar takes no input.
TEST_F(PmLists, StandaloneScrollBarsTellTheirOwner) {
  HWND vertical = control(WC_SCROLLBAR, SBS_VERT, 300, 20, 16, 200, bar_id);
  HWND horizontal = control(WC_SCROLLBAR, SBS_HORZ, 20, 250, 200, 16, bar_id + 1);
  for (HWND bar : {vertical, horizontal}) {
    send(bar, SBM_SETTHUMBSIZE, mp_from_shorts(10, 110));
    send(bar, SBM_SETSCROLLBAR, 50, mp_from_shorts(0, 100));
  }
  pump();
  auto commands = [&](ULONG msg, ULONG id) {
    std::vector<std::pair<ULONG, int32_t>> got;
    for (const Logged &l : logged(msg))
      if (l.hwnd == owner && ULONG(mp_low_short(l.mp1)) == id) got.push_back({ULONG(mp_high_short(l.mp2)), mp_low_short(l.mp2)});
    return got;
  };
  struct Click {
    HWND bar;
    const char *part;
    ULONG msg, id, command;
  };
  const Click clicks[] = {{vertical, "lineup", WM_VSCROLL, bar_id, SB_LINEUP},
                          {vertical, "pagedown", WM_VSCROLL, bar_id, SB_PAGEDOWN},
                          {horizontal, "lineright", WM_HSCROLL, bar_id + 1, SB_LINERIGHT},
                          {horizontal, "pageleft", WM_HSCROLL, bar_id + 1, SB_PAGELEFT}};
  for (const Click &c : clicks) {
    message_log().clear();
    run({"move part " + std::to_string(c.bar) + " " + c.part, "click 1"});
    EXPECT_EQ(commands(c.msg, c.id), (std::vector<std::pair<ULONG, int32_t>>{{c.command, 50}})) << c.part;
  }
  message_log().clear();
  std::string v = std::to_string(vertical);
  run({"move part " + v + " thumb", "down 1", "move " + v + " 8 195", "up 1"});
  auto drag = commands(WM_VSCROLL, bar_id);
  ASSERT_GE(drag.size(), 2u);
  EXPECT_EQ(drag.back(), (std::pair<ULONG, int32_t>{SB_SLIDERPOSITION, 100}));
  EXPECT_EQ(send(vertical, SBM_QUERYPOS), 100) << "kept where it was dropped";

  struct Key {
    HWND bar;
    const char *key;
    ULONG msg, id, command;
  };
  const Key keys[] = {{vertical, "down", WM_VSCROLL, bar_id, SB_LINEDOWN},
                      {vertical, "pageup", WM_VSCROLL, bar_id, SB_PAGEUP},
                      {horizontal, "left", WM_HSCROLL, bar_id + 1, SB_LINELEFT},
                      {horizontal, "pagedown", WM_HSCROLL, bar_id + 1, SB_PAGERIGHT}};
  for (const Key &k : keys) {
    WinSetFocus(HWND_DESKTOP, k.bar);
    message_log().clear();
    run({std::string("key ") + k.key});
    ASSERT_EQ(commands(k.msg, k.id).size(), 1u) << k.key;
    EXPECT_EQ(commands(k.msg, k.id)[0].first, k.command) << k.key;
  }
  message_log().clear();
  run({"key tab"});
  EXPECT_EQ(keys_passed_on(), std::vector<ULONG>{VK_TAB});

  WinEnableWindow(vertical, false);
  pump();
  message_log().clear();
  run({"move part " + v + " lineup", "click 1"});
  EXPECT_TRUE(commands(WM_VSCROLL, bar_id).empty());
  EXPECT_TRUE(looks_as_expected("scroll_bars_standalone", int(owner)));
}

// How a list box looks: the items, the selected one, the scroll bar.
TEST_F(PmLists, ListBoxLook) {
  HWND list = control(WC_LISTBOX, 0, 20, 20, 180, 2 + 6 * line, list_id);
  for (const char *t : {"Helvetica", "Times New Roman", "Courier", "System Proportional", "System Monospaced",
                        "Helvetica Condensed", "Symbol", "Wingdings"})
    insert(list, t);
  send(list, LM_SELECTITEM, 3, 1);
  HWND disabled = control(WC_LISTBOX, 0, 220, 20, 180, 2 + 3 * line, list_id + 1);
  for (const char *t : {"first", "second"}) insert(disabled, t);
  send(disabled, LM_SELECTITEM, 0, 1);
  WinEnableWindow(disabled, false);
  pump();
  EXPECT_TRUE(looks_as_expected("list_boxes", int(owner)));
}

}  // namespace
}  // namespace pm_test
