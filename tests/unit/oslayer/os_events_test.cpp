// The event ring, the pump and the window procedures: events from input
// scripts and from messages sent directly.
#include <cstdio>

#include "os_fixture.h"
#include "support/test_support.h"

namespace os_test {
namespace {

using namespace tirel::oslayer;

std::vector<OsEvent> take_all() {
  std::vector<OsEvent> out;
  OsEvent e;
  while (take_event(&e)) out.push_back(e);
  return out;
}

class OsRing : public ::testing::Test {
 protected:
  void SetUp() override { clear_events(); }
  void TearDown() override { clear_events(); }
};

TEST_F(OsRing, HoldsNinetyNineInOrderAndDropsTheHundredth) {
  for (int i = 0; i < 100; ++i) os_post_event(1, i, 0, 0);
  EXPECT_EQ(queued_events(), 99);
  std::vector<OsEvent> out = take_all();
  ASSERT_EQ(out.size(), 99u);
  for (int i = 0; i < 99; ++i) EXPECT_EQ(out[i].code, i);
  int32_t k = 7, c = 7, h = 7, d = 7;
  os_take_event(&k, &c, &h, &d);
  EXPECT_EQ(k, 7) << "an empty ring writes nothing";
}

// Withdrawing the last event steps the write index back, also across the
// wrap from slot 0 to slot 99.
TEST_F(OsRing, WithdrawTakesTheNewestAcrossTheWrap) {
  for (int i = 0; i < 99; ++i) os_post_event(1, i, 0, 0);
  take_all();  // read and write now at slot 99
  os_post_event(1, 1, 0, 0);  // slot 99
  os_post_event(1, 2, 0, 0);  // slot 0
  os_withdraw_last_event();
  os_withdraw_last_event();
  os_post_event(1, 3, 0, 0);
  EXPECT_EQ(take_all(), (std::vector<OsEvent>{{1, 3, 0, 0}}));
  os_withdraw_last_event();
  EXPECT_EQ(queued_events(), 0);
}

// A destroyed window's events go, at every position of the ring and for a
// ring that wraps or not, full or not; the others keep their order.
TEST_F(OsRing, PurgeAtEveryPosition) {
  const int victim = 5;
  const int lengths[] = {1, 10, 99};
  for (int length : lengths)
    for (int start = 0; start < ring_slots; ++start) {
      clear_events();
      OsEvent dropped;
      for (int i = 0; i < start; ++i) post_event({1, 0, 0, 0}), take_event(&dropped);
      std::vector<OsEvent> kept;
      for (int i = 0; i < length; ++i) {
        OsEvent e{3, i, i % 3 == 0 ? victim : 100 + i, 0};
        post_event(e);
        if (e.handle != victim) kept.push_back(e);
      }
      purge_events(victim);
      ASSERT_EQ(queued_events(), int(kept.size())) << length << " from " << start;
      // The ring goes on working where the purge left it.
      post_event({4, 99, 1, 0});
      if (kept.size() < size_t(ring_capacity)) kept.push_back({4, 99, 1, 0});
      ASSERT_EQ(take_all(), kept) << length << " from " << start;
    }
}

class OsPump : public OsTest {};

// Press, hold and release in the active window: a down event, still-down
// events while nothing else happens (each a step of the virtual clock),
// moves while held, and an up event; positions in the window's pixels from
// its top left.
TEST_F(OsPump, PressHoldRelease) {
  int32_t client = window(100, 100, 200, 100);
  input("move " + str(client) + " 10 20");
  input("down 1");
  EXPECT_EQ(next(), window_event(2, client));
  Mouse m = mouse();
  EXPECT_EQ(m.x, 10);
  EXPECT_EQ(m.y, 20);
  EXPECT_EQ(m.state, 1);
  for (int i = 0; i < 3; ++i) {
    uint32_t before = now();
    EXPECT_EQ(next(), window_event(2, client)) << i;
    EXPECT_EQ(mouse().state, 3);
    EXPECT_EQ(now(), before + 10) << "a still-down event is a step of the clock";
  }
  input("move " + str(client) + " 199 99");
  EXPECT_EQ(next(), window_event(2, client));
  m = mouse();
  EXPECT_EQ(m.x, 199);
  EXPECT_EQ(m.y, 99);
  EXPECT_EQ(m.state, 3);
  input("move " + str(client) + " 0 0");
  input("up 1");
  EXPECT_EQ(drain(), (std::vector<OsEvent>{window_event(2, client), window_event(2, client)}));
  m = mouse();
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 0);
  EXPECT_EQ(m.state, 2);
}

// Modifiers held with a press come with the mouse snapshot; a double click
// gives down, up, double down, up.
TEST_F(OsPump, ModifiersAndDoubleClick) {
  int32_t client = window(100, 100, 200, 100);
  input("move " + str(client) + " 5 6");
  input("keydown shift");
  input("keydown ctrl");
  drain();
  input("down 2");
  EXPECT_EQ(next(), window_event(2, client));
  Mouse m = mouse();
  EXPECT_EQ(m.shift, 8);
  EXPECT_EQ(m.ctrl, 0x10);
  EXPECT_EQ(m.alt, 0);
  input("up 2");
  input("keyup ctrl");
  input("keyup shift");
  drain();
  std::vector<int32_t> states;
  input("dclick 1");
  while (pending()) {
    EXPECT_EQ(next(), window_event(2, client));
    states.push_back(mouse().state);
  }
  EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 4, 2}));
  EXPECT_EQ(mouse().shift, 0);
}

