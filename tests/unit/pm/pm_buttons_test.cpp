// Buttons and statics: sizing to the text, clicks by the pointer and the
// keyboard, mouse capture, check boxes, radio groups, user buttons and how
// they all look.
#include "pm_controls_fixture.h"
#include "pm_screenshot.h"

namespace pm_test {
namespace {

// Checks buttons and statics by making them as children of the fixture's owner window, driving
// them with script lines or messages, and comparing size, state, pixels and what the owner was
// told. Script input is followed by pump() before its effects are checked. told() filters the
// message log without clearing it, so an expected list covers all earlier steps of the test as
// well, and an unwanted extra notification fails it.
class PmButtons : public PmControls {};

// A size of 0 (or less) is replaced by the size the text needs; a size
// given is kept.
TEST_F(PmButtons, AutosizeFitsTheTextByTheDocumentedRule) {
  // The heights in the table are built from 17, so another line height ends the test here instead
  // of failing row by row.
  ASSERT_EQ(text_measure().line_height, 17) << "the rule's documented line height";
  const int32_t h = 17;
  struct Case {
    const char *window_class;
    ULONG style;
    const char *text;
    int32_t cx, cy;           // given
    // extra_w has two special values: -1 expects the given cx and -2 expects a width of 0. want_h
    // is compared as it stands.
    int32_t extra_w, want_h;  // the width beyond the text's; the height (0: as given)
  };
  // For example, "Apply" must be its text width + 20 wide and 17 + 8 = 25 high, while the check
  // box "Bold" must be its text width + 17 - 2 + 6 = 21 wider and 17 high.
  const Case cases[] = {
      {WC_BUTTON, BS_PUSHBUTTON | BS_AUTOSIZE, "Apply", 0, 0, 20, h + 8},
      {WC_BUTTON, BS_PUSHBUTTON | BS_AUTOSIZE, "Cancel", -1, -1, 20, h + 8},
      {WC_BUTTON, BS_AUTOCHECKBOX | BS_AUTOSIZE, "Bold", 0, 0, h - 2 + 6, h},
      {WC_BUTTON, BS_AUTORADIOBUTTON | BS_AUTOSIZE, "Left aligned", 0, 0, h - 2 + 6, h},
      {WC_STATIC, SS_TEXT | SS_AUTOSIZE, "Name:", -1, -1, 0, h},
      {WC_STATIC, SS_TEXT | SS_AUTOSIZE, "Dynamic", 150, -1, -1, h},  // width given: kept
      {WC_BUTTON, BS_PUSHBUTTON | BS_AUTOSIZE, "Sized", 60, 30, -1, 30},
      {WC_BUTTON, BS_PUSHBUTTON, "No autosize", 0, 0, -2, 0},
      // A mnemonic's "~" is not shown, so it takes no room.
      {WC_BUTTON, BS_PUSHBUTTON | BS_AUTOSIZE, "~Open", 0, 0, 20, h + 8},
      {WC_BUTTON, BS_AUTORADIOBUTTON | BS_AUTOSIZE, "Bl~ue", 0, 0, h - 2 + 6, h},
  };
  ULONG id = 1;
  for (const Case &c : cases) {
    HWND hwnd = control(c.window_class, c.text, c.style, id++, 10, 10, c.cx, c.cy);
    WindowPos p = pos_of(hwnd);
    std::string shown = c.text;
    // Only a button's text loses its tilde before it is measured: "Bl~ue" is measured as "Blue".
    if (size_t tilde = shown.find('~'); tilde != std::string::npos && c.window_class == WC_BUTTON) shown.erase(tilde, 1);
    int32_t text = text_width(shown);
    int32_t want_w = c.extra_w == -1 ? c.cx : c.extra_w == -2 ? 0 : text + c.extra_w;
    // Guards the width check: if measuring gave 0, the padding alone could match.
    EXPECT_GT(text, 10) << c.text;
    EXPECT_EQ(p.cx, want_w) << c.text;
    EXPECT_EQ(p.cy, c.want_h) << c.text;
    EXPECT_EQ(p.x, 10) << "the corner stays";
    EXPECT_EQ(p.y, 10) << "the corner stays";
  }
}

// A press captures the mouse and shows the button pressed; a release on it
// posts WM_COMMAND with its id, a release elsewhere nothing.
TEST_F(PmButtons, PushButtonCapturesWhilePressedAndCommandsOnRelease) {
  HWND button = control(WC_BUTTON, "Go", BS_PUSHBUTTON | BS_AUTOSIZE, 0x1001, 20, 20, 0, 0);
  input(on(0x1001));
  input("down 1");
  pump();
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), button);
  EXPECT_EQ(WinSendMsg(button, BM_QUERYHILITE, 0, 0), 1u);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button);
  input("move 5 5");  // off the button, still held: captured moves unpress it
  pump();
  EXPECT_EQ(WinSendMsg(button, BM_QUERYHILITE, 0, 0), 0u);
  input("up 1");
  pump();
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  EXPECT_TRUE(told().empty()) << "released away from the button";

  // The pointer was left away from the button, so it has to be put back before the click.
  input(on(0x1001));
  input("click 1");
  pump();
  // Space reaches the button because the earlier press gave it the focus.
  input("key space");
  pump();
  WinSendMsg(button, BM_CLICK, 0, 0);
  pump();
  const Told command{WM_COMMAND, 0x1001, 0};
  // One command each for the pointer, the space key and BM_CLICK; the press released elsewhere
  // added none.
  EXPECT_EQ(told(), (std::vector<Told>{command, command, command}));
}

