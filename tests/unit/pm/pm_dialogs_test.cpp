// Dialogs: the templates, the default dialog procedure's keys (Tab, the
// arrows, Enter, Esc), the modal loop, system modality with a message box
// opened from a modal dialog, the item text calls, and how a dialog looks.
#include "platform/pm/frames.h"
#include "pm_controls_fixture.h"
#include "pm_screenshot.h"

namespace pm_test {
namespace {

struct DialogMessage {
  ULONG msg;
  int32_t mp1_low;
  bool operator==(const DialogMessage &) const = default;
};

std::vector<DialogMessage> &dialog_log() {
  static std::vector<DialogMessage> log;
  return log;
}

// What the OS layer's dialog procedure does with commands and closing: it
// takes them itself, so the dialog stays up.
MRESULT keeping_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_CLOSE || msg == WM_CONTROL) {
    dialog_log().push_back({msg, mp_low_short(mp1)});
    if (msg != WM_CONTROL) return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Its Ask button opens a message box owned by the dialog.
MRESULT asking_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && mp_low_short(mp1) == 0x1009) {
    ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd, "Sure?", "Question", 0, MB_YESNO);
    dialog_log().push_back({WM_USER, int32_t(answer)});
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class PmDialogs : public PmControls {
 protected:
  void SetUp() override {
    PmControls::SetUp();
    dialog_log().clear();
  }

  // A dialog made as the dialog device makes one: every control created in
  // front of the others (so the z-order is the reverse of creation), an
  // entry field, a radio group, a check box, a static, a disabled button,
  // OK (default) and Cancel.
  HWND make_dialog(PFNWP proc, ULONG template_id = 100) {
    HWND d = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, proc, 0, template_id, nullptr);
    EXPECT_NE(d, 0u);
    auto add = [&](const char *cls, const char *text, ULONG style, ULONG id, int32_t x, int32_t y, int32_t cx, int32_t cy) {
      return WinCreateWindow(d, cls, text, WS_VISIBLE | style, x, y, cx, cy, d, HWND_TOP, id, nullptr, nullptr);
    };
    add(WC_ENTRYFIELD, "", ES_MARGIN | ES_AUTOSCROLL | WS_GROUP, 0x2001, 12, 140, 200, 16);
    add(WC_BUTTON, "Red", BS_AUTORADIOBUTTON | BS_AUTOSIZE | WS_GROUP, 0x1002, 12, 112, 0, 0);
    add(WC_BUTTON, "Green", BS_AUTORADIOBUTTON | BS_AUTOSIZE, 0x1003, 80, 112, 0, 0);
    add(WC_BUTTON, "Blue", BS_AUTORADIOBUTTON | BS_AUTOSIZE, 0x1004, 160, 112, 0, 0);
    add(WC_BUTTON, "Bold", BS_AUTOCHECKBOX | BS_AUTOSIZE | WS_GROUP, 0x1005, 12, 86, 0, 0);
    add(WC_STATIC, "Just text", SS_TEXT | SS_AUTOSIZE | WS_GROUP, 6, 120, 86, -1, -1);
    add(WC_BUTTON, "Off", BS_PUSHBUTTON | BS_AUTOSIZE | WS_GROUP | WS_DISABLED, 0x1007, 200, 50, 0, 0);
    add(WC_BUTTON, "OK", BS_PUSHBUTTON | BS_AUTOSIZE | BS_DEFAULT | WS_GROUP, 0x1008, 12, 12, 0, 0);
    add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | BS_AUTOSIZE | WS_GROUP, 0x1009, 80, 12, 0, 0);
    WinSendDlgItemMsg(d, 0x1003, BM_SETCHECK, 1, 0);
    return d;
  }

  void show(HWND d) {
    WinShowWindow(d, true);
    WinSetActiveWindow(HWND_DESKTOP, d);
    pump();
  }

  ULONG focus_id() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
};