// The first click into an inactive window activates it: the activating
// click, then the deactivation of the other window and its activation; its
// release gives nothing.  A move over an inactive window says so.
TEST_F(OsPump, TheActivatingClick) {
  int32_t first = window(50, 50, 200, 100);
  int32_t second = window(400, 300, 200, 100);
  EXPECT_EQ(after({"move " + str(first) + " 30 30"}), (std::vector<OsEvent>{window_event(7, first)}));
  EXPECT_EQ(after({"down 1"}), (std::vector<OsEvent>{window_event(10, first), window_event(4, second),
                                                      window_event(3, first)}));
  EXPECT_EQ(mouse().state, 2);
  EXPECT_EQ(after({"up 1"}), std::vector<OsEvent>{});
  EXPECT_EQ(after({"click 1"}), (std::vector<OsEvent>{window_event(2, first), window_event(2, first)}));
}

// Keys: a character (its code, also for the keys that are both a character
// and a virtual key), a virtual key of the table, and the release with the
// key state up.  Shift alone gives an update event instead.
TEST_F(OsPump, KeyboardTranslation) {
  int32_t client = window(100, 100, 200, 100);
  struct Case {
    const char *key;
    int32_t code;
  };
  const Case cases[] = {{"a", 'a'},       {"A", 'A'},        {"enter", 13},   {"tab", 9},   {"esc", 27},
                        {"backspace", 8}, {"space", ' '},    {"home", 1},     {"end", 4},   {"pageup", 11},
                        {"pagedown", 12}, {"left", 28},      {"right", 29},   {"up", 30},   {"down", 31},
                        {"delete", 127},  {"\xc3\xa9", 0xe9}};
  for (const Case &c : cases) {
    EXPECT_EQ(after({std::string("keydown ") + c.key}), (std::vector<OsEvent>{window_event(1, client)})) << c.key;
    EXPECT_EQ(keyboard().code, c.code) << c.key;
    EXPECT_EQ(keyboard().state, 2) << c.key;
    EXPECT_EQ(after({std::string("keyup ") + c.key}), (std::vector<OsEvent>{window_event(1, client)})) << c.key;
    EXPECT_EQ(keyboard().code, c.code) << c.key;
    EXPECT_EQ(keyboard().state, 1) << c.key;
  }
  input("keydown x");
  input("keydown x");
  drain();
  EXPECT_EQ(keyboard().state, 3) << "a repeated key is still down";
  input("keyup x");
  drain();

  Keyboard before = keyboard();
  EXPECT_EQ(after({"keydown shift"}), (std::vector<OsEvent>{window_event(5, client)}));
  Keyboard k = keyboard();
  EXPECT_EQ(k.state, 1);
  EXPECT_EQ(k.code, before.code);
  EXPECT_EQ(k.shift, 8);
  EXPECT_EQ(after({"keyup shift", "key f5", "key insert"}), std::vector<OsEvent>(5, window_event(5, client)));
  EXPECT_EQ(after({"key q ctrl"}), (std::vector<OsEvent>{window_event(1, client), window_event(1, client)}));
  EXPECT_EQ(keyboard().code, 'q');
  EXPECT_EQ(keyboard().ctrl, 0x10);
  EXPECT_EQ(keyboard().alt, 0);
}

// A virtual key without a key code in a full ring takes no other event
// with it.
TEST_F(OsPump, AnUnmappedKeyInAFullRingLeavesTheOthers) {
  int32_t client = window(100, 100, 200, 100);
  for (int i = 0; i < ring_capacity; ++i) os_post_event(1, i, 0, 0);
  input("keydown f1");
  for (int i = 0; i < ring_capacity; ++i) ASSERT_EQ(next().code, i);
  EXPECT_EQ(drain(), (std::vector<OsEvent>{window_event(5, client)})) << "the key-up's update";
}

