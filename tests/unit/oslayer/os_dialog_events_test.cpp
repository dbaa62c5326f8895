// A dialog made as the dialog device makes one, over the OS layer's dialog
// procedure: what a person does with its controls arrives as dialog events
// with the codes that the dialog device reads.
#include "os_fixture.h"
#include "platform/pm/desktop.h"

namespace os_test {
namespace {

class OsDialogEvents : public OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, os_dialog_proc, 0, 100, nullptr);
    ASSERT_NE(dialog, 0u);
    WinSetWindowPos(dialog, 0, 200, 200, 360, 220, SWP_MOVE | SWP_SIZE);
    add(WC_ENTRYFIELD, "", ES_AUTOSCROLL | ES_MARGIN, 0x2001, 12, 160, 200, 16);
    add(WC_BUTTON, "Red", BS_AUTORADIOBUTTON | BS_AUTOSIZE | WS_GROUP, 0x1003, 12, 130, 0, 0);
    add(WC_BUTTON, "Blue", BS_AUTORADIOBUTTON | BS_AUTOSIZE, 0x1004, 100, 130, 0, 0);
    add(WC_BUTTON, "Bold", BS_AUTOCHECKBOX | BS_AUTOSIZE | WS_GROUP, 0x1005, 12, 100, 0, 0);
    add(WC_MLE, "", MLS_BORDER | WS_GROUP, 0x4006, 12, 50, 200, 40);
    add(WC_BUTTON, "", BS_USERBUTTON | WS_GROUP, 0x1407, 250, 50, 40, 40);
    add(WC_BUTTON, "OK", BS_PUSHBUTTON | BS_DEFAULT | BS_AUTOSIZE | WS_GROUP, 0x1008, 12, 12, 0, 0);
    WinShowWindow(dialog, true);
    WinSetActiveWindow(HWND_DESKTOP, dialog);
  }

  void add(const char *cls, const char *text, ULONG style, ULONG id, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    ASSERT_NE(WinCreateWindow(dialog, cls, text, WS_VISIBLE | style, x, y, cx, cy, dialog, HWND_TOP, id, nullptr, nullptr),
              0u);
  }

  OsEvent dialog_event(int32_t code, int32_t id) { return OsEvent{4, code, int32_t(dialog), id}; }
  std::string on(ULONG id) { return "move item " + str(int32_t(dialog)) + " " + str(int32_t(id)); }

  HWND dialog = 0;
};

TEST_F(OsDialogEvents, ControlsGiveTheDialogDevicesCodes) {
  EXPECT_EQ(drain(), std::vector<OsEvent>{dialog_event(1, 0x1407)}) << "the user button asks to be drawn";
  struct Case {
    std::vector<std::string> lines;
    std::vector<OsEvent> events;
  };
  const Case cases[] = {
      {{"type ab"}, {dialog_event(5, 0x2001), dialog_event(5, 0x2001)}},
      {{"key enter"}, {dialog_event(2, 0x1008)}},
      {{on(0x1005), "click 1"}, {dialog_event(2, 0x1005)}},
      {{"key tab shift", "key down"}, {dialog_event(2, 0x1004)}},  // from the check box back to the radios, then Blue
      {{on(0x4006), "click 1", "type x", "key enter"}, {dialog_event(5, 0x4006), dialog_event(5, 0x4006)}},
      // Pressed and released before it paints again: drawn once; its click is no command.
      {{on(0x1407), "click 1"}, {dialog_event(1, 0x1407)}},
      {{on(0x1008), "click 1"}, {dialog_event(2, 0x1008)}},
      {{"key esc"}, {dialog_event(3, 0)}},
  };
  for (const Case &c : cases) {
    std::vector<OsEvent> events;
    for (const std::string &line : c.lines) input(line);
    events = drain();
    EXPECT_EQ(events, c.events) << c.lines.front();
  }
  char text[16];
  EXPECT_EQ(WinQueryDlgItemText(dialog, 0x2001, sizeof text, text), 2);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(WinSendDlgItemMsg(dialog, 0x1003, BM_QUERYCHECKINDEX, 0, 0), 1u);
  EXPECT_EQ(WinSendDlgItemMsg(dialog, 0x1005, BM_QUERYCHECK, 0, 0), 1u);
  EXPECT_TRUE(WinIsWindowVisible(dialog)) << "the OS layer closes its dialogs itself";
}

// A system-modal dialog still lets the alert it owns take input (its
// lines are read while the box is up); afterwards the dialog is modal and
// works as before.
TEST_F(OsDialogEvents, AnAlertOverASystemModalDialogTakesInput) {
  drain();
  WinSetSysModalWindow(HWND_DESKTOP, dialog);
  auto &script = desktop().script.lines;
  script.insert(script.end(), {"move item 0 " + str(int32_t(MBID_OK)), "click 1"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(os_tirel_alert(os_tirel_string("from the dialog")), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tirel alert: from the dialog\r\n");
  EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), dialog);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
  EXPECT_EQ(after({"key esc"}), std::vector<OsEvent>{dialog_event(3, 0)});
}

}  // namespace
}  // namespace os_test