// WS_GROUP marks where a group starts, so the three radio buttons form one group, ended by the
// next button that carries the style.
TEST_F(PmButtons, CheckBoxesToggleAndRadioGroupsKeepOneChecked) {
  HWND check = control(WC_BUTTON, "Bold", BS_AUTOCHECKBOX | BS_AUTOSIZE | WS_GROUP, 0x1001, 10, 250, 0, 0);
  HWND radios[3];
  for (int i = 0; i < 3; ++i)
    radios[i] = control(WC_BUTTON, "Choice", BS_AUTORADIOBUTTON | BS_AUTOSIZE | (i == 0 ? WS_GROUP : 0),
                        ULONG(0x1002 + i), 10, 200 - 30 * i, 0, 0);
  HWND after = control(WC_BUTTON, "Other group", BS_AUTORADIOBUTTON | BS_AUTOSIZE | WS_GROUP, 0x1005, 200, 200, 0, 0);
  // Checking by message tells the owner nothing: the list expected at the end has no entry for
  // 0x1005.
  WinSendMsg(after, BM_SETCHECK, 1, 0);
  // The index counts from 0 within the group, and -1 means that no button is checked.
  EXPECT_EQ(WinSendMsg(radios[0], BM_QUERYCHECKINDEX, 0, 0), MRESULT(intptr_t(-1))) << "none checked yet";

  // An odd number of clicks is needed to see toggling: on, off, on.
  for (const char *line : {"click 1", "click 1", "click 1"}) {
    input(on(0x1001));
    input(line);
  }
  pump();
  EXPECT_EQ(WinSendMsg(check, BM_QUERYCHECK, 0, 0), 1u) << "three clicks leave it checked";

  // The last radio button is clicked before the middle one, so the second click must also clear
  // the first one's check.
  input(on(0x1004));
  input("click 1");
  input(on(0x1003));
  input("click 1");
  pump();
  struct Expect {
    HWND button;
    MRESULT checked;
  };
  for (Expect e : {Expect{radios[0], 0}, Expect{radios[1], 1}, Expect{radios[2], 0}, Expect{after, 1}})
    EXPECT_EQ(WinSendMsg(e.button, BM_QUERYCHECK, 0, 0), e.checked);
  EXPECT_EQ(WinSendMsg(radios[0], BM_QUERYCHECKINDEX, 0, 0), 1u);

  // Setting a check clears the rest of the group; the previous state comes back.
  EXPECT_EQ(WinSendMsg(radios[2], BM_SETCHECK, 1, 0), 0u);
  EXPECT_EQ(WinSendMsg(radios[0], BM_QUERYCHECKINDEX, 0, 0), 2u);
  EXPECT_EQ(WinSendMsg(radios[1], BM_QUERYCHECK, 0, 0), 0u);
  EXPECT_EQ(WinSendMsg(after, BM_QUERYCHECK, 0, 0), 1u) << "another group is left alone";

  const Told clicked_check{WM_CONTROL, 0x1001, int32_t(BN_CLICKED)};
  EXPECT_EQ(told(), (std::vector<Told>{clicked_check, clicked_check, clicked_check,
                                        {WM_CONTROL, 0x1004, int32_t(BN_CLICKED)},
                                        {WM_CONTROL, 0x1003, int32_t(BN_CLICKED)}}));
}