// The null timer: with nothing else to do each call gives (1, 0, time,
// preset) at once, the time a step later each time; a held button comes
// first.
TEST_F(OsPump, TheNullTimer) {
  int32_t client = window(100, 100, 200, 100);
  EXPECT_EQ(os_start_timer(3, 0), 0);
  uint32_t t = now();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(next(77), (OsEvent{1, 0, int32_t(t + 10 * i), 77})) << i;
  input("move " + str(client) + " 1 1");
  input("down 1");
  EXPECT_EQ(next(), window_event(2, client));
  EXPECT_EQ(next(), window_event(2, client)) << "still down before the null timer";
  input("up 1");
  EXPECT_EQ(next(), window_event(2, client));
  EXPECT_EQ(next(5).kind, 1);
  EXPECT_EQ(os_stop_timer(0), -1);
  EXPECT_FALSE(pending());
}

// The frame's parts: scroll bar commands, the close gesture, the max
// button, and sizing (which the frame leaves to the window device) against
// moving (which the frame does itself).
TEST_F(OsPump, FrameEvents) {
  int32_t client = window(100, 100, 200, 100);
  std::string c = str(client);
  os_set_scroll_bar(os_vertical_scroll_bar(client), 5, 20, 10, 20);
  os_set_scroll_bar(os_horizontal_scroll_bar(client), 5, 20, 10, 20);
  struct Case {
    const char *part;
    int32_t data;
  };
  const Case scrolls[] = {{"vscroll-lineup", 1},    {"vscroll-linedown", 2}, {"hscroll-lineright", 3},
                          {"hscroll-lineleft", 4},  {"vscroll-pageup", 5},   {"vscroll-pagedown", 6},
                          {"hscroll-pageright", 7}, {"hscroll-pageleft", 8}};
  for (const Case &s : scrolls)
    EXPECT_EQ(after({"move part " + c + " " + s.part, "click 1"}), (std::vector<OsEvent>{window_event(8, client, s.data)}))
        << s.part;
  // A drag of the thumb: tracking gives nothing, the drop gives the slider
  // position.
  input("move part " + c + " vscroll-thumb");
  EXPECT_EQ(after({"down 1", "move " + c + " 205 60", "up 1"}), (std::vector<OsEvent>{window_event(8, client, 9)}));
  EXPECT_GT(os_get_thumb(os_vertical_scroll_bar(client)), 5);

  EXPECT_EQ(after({"move part " + c + " close", "dclick 1"}), (std::vector<OsEvent>{window_event(6, client)}));
  EXPECT_EQ(after({"move part " + c + " max", "click 1"}), (std::vector<OsEvent>{window_event(11, client)}));
  WindowPos frame{};
  WinQueryWindowPos(HWND(frame_of(client)), &frame);
  EXPECT_FALSE(frame.fl & SWP_MAXIMIZE) << "the frame leaves maximizing to the window device";
  WinSendMsg(HWND(frame_of(client)), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(drain(), (std::vector<OsEvent>{window_event(12, client)}));

  EXPECT_EQ(after({"move part " + c + " border-right", "down 1", "move 400 200"}),
            (std::vector<OsEvent>{window_event(9, client, TF_RIGHT)}));
  input("up 1");
  drain();
  WindowPos after_sizing{};
  WinQueryWindowPos(HWND(frame_of(client)), &after_sizing);
  EXPECT_EQ(after_sizing.cx, frame.cx) << "the frame does not size itself";
  EXPECT_EQ(after({"move part " + c + " titlebar", "down 1", "move 500 300", "up 1"}), std::vector<OsEvent>{});
  WindowPos moved{};
  WinQueryWindowPos(HWND(frame_of(client)), &moved);
  EXPECT_NE(moved.x, frame.x) << "a move is left to the frame";
}

// Menu commands, painting, and a destroyed window's queued events.
TEST_F(OsPump, CommandsUpdatesAndPurgeOnDestroy) {
  int32_t first = window(50, 50, 200, 100);
  int32_t second = window(400, 300, 200, 100);
  WinPostMsg(HWND(first), WM_COMMAND, 0xFFFE, 0);
  EXPECT_EQ(drain(), (std::vector<OsEvent>{{2, -2, 0, 0}}));
  // The client does not validate when it is told to paint (the window
  // device does); a new invalidation of a valid window gives the update.
  WinValidateRect(HWND(first), nullptr, false);
  WinInvalidateRect(HWND(first), nullptr, false);
  EXPECT_EQ(drain(), (std::vector<OsEvent>{window_event(5, first)}));
  os_post_event(3, 5, first, 0);
  os_post_event(3, 5, second, 0);
  os_post_event(3, 1, first, 0);
  os_destroy_window(first, 0);
  std::vector<OsEvent> left = drain();
  EXPECT_EQ(std::count(left.begin(), left.end(), window_event(5, first)), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), window_event(1, first)), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), window_event(5, second)), 1);
}