TEST_F(PmDialogs, TemplatesGiveAModalAndAModelessFrame) {
  HWND modal = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 100, nullptr);
  HWND modeless = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 101, nullptr);
  ASSERT_NE(modal, 0u);
  ASSERT_NE(modeless, 0u);
  EXPECT_FALSE(WinIsWindowVisible(modal)) << "loaded hidden";
  WindowPos title = pos_of(WinWindowFromID(modal, FID_TITLEBAR));
  EXPECT_EQ(title.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
  EXPECT_EQ(WinWindowFromID(modal, FID_SYSMENU), 0u) << "no close box on the modal one";
  EXPECT_NE(WinWindowFromID(modeless, FID_SYSMENU), 0u);
  struct Missing {
    ULONG module, id;
  };
  for (Missing m : {Missing{0, 99}, Missing{0, 102}, Missing{1, 100}})
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, m.module, m.id, nullptr), 0u) << m.module << " " << m.id;

  // The dialog's own space draws over its controls (user buttons).
  HWND child = WinCreateWindow(modal, WC_STATIC, "", WS_VISIBLE, 20, 20, 30, 30, modal, HWND_TOP, 1, nullptr, nullptr);
  show(modal);
  HPS hps = WinGetPS(modal);
  Rect over{25, 25, 35, 35};
  WinFillRect(hps, &over, CLR_RED);
  WinReleasePS(hps);
  Point p{30, 30};
  WinMapWindowPoints(modal, HWND_DESKTOP, &p, 1);
  EXPECT_EQ(tirel_test_pixel(p.x, pm_desktop_height - 1 - p.y), 0xFF0000u);
  EXPECT_NE(child, 0u);
}

// Tab goes through the controls that take the focus in creation order (a
// radio group once, at its checked button; disabled controls and statics
// skipped), the arrows move and check within the radio group.
TEST_F(PmDialogs, TabAndArrowsMoveTheFocus) {
  HWND d = make_dialog(keeping_dialog_proc);
  show(d);
  EXPECT_EQ(focus_id(), 0x2001u) << "the first control that takes the focus";
  struct Step {
    const char *line;
    ULONG focus;
  };
  const Step steps[] = {{"key tab", 0x1003},       {"key tab", 0x1005},       {"key tab", 0x1008},
                        {"key tab", 0x1009},       {"key tab", 0x2001},       {"key tab shift", 0x1009},
                        {"key tab shift", 0x1008}, {"key tab shift", 0x1005}, {"key tab shift", 0x1003},
                        {"key down", 0x1004},      {"key right", 0x1002},     {"key up", 0x1004},
                        {"key left", 0x1003},      {"key tab", 0x1005},       {"key down", 0x1005}};
  for (const Step &s : steps) {
    input(s.line);
    pump();
    EXPECT_EQ(focus_id(), s.focus) << s.line;
  }
  EXPECT_EQ(WinSendDlgItemMsg(d, 0x1002, BM_QUERYCHECKINDEX, 0, 0), 1u) << "Green, moved to last in the group";
  // Each radio button moved to was clicked (BN_CLICKED), nothing else.
  const ULONG clicked = WM_CONTROL;
  EXPECT_EQ(dialog_log(), (std::vector<DialogMessage>{{clicked, 0x1004}, {clicked, 0x1002}, {clicked, 0x1004}, {clicked, 0x1003}}));

  // The focus comes back to the same control after the dialog was inactive.
  HWND other = make(600, 50, 100, 100);
  WinSetActiveWindow(HWND_DESKTOP, other);
  WinSetActiveWindow(HWND_DESKTOP, d);
  EXPECT_EQ(focus_id(), 0x1005u);
}

// Enter presses the focused push button, else the default one: WM_COMMAND
// with the button's own id; Esc sends WM_CLOSE, never a command.
TEST_F(PmDialogs, EnterPressesTheDefaultButtonAndEscCloses) {
  HWND d = make_dialog(keeping_dialog_proc);
  show(d);
  struct Case {
    std::vector<const char *> lines;
    DialogMessage told;
  };
  const Case cases[] = {
      {{"key enter"}, {WM_COMMAND, 0x1008}},
      {{"key tab shift", "key enter"}, {WM_COMMAND, 0x1009}},           // on Cancel
      {{"key tab", "key tab", "key enter"}, {WM_COMMAND, 0x1008}},  // on the check box
      {{"key esc"}, {WM_CLOSE, 0}},
  };
  for (const Case &c : cases) {
    dialog_log().clear();
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, 0x2001));
    for (const char *line : c.lines) input(line);
    pump();
    std::vector<DialogMessage> commands;
    for (const DialogMessage &m : dialog_log())
      if (m.msg != WM_CONTROL) commands.push_back(m);
    EXPECT_EQ(commands, std::vector<DialogMessage>{c.told}) << c.lines.back();
  }
  EXPECT_TRUE(WinIsWindowVisible(d)) << "the procedure kept it up";
}

