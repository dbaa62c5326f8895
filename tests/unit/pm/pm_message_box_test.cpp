// The message box: its buttons by style, what each ending gives, modality
// over its owner, and its look.
#include "platform/pm/message_box.h"
#include "pm_controls_fixture.h"
#include "pm_screenshot.h"

namespace pm_test {
namespace {

class PmMessageBox : public PmControls {
 protected:
  // Runs a box over the owner with script lines read while it is up.
  ULONG run_box(ULONG style, std::initializer_list<std::string> lines, const char *text = "Text") {
    queue_script(lines);
    return WinMessageBox(HWND_DESKTOP, owner, text, "Title", 0, style);
  }
  static std::string click(ULONG id) { return "move item 0 " + std::to_string(id); }
};

// Each style has its buttons, in order, with its default one; a click on a
// button gives its id, Enter the default, Esc the Cancel button (or the
// only button).
TEST_F(PmMessageBox, ButtonsAndResultsByStyle) {
  struct Case {
    ULONG style;
    std::vector<ULONG> buttons;
    ULONG on_enter, on_esc;  // on_esc 0: Esc does nothing
  };
  const Case cases[] = {
      {MB_OK, {MBID_OK}, MBID_OK, MBID_OK},
      {MB_OKCANCEL, {MBID_OK, MBID_CANCEL}, MBID_OK, MBID_CANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {MBID_OK, MBID_CANCEL}, MBID_CANCEL, MBID_CANCEL},
      {MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}, MBID_RETRY, MBID_CANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {MBID_ABORT, MBID_RETRY, MBID_IGNORE}, MBID_IGNORE, 0},
      {MB_YESNO | MB_ICONQUESTION, {MBID_YES, MBID_NO}, MBID_YES, 0},
      {MB_YESNOCANCEL | MB_ICONHAND, {MBID_YES, MBID_NO, MBID_CANCEL}, MBID_YES, MBID_CANCEL},
      {MB_CANCEL, {MBID_CANCEL}, MBID_CANCEL, MBID_CANCEL},
      {MB_ENTER | MB_ICONASTERISK, {MBID_ENTER}, MBID_ENTER, MBID_ENTER},
  };
  for (const Case &c : cases) {
    for (ULONG button : c.buttons) EXPECT_EQ(run_box(c.style, {click(button), "click 1"}), button) << c.style;
    EXPECT_EQ(run_box(c.style, {"key enter"}), c.on_enter) << c.style;
    // Where Esc does nothing, the box is still up for the click after it.
    ULONG last = c.buttons.back();
    if (c.on_esc) EXPECT_EQ(run_box(c.style, {"key esc"}), c.on_esc) << c.style;
    else EXPECT_EQ(run_box(c.style, {"key esc", click(last), "click 1"}), last) << c.style;
    EXPECT_EQ(message_box_window(), 0u);
  }
}

// While the box is up its owner takes no clicks; afterwards the owner is
// active again and modality has ended.
TEST_F(PmMessageBox, ShutsOutOtherWindowsWhileUp) {
  std::string owner_line = "move " + std::to_string(owner) + " 10 10";
  message_log().clear();
  EXPECT_EQ(run_box(MB_OK, {owner_line, "click 1", click(MBID_OK), "click 1"}), MBID_OK);
  EXPECT_TRUE(logged(WM_BUTTON1DOWN).empty());
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
  EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), 0u);
  input(owner_line);
  input("click 1");
  pump();
  EXPECT_EQ(logged(WM_BUTTON1DOWN).size(), 1u) << "clicks reach it again";
}

// The picture is taken from inside the box's loop: a timer of the owner
// fires once the box has painted (timers come after painting).
TEST_F(PmMessageBox, LooksPlain) {
  struct Case {
    const char *name;
    ULONG style;
    const char *text;
    ULONG close_with;
  };
  const Case cases[] = {{"message_box_question", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2,
                         "Save the changes to the file\nbefore closing it?", MBID_CANCEL},
                        {"message_box_plain", MB_OK, "Done.", MBID_OK}};
  tirel_test_virtual_clock(1);
  for (const Case &c : cases) {
    std::optional<::testing::AssertionResult> looked;
    answer() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (hwnd == owner && msg == WM_TIMER && !looked) {
        WinStopTimer(hab, owner, 7);
        looked = looks_as_expected(c.name, int(message_box_window()));
      }
      return std::nullopt;
    };
    WinStartTimer(hab, owner, 7, 10);
    EXPECT_EQ(run_box(c.style, {"wait 20", click(c.close_with), "click 1"}, c.text), c.close_with);
    ASSERT_TRUE(looked.has_value()) << c.name;
    EXPECT_TRUE(*looked) << c.name;
  }
}

}  // namespace
}  // namespace pm_test