// The dialog procedure and the custom controls' procedure, by direct
// messages: WM_CONTROL by the bits of the control id.
TEST_F(OsPump, DialogAndControlProcedures) {
  HWND dialog = WinCreateWindow(HWND_DESKTOP, client_class, "", WS_VISIBLE, 10, 10, 300, 200, 0, HWND_TOP, 0, nullptr, nullptr);
  WinSubclassWindow(dialog, os_dialog_proc);
  int32_t d = int32_t(dialog);
  struct Case {
    int32_t id, notification;
    std::vector<OsEvent> events;
  };
  const Case cases[] = {
      {0x1001, 3, {{4, 1, d, 0x1001}}},  {0x1002, 1, {{4, 2, d, 0x1002}}}, {0x1003, 2, {{4, 2, d, 0x1003}}},
      {0x1401, 1, {}},                   {0x1005, 4, {}},                  {0x2001, 4, {{4, 5, d, 0x2001}}},
      {0x2001, 7, {}},                   {0x4001, 7, {{4, 5, d, 0x4001}}}, {0x6001, 7, {}},
      {0x0001, 1, {}},
  };
  for (const Case &c : cases) {
    WinSendMsg(dialog, WM_CONTROL, mp_from_shorts(c.id, c.notification), 0);
    EXPECT_EQ(take_all(), c.events) << std::hex << c.id << " " << c.notification;
  }
  WinSendMsg(dialog, WM_COMMAND, 12, 0);
  WinSendMsg(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(take_all(), (std::vector<OsEvent>{{4, 2, d, 12}, {4, 3, d, 0}}));

  // A custom control: positions inside its border of 4, no capture, and
  // the still-down event replayed by the pump while the button is held.
  HWND control = WinCreateWindow(dialog, client_class, "", WS_VISIBLE, 20, 20, 100, 50, dialog, HWND_TOP, 0x0123, nullptr, nullptr);
  WinSubclassWindow(control, os_control_proc);
  WinSendMsg(control, WM_BUTTON1DOWN, mp_from_shorts(14, 49 - 24), 0);
  EXPECT_EQ(take_all(), (std::vector<OsEvent>{{4, 4, d, 0x123}}));
  Mouse m = mouse();
  EXPECT_EQ(m.x, 10);
  EXPECT_EQ(m.y, 20);
  EXPECT_EQ(m.state, 1);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  EXPECT_EQ(next(), (OsEvent{4, 4, d, 0x123})) << "replayed";
  WinSendMsg(control, WM_MOUSEMOVE, mp_from_shorts(4, 45), 0);
  WinSendMsg(control, WM_BUTTON1UP, mp_from_shorts(4, 45), 0);
  EXPECT_EQ(take_all(), (std::vector<OsEvent>{{4, 4, d, 0x123}, {4, 4, d, 0x123}}));
  EXPECT_EQ(mouse().state, 2);
  WinSendMsg(control, WM_MOUSEMOVE, mp_from_shorts(4, 45), 0);
  EXPECT_EQ(take_all(), std::vector<OsEvent>{}) << "a move without a button";
}

}  // namespace
}  // namespace os_test

namespace os_test {
namespace {

// WM_QUIT ends the connection and the run: the pump does not return.
TEST_F(OsPump, QuitEndsTheConnectionAndTheRun) {
  tirel::test::RunOutput out = tirel::test::run_machine([] {
    WinPostQueueMsg(1, WM_QUIT, 0, 0);
    int32_t kind, code, handle, data = 0;
    os_get_next_event(0, &kind, &code, &handle, &data);
    std::printf("the pump returned\n");
  });
  EXPECT_EQ(out.out.find("the pump returned"), std::string::npos) << out.out;
  EXPECT_TRUE(connection().ended);
  EXPECT_EQ(os_start_application(), 1) << "and is not made again";
  EXPECT_FALSE(connection().dummy_window);
}

}  // namespace
}  // namespace os_test