// The modal loop runs on the script's input: typing into the field, then
// Enter; the default procedure dismisses with the command's id; Esc gives
// DID_CANCEL.  The item text calls reach the controls.
TEST_F(PmDialogs, ProcessDlgRunsUntilDismissed) {
  struct Case {
    std::vector<std::string> lines;
    ULONG result;
    const char *text;
  };
  const Case cases[] = {{{"type abc", "key enter"}, 0x1008, "abc"},
                        {{"type xy", "key esc"}, DID_CANCEL, "xy"},
                        {{"move item 0 " + std::to_string(0x1009), "click 1"}, 0x1009, ""}};
  for (const Case &c : cases) {
    HWND d = make_dialog(nullptr);
    for (const std::string &l : c.lines) queue_script({l});
    EXPECT_EQ(WinProcessDlg(d), c.result);
    char text[32];
    EXPECT_EQ(WinQueryDlgItemText(d, 0x2001, sizeof text, text), int32_t(std::strlen(c.text)));
    EXPECT_STREQ(text, c.text);
    EXPECT_FALSE(WinIsWindowVisible(d));
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), 0u) << "modality ends with the loop";
    EXPECT_TRUE(WinSetDlgItemText(d, 0x2001, "set"));
    EXPECT_EQ(WinQueryDlgItemTextLength(d, 0x2001), 3);
    EXPECT_FALSE(WinSetDlgItemText(d, 0x7777, "none"));
    EXPECT_EQ(WinQueryDlgItemTextLength(d, 0x7777), 0);
    WinDestroyWindow(d);
  }
}

// A modal dialog leaves no window active when it ends (none could be
// activated while it was system-modal); WinDlgBox then activates its
// owner, as activate_after_dialog does for a dialog run step by step.
TEST_F(PmDialogs, TheOwnerIsActiveAgainAfterAModalDialog) {
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
  queue_script({"key esc"});
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, nullptr, 0, 100, nullptr), DID_CANCEL);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
  HWND d = WinLoadDlg(HWND_DESKTOP, owner, nullptr, 0, 100, nullptr);
  queue_script({"key esc"});
  EXPECT_EQ(WinProcessDlg(d), DID_CANCEL);
  WinDestroyWindow(d);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
  activate_after_dialog(owner);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
}

// While a dialog is system-modal, other windows take no input, but a
// message box that it owns does; after the box the dialog goes on.
TEST_F(PmDialogs, AMessageBoxFromAModalDialogTakesInput) {
  HWND d = make_dialog(asking_dialog_proc);
  std::string outside = "move " + std::to_string(owner) + " 10 10";
  queue_script({outside, "click 1",                                  // shut out
                "move item 0 " + std::to_string(0x1009), "click 1",  // Ask: the box comes up
                "move item 0 " + std::to_string(MBID_NO), "click 1",  // the box's No
                "key esc"});                                          // the dialog again
  message_log().clear();
  EXPECT_EQ(WinProcessDlg(d), DID_CANCEL);
  EXPECT_EQ(dialog_log(), (std::vector<DialogMessage>{{WM_USER, int32_t(MBID_NO)}}));
  EXPECT_TRUE(logged(WM_BUTTON1DOWN).empty()) << "the window outside got no click";
  EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), 0u);
}

TEST_F(PmDialogs, ADialogLooksPlain) {
  HWND d = make_dialog(keeping_dialog_proc);
  WinSetWindowText(d, "Settings");
  WinSetWindowPos(d, 0, 300, 300, 300, 200, SWP_MOVE | SWP_SIZE);
  WinSetDlgItemText(d, 0x2001, "Typed");
  show(d);
  EXPECT_TRUE(looks_as_expected("dialog", int(d)));
}

}  // namespace
}  // namespace pm_test