// A user button tells its owner to draw after each paint, highlight change
// and enable change, with the state then and before; its click is
// BN_CLICKED, never a command.
TEST_F(PmButtons, UserButtonAsksItsOwnerToDraw) {
  std::vector<USERBUTTON> paints;
  // This replaces the fixture's handler, so the owner's face colour is no longer painted here.
  // Returning nullopt leaves each message to its usual handling.
  answer() = [&](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) -> std::optional<MRESULT> {
    if (msg == WM_CONTROL && ULONG(mp_high_short(mp1)) == BN_PAINT) {
      const auto *ub = reinterpret_cast<const USERBUTTON *>(mp2);
      // Copied by value, so that every state can be compared after the later paints.
      paints.push_back(*ub);
      Rect inside{4, 4, 36, 36};
      EXPECT_TRUE(WinFillRect(ub->hps, &inside, CLR_RED)) << "its space draws";
    }
    return std::nullopt;
  };
  HWND button = control(WC_BUTTON, "", BS_USERBUTTON | BS_DEFAULT, 0x1401, 30, 30, 40, 40);
  pump();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].hwnd, button);
  EXPECT_EQ(paints[0].fsState, BDS_DEFAULT);
  Point centre{50, 50};
  WinMapWindowPoints(owner, HWND_DESKTOP, &centre, 1);
  // Window coordinates count up from the bottom and pixel rows down from the top, so y = 0 is row
  // pm_desktop_height - 1.
  EXPECT_EQ(tirel_test_pixel(centre.x, pm_desktop_height - 1 - centre.y), 0xFF0000u) << "the owner's drawing stays";

  input(on(0x1401));
  input("down 1");
  // Pumping after each step lets every change draw before the next one happens.
  pump();
  input("up 1");
  pump();
  WinEnableWindow(button, false);
  pump();
  struct Change {
    ULONG state, before;
  };
  std::vector<Change> changes;
  // Starts at 1 because entry 0 is the first paint, checked above.
  for (size_t i = 1; i < paints.size(); ++i) changes.push_back({paints[i].fsState, paints[i].fsStateOld});
  ASSERT_EQ(changes.size(), 3u);
  // Each row's old state is the new state of the row before: pressed, released, then disabled.
  const Change want[] = {{BDS_DEFAULT | BDS_HILITED, BDS_DEFAULT},
                         {BDS_DEFAULT, BDS_DEFAULT | BDS_HILITED},
                         {BDS_DEFAULT | BDS_DISABLED, BDS_DEFAULT}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(changes[i].state, want[i].state) << i;
    EXPECT_EQ(changes[i].before, want[i].before) << i;
  }
  // Everything but the paint requests is kept, so a WM_COMMAND would show up here and fail the
  // comparison.
  std::vector<Told> clicks;
  for (const Told &t : told())
    if (t.code != int32_t(BN_PAINT)) clicks.push_back(t);
  EXPECT_EQ(clicks, (std::vector<Told>{{WM_CONTROL, 0x1401, int32_t(BN_CLICKED)}}));
}

// Compares one picture of the controls in their various states with the expected "controls" image.
TEST_F(PmButtons, ControlsLookPlain) {
  control(WC_STATIC, "A static text", SS_TEXT | SS_AUTOSIZE, 1, 12, 260, 0, 0);
  control(WC_BUTTON, "Default", BS_PUSHBUTTON | BS_DEFAULT | BS_AUTOSIZE, 2, 12, 220, 0, 0);
  HWND pressed = control(WC_BUTTON, "Pressed", BS_PUSHBUTTON | BS_AUTOSIZE, 3, 100, 220, 0, 0);
  HWND disabled = control(WC_BUTTON, "Disabled", BS_PUSHBUTTON | BS_AUTOSIZE, 4, 200, 220, 0, 0);
  HWND check = control(WC_BUTTON, "Checked box", BS_AUTOCHECKBOX | BS_AUTOSIZE, 5, 12, 190, 0, 0);
  control(WC_BUTTON, "Empty box", BS_AUTOCHECKBOX | BS_AUTOSIZE, 6, 150, 190, 0, 0);
  HWND radio = control(WC_BUTTON, "Chosen", BS_AUTORADIOBUTTON | BS_AUTOSIZE | WS_GROUP, 7, 12, 160, 0, 0);
  control(WC_BUTTON, "Not chosen", BS_AUTORADIOBUTTON | BS_AUTOSIZE, 8, 150, 160, 0, 0);
  control(WC_STATIC, "Disabled text", SS_TEXT | SS_AUTOSIZE | WS_DISABLED, 9, 280, 160, 0, 0);
  control(WC_ENTRYFIELD, "Typed text", ES_MARGIN | ES_AUTOSCROLL, 10, 15, 120, 180, 16);
  control(WC_MLE, "First line\nSecond line", MLS_BORDER, 11, 12, 20, 200, 88);
  // The states are set by calls instead of input, so the picture needs no pointer position or held
  // button.
  WinSendMsg(pressed, BM_SETHILITE, 1, 0);
  WinEnableWindow(disabled, false);
  WinSendMsg(check, BM_SETCHECK, 1, 0);
  WinSendMsg(radio, BM_SETCHECK, 1, 0);
  pump();
  EXPECT_TRUE(looks_as_expected("controls", int(owner)));
}

}  // namespace
}  // namespace pm_test
