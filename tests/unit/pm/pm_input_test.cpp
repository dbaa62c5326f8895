// Input: script lines, mouse messages to the window under the pointer, keys
// as WM_CHAR, and a script file read by the queue while a loop waits.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/pm/input_script.h"
#include "pm_fixture.h"

namespace pm_test {
namespace {

using PmInput = PmTest;

// A refused line has to return -1 and print exactly one message that quotes the line. Blank lines
// and comments count as accepted and return 0.
TEST_F(PmInput, MalformedLinesAreRefusedWithAMessage) {
  // The cases cover unknown commands, missing or non-numeric arguments, a negative wait, surplus
  // words, an unknown window handle, and last the euro sign, a valid UTF-8 character that ISO
  // 8859-1 lacks.
  const char *bad[] = {"jump 1 2",  "move 1",       "move x 2",      "down 3",
                       "click",     "key",          "key nosuchkey", "key a meta",
                       "wait -5",   "wait soon",    "idle now",      "move 99999 1 1",
                       "type",      "screenshot",   "key \xE2\x82\xAC"};
  for (const char *line : bad) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(tirel_test_input(line), -1) << line;
    // Reading the text also ends the capture, which must happen on each pass because GoogleTest
    // allows one stderr capture at a time.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string("input script: cannot do \"") + line + "\"\n");
  }
  for (const char *fine : {"", "   ", "# a comment", "move 0 0", "idle"})
    EXPECT_EQ(tirel_test_input(fine), 0) << fine;
}

TEST_F(PmInput, MouseMessagesGoToTheWindowUnderThePointerInItsCoordinates) {
  HWND w = make(100, 200, 50, 40);
  HWND item = make(10, 10, 20, 10, w, 77);
  pump();
  // Creation and activation messages are dropped here, so that entry 0 of the log, read below, is
  // the first scripted move.
  message_log().clear();
  // Script coordinates count from the top left, while the message carries them from the bottom
  // left: in a window 40 high, y 0 arrives as 39.
  input(("move " + std::to_string(w) + " 0 0").c_str());
  // One double click yields four messages: down, up, double click, up.
  input("dclick 1");
  input(("move item " + std::to_string(w) + " 77").c_str());
  input("down 2");
  input("up 2");
  input("idle");
  std::vector<std::pair<HWND, ULONG>> got;
  // Other messages may be logged in between, so just the mouse range is compared, with the window
  // that got each one.
  for (const Logged &l : message_log())
    if (l.msg >= WM_MOUSEFIRST && l.msg <= WM_MOUSELAST) got.emplace_back(l.hwnd, l.msg);
  EXPECT_EQ(got, (std::vector<std::pair<HWND, ULONG>>{
                     {w, WM_MOUSEMOVE}, {w, WM_BUTTON1DOWN}, {w, WM_BUTTON1UP},
                     {w, WM_BUTTON1DBLCLK}, {w, WM_BUTTON1UP}, {item, WM_MOUSEMOVE},
                     {item, WM_BUTTON2DOWN}, {item, WM_BUTTON2UP}}));
  // Pixel (0, 0) of the window is its top-left pixel: y = height - 1.
  const Logged &first = message_log()[0];
  EXPECT_EQ(mp_low_short(first.mp1), 0);
  EXPECT_EQ(mp_high_short(first.mp1), 39);
  auto moves = logged(WM_MOUSEMOVE);
  // The item's own coordinates are expected; relative to the parent the same point would be (20,
  // 15).
  EXPECT_EQ(mp_low_short(moves[1].mp1), 10);  // the centre of a 20 × 10 item
  EXPECT_EQ(mp_high_short(moves[1].mp1), 5);
}

TEST_F(PmInput, KeysBecomeCharMessages) {
  auto [frame, client] = make_frame(0, 0, 100, 100);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  pump();
  // The flags are those of the press; the expected flags of the release are derived from them in
  // the loop.
  struct Case {
    const char *line;
    ULONG down_flags;
    int character;
    ULONG virtual_key;
  };
  // Characters carry KC_CHAR and no virtual key, keys such as Enter carry both flags and both
  // values, and arrows and function keys have a virtual key with character 0.
  const Case cases[] = {
      {"key a", KC_CHAR, 'a', 0},
      {"key a shift", KC_CHAR | KC_SHIFT, 'A', 0},
      {"key A ctrl", KC_CHAR | KC_CTRL, 'a', 0},  // Ctrl+letter: the lower-case letter
      {"key z alt", KC_CHAR | KC_ALT, 'z', 0},
      {"key \xC3\xA9", KC_CHAR, 0xE9, 0},        // é in ISO 8859-1
      {"key \xC3\xA9 shift", KC_CHAR | KC_SHIFT, 0xC9, 0},
      {"key enter", KC_CHAR | KC_VIRTUALKEY, 13, VK_NEWLINE},
      {"key tab", KC_CHAR | KC_VIRTUALKEY, 9, VK_TAB},
      {"key esc", KC_CHAR | KC_VIRTUALKEY, 27, VK_ESC},
      {"key backspace", KC_CHAR | KC_VIRTUALKEY, 8, VK_BACKSPACE},
      {"key space", KC_CHAR | KC_VIRTUALKEY, ' ', VK_SPACE},
      {"key left", KC_VIRTUALKEY, 0, VK_LEFT},
      {"key pagedown ctrl", KC_VIRTUALKEY | KC_CTRL, 0, VK_PAGEDOWN},
      {"key delete", KC_VIRTUALKEY, 0, VK_DELETE},
      {"key f1", KC_VIRTUALKEY, 0, VK_F1},
      {"key f12", KC_VIRTUALKEY, 0, VK_F12},
      {"key shift", KC_VIRTUALKEY | KC_SHIFT, 0, VK_SHIFT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    message_log().clear();
    input(c.line);
    input("idle");
    auto chars = logged(WM_CHAR);
    // Stops here on a wrong count, since the loop below indexes the press as 0 and the release as
    // 1.
    ASSERT_EQ(chars.size(), 2u);
    for (int half = 0; half < 2; ++half) {
      EXPECT_EQ(chars[half].hwnd, client);
      ULONG flags = ULONG(mp_low_short(chars[half].mp1)) & 0xFFFF;
      ULONG expected = half == 0 ? c.down_flags : (c.down_flags | KC_KEYUP);
      // Shift counts as held in its own press but not in its release, so "key shift" ends with
      // KC_VIRTUALKEY | KC_KEYUP.
      if (half == 1 && c.virtual_key == VK_SHIFT) expected &= ~KC_SHIFT;  // released
      EXPECT_EQ(flags, expected);
      // The mask compares the character as an unsigned byte, so 0xE9 matches whatever the sign of
      // the short.
      EXPECT_EQ(mp_low_short(chars[half].mp2) & 0xFF, c.character & 0xFF);
      EXPECT_EQ(ULONG(mp_high_short(chars[half].mp2)), c.virtual_key);
    }
  }
}

// A modifier pressed with keydown applies to later key lines until its keyup, and typed text
// becomes one key per character.
TEST_F(PmInput, HeldModifiersAndTypedText) {
  auto [frame, client] = make_frame(0, 0, 100, 100);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  pump();
  message_log().clear();
  input("keydown ctrl");
  input("key c");
  input("keyup ctrl");
  // Everything after the first blank is text, inner space included; the two UTF-8 bytes at the end
  // make one character, 0xFC.
  input("type a b\xC3\xBC");
  input("idle");
  std::vector<std::pair<ULONG, int>> got;  // flags, character of the key downs
  for (const Logged &l : logged(WM_CHAR)) {
    ULONG flags = ULONG(mp_low_short(l.mp1)) & 0xFFFF;
    if (!(flags & KC_KEYUP)) got.emplace_back(flags, mp_low_short(l.mp2) & 0xFF);
  }
  // The first entry is the Ctrl press itself, which already reports KC_CTRL. Its release is
  // filtered out with the others.
  EXPECT_EQ(got, (std::vector<std::pair<ULONG, int>>{{KC_VIRTUALKEY | KC_CTRL, 0},
                                                     {KC_CHAR | KC_CTRL, 'c'},
                                                     {KC_CHAR, 'a'},
                                                     {KC_CHAR | KC_VIRTUALKEY, ' '},
                                                     {KC_CHAR, 'b'},
                                                     {KC_CHAR, 0xFC}}));
}

// A script file read by the queue: a loop over WinGetMsg sees the script's
// input and, during its waits, the timers at their virtual times.
TEST_F(PmInput, AScriptFileFeedsTheLoopThatWaits) {
  // Exact message times can be expected only because waits advance a virtual clock, not the real
  // one.
  tirel_test_virtual_clock(1);
  HWND w = make(0, 0, 100, 100);
  pump();
  std::string path = ::testing::TempDir() + "pm_script.txt";
  {
    // The inner block closes the stream, so the whole script is on disk before it is opened for
    // reading.
    std::ofstream script(path);
    script << "# press, wait, release\nmove 10 760\ndown 1\nwait 250\nup 1\n"
              "wait 100\nscreenshot " << ::testing::TempDir() << "pm_script.png\nkey q\n";
  }
  // The loop below ends on WM_CHAR, which comes from the script, so going on without it could
  // leave the test looping on timer messages.
  ASSERT_TRUE(open_input_script(path.c_str()));
  WinStartTimer(hab, 0, 3, 100);
  // The key at the end of the script needs an active window to go to.
  WinSetActiveWindow(HWND_DESKTOP, w);
  std::vector<std::pair<ULONG, ULONG>> seen;  // message, time
  QueuedMessage m;
  while (WinGetMsg(hab, &m, 0, 0, 0)) {
    // Paint messages depend on what has been invalidated, not on the script, so they are left out
    // of the sequence.
    if (m.msg != WM_PAINT) seen.emplace_back(m.msg, m.time);
    WinDispatchMsg(hab, &m);
    if (m.msg == WM_CHAR) break;
  }
  // The move and press come at 0; the wait of 250 lets the timer fire at 100 and 200 before the
  // release. The next wait runs to 350 and passes the tick at 300. The screenshot adds no time, so
  // the key comes at 350.
  EXPECT_EQ(seen, (std::vector<std::pair<ULONG, ULONG>>{{WM_MOUSEMOVE, 0},
                                                        {WM_BUTTON1DOWN, 0},
                                                        {WM_TIMER, 100},
                                                        {WM_TIMER, 200},
                                                        {WM_BUTTON1UP, 250},
                                                        {WM_TIMER, 300},
                                                        {WM_CHAR, 350}}));
  // The screenshot precedes the key in the script, so the file must exist once the loop has ended;
  // its contents are not compared.
  std::ifstream shot(::testing::TempDir() + "pm_script.png");
  EXPECT_TRUE(shot.good());
  std::remove(path.c_str());
  std::remove((::testing::TempDir() + "pm_script.png").c_str());
}

}  // namespace
}  // namespace pm_test
