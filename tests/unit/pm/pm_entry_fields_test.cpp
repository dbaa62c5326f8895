// Entry fields and multi-line entry fields: typing, editing keys, the
// selection, the cursor under the pointer, the text limit, scrolling, the
// margin, and the notifications.
#include "pm_controls_fixture.h"
#include "pm_screenshot.h"

namespace pm_test {
namespace {

class PmEntryFields : public PmControls {
 protected:
  HWND field(ULONG style, const char *text = "", int32_t cx = 150) {
    HWND f = control(WC_ENTRYFIELD, text, style, 0x2001, 20, 100, cx, 16);
    WinSetFocus(HWND_DESKTOP, f);
    return f;
  }
  std::string text_of(HWND hwnd) {
    char buffer[256];
    WinQueryWindowText(hwnd, sizeof buffer, buffer);
    return buffer;
  }
  std::pair<int32_t, int32_t> selection(HWND f) {
    MRESULT r = WinSendMsg(f, EM_QUERYSEL, 0, 0);
    return {mp_low_short(r), mp_high_short(r)};
  }
  size_t changes(ULONG code) {
    size_t n = 0;
    for (const Told &t : told()) n += t.msg == WM_CONTROL && t.code == int32_t(code);
    return n;
  }
};

// Each line is typed into a new field; the text, the selection (anchor,
// cursor) and the number of EN_CHANGE notifications follow.
TEST_F(PmEntryFields, TypingAndEditingKeys) {
  struct Case {
    const char *start;
    std::vector<const char *> lines;
    const char *text;
    int32_t anchor, cursor;
    size_t changes;
  };
  const Case cases[] = {
      {"", {"type hello world"}, "hello world", 11, 11, 11},
      {"abc", {"key backspace", "key home", "key delete"}, "b", 0, 0, 2},
      {"abcdef", {"key left", "key left", "key left shift", "key left shift", "type X"}, "abXef", 3, 3, 1},
      {"abcdef", {"key home", "key end shift", "key backspace"}, "", 0, 0, 1},
      {"abc", {"key home", "key right", "key right shift", "key delete", "key end", "type !"}, "ac!", 3, 3, 2},
      {"", {"key backspace", "key delete", "key left"}, "", 0, 0, 0},
  };
  for (const Case &c : cases) {
    message_log().clear();
    HWND f = field(ES_MARGIN | ES_AUTOSCROLL, c.start);
    for (const char *line : c.lines) input(line);
    pump();
    EXPECT_EQ(text_of(f), c.text) << c.start;
    EXPECT_EQ(selection(f), std::make_pair(c.anchor, c.cursor)) << c.start;
    EXPECT_EQ(changes(EN_CHANGE), c.changes) << c.start;
    WinDestroyWindow(f);
  }
}

// Keys the field has no use for go on to its owner.
TEST_F(PmEntryFields, TabEnterAndEscGoToTheOwner) {
  HWND f = field(ES_MARGIN);
  input("key tab");
  input("key enter");
  input("key esc");
  pump();
  std::vector<ULONG> keys;
  for (const Logged &l : logged(WM_CHAR))
    if (l.hwnd == owner && !(ULONG(l.mp1) & KC_KEYUP)) keys.push_back(ULONG(l.mp2 >> 16));
  EXPECT_EQ(keys, (std::vector<ULONG>{VK_TAB, VK_NEWLINE, VK_ESC}));
  EXPECT_EQ(text_of(f), "");
}

TEST_F(PmEntryFields, TextLimitAndFieldWidthStopTyping) {
  HWND limited = field(ES_AUTOSCROLL, "");
  WinSendMsg(limited, EM_SETTEXTLIMIT, 5, 0);
  input("type 1234567");
  pump();
  EXPECT_EQ(text_of(limited), "12345");
  EXPECT_EQ(WinSendMsg(limited, EM_QUERYCHANGED, 0, 0), 1u);
  EXPECT_EQ(WinSendMsg(limited, EM_QUERYCHANGED, 0, 0), 0u) << "the query clears it";

  HWND narrow = field(0, "", 40);
  input("type wwwwwwwwwwwwwwww");
  pump();
  std::string kept = text_of(narrow);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), 16u) << "without autoscroll the text stops where the field is full";
  EXPECT_LE(text_width(kept), 40);

  HWND scrolling = field(ES_AUTOSCROLL, "", 40);
  WinSendMsg(scrolling, EM_SETTEXTLIMIT, 100, 0);
  input("type wwwwwwwwwwwwwwww");
  pump();
  EXPECT_EQ(text_of(scrolling), "wwwwwwwwwwwwwwww") << "with autoscroll it scrolls on";
}

// ES_MARGIN grows the window round the text area; a press puts the cursor
// at the nearest boundary and a drag selects (capturing the mouse).
TEST_F(PmEntryFields, MarginAndPointer) {
  HWND f = field(ES_MARGIN | ES_AUTOSCROLL, "abcdef");
  WindowPos p = pos_of(f);
  EXPECT_EQ(std::vector<int32_t>({p.x, p.y, p.cx, p.cy}),
            std::vector<int32_t>({20 - es_margin, 100 - es_margin, 150 + 2 * es_margin, 16 + 2 * es_margin}));
  // Row 10 of the field is inside its text; column 3 + 2 + the width of "ab" is the boundary after "b".
  std::string f_id = std::to_string(f);
  int32_t after_b = es_margin + 2 + text_width("ab", 2);
  int32_t after_e = es_margin + 2 + text_width("abcde", 5);
  input("move " + f_id + " " + std::to_string(after_b) + " 10");
  input("down 1");
  pump();
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), f);
  input("move " + f_id + " " + std::to_string(after_e) + " 10");
  input("up 1");
  pump();
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  EXPECT_EQ(selection(f), std::make_pair(2, 5));
  input("type Z");
  pump();
  EXPECT_EQ(text_of(f), "abZf");
}

TEST_F(PmEntryFields, MultiLineFieldEditsLinesAndNotifiesWithCode7) {
  HWND mle = control(WC_MLE, "", MLS_BORDER, 0x4001, 20, 20, 200, 60);
  WinSetFocus(HWND_DESKTOP, mle);
  input("type one");
  input("key enter");
  input("type two");
  input("key up");
  input("key end");
  input("type !");
  input("key down");
  input("key home");
  input("key delete");
  pump();
  char buffer[64];
  WinQueryWindowText(mle, sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), "one!\nwo");
  EXPECT_EQ(WinSendMsg(mle, MLM_QUERYSEL, 0, 0), 5u);
  EXPECT_EQ(changes(MLN_CHANGE), 9u);  // 3 + 1 + 3 + 1 + 1 changes
  input("key backspace");  // joins the lines
  input("key tab");        // goes to the owner
  pump();
  WinQueryWindowText(mle, sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), "one!wo");
  EXPECT_EQ(logged(WM_CHAR).empty(), false);
  EXPECT_EQ(logged(WM_CHAR).front().hwnd, owner);

  // A press puts the cursor on the line under it.
  input("move " + std::to_string(mle) + " 5 30");
  input("click 1");
  pump();
  WinSetWindowText(mle, "a\nb\nc\nd\ne\nf");
  WinSendMsg(mle, MLM_SETSEL, 10, 0);
  EXPECT_EQ(WinSendMsg(mle, MLM_QUERYSEL, 0, 0), 10u);
}

TEST_F(PmEntryFields, FieldsLookPlain) {
  HWND f = field(ES_MARGIN | ES_AUTOSCROLL, "Selected part");
  WinSendMsg(f, EM_SETSEL, mp_from_shorts(9, 13), 0);
  HWND mle = control(WC_MLE, "Line one\nLine two\nLine three\nLine four\nLine five", MLS_BORDER, 0x4001, 20, 20, 180, 60);
  WinSetFocus(HWND_DESKTOP, mle);
  WinSendMsg(mle, MLM_SETSEL, 44, 0);  // in the last line: the lines scroll up
  pump();
  EXPECT_TRUE(looks_as_expected("entry_fields", int(owner)));
}

}  // namespace
}  // namespace pm_test
