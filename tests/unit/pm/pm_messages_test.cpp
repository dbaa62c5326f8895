// The message queue: priorities, send, post, peek, get, dispatch, WM_QUIT,
// subclassing; activation, focus and capture.
#include "platform/dos_time.h"
#include "pm_fixture.h"

namespace pm_test {
namespace {

using PmMessages = PmTest;

// The four messages become ready in exactly the reverse of the expected order: timer, paint, mouse
// move, post. An order of arrival would therefore give the opposite list, and only the queue's
// priorities can give this one.
TEST_F(PmMessages, QueueGivesPostedThenInputThenPaintThenTimer) {
  tirel_test_virtual_clock(1);
  HWND w = make(0, 0, 100, 100);
  pump();  // the first paint
  WinStartTimer(hab, w, 5, 10);
  // The sleep is as long as the timer's interval of 10, so the timer is already due when the pump
  // begins. With a shorter sleep WM_TIMER might be absent from the list.
  DosSleep(10);
  WinInvalidateRect(w, nullptr, false);
  input("move 50 700");
  WinPostMsg(w, WM_USER, 1, 2);
  std::vector<ULONG> order;
  for (const QueuedMessage &m : pump()) order.push_back(m.msg);
  EXPECT_EQ(order, (std::vector<ULONG>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

// The answer for a sends to b before it returns, so b's whole call lies between a's "enter 1" and
// "leave 1". Each window answers ten times its mp1: b gives 20 to the inner send and a gives 10 to
// the outer one.
TEST_F(PmMessages, SendIsSynchronousAndNests) {
  HWND a = make(0, 0, 10, 10);
  HWND b = make(0, 0, 10, 10);
  std::vector<std::string> trace;
  answer() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_USER) return std::nullopt;
    trace.push_back("enter " + std::to_string(mp1));
    if (hwnd == a) EXPECT_EQ(WinSendMsg(b, WM_USER, 2, 0), 20u);
    trace.push_back("leave " + std::to_string(mp1));
    return mp1 * 10;
  };
  EXPECT_EQ(WinSendMsg(a, WM_USER, 1, 0), 10u);
  EXPECT_EQ(trace, (std::vector<std::string>{"enter 1", "enter 2", "leave 2", "leave 1"}));
  // A handle that names no window gives 0 instead of reaching the answer function.
  EXPECT_EQ(WinSendMsg(0x7777, WM_USER, 1, 0), 0u);
}

// Two messages wait, a's first. Each step depends on what the one before it left in the queue, so
// the peeks can't be reordered.
TEST_F(PmMessages, PeekKeepsOrRemovesAndFilters) {
  HWND a = make(0, 0, 10, 10);
  HWND b = make(0, 0, 10, 10);
  pump();
  WinPostMsg(a, WM_USER + 1, 0, 0);
  WinPostMsg(b, WM_USER + 2, 0, 0);
  QueuedMessage m;
  // PM_NOREMOVE fills m but leaves the message waiting, which is why a's message can still be
  // taken further down.
  ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.msg, WM_USER + 1);
  // The window filter passes over a's older message and takes b's, so a filtered peek may take
  // messages out of order.
  ASSERT_TRUE(WinPeekMsg(hab, &m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.msg, WM_USER + 2);
  // Only a's WM_USER + 1 is left, one below the range's lower bound, so the peek gives false and
  // the message stays.
  EXPECT_FALSE(WinPeekMsg(hab, &m, 0, WM_USER + 2, WM_USER + 9, PM_REMOVE));
  // Zeros for the window and for both bounds filter nothing.
  ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(WinPostMsg(0x7777, WM_USER, 0, 0));
}

TEST_F(PmMessages, GetReturnsFalseForQuitAndDispatchDelivers) {
  HWND w = make(0, 0, 10, 10);
  pump();
  WinPostMsg(w, WM_USER, 3, 4);
  WinPostQueueMsg(1, WM_QUIT, 0, 0);
  QueuedMessage m;
  ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
  // Cleared between taking the message and dispatching it, so the log shows only what
  // WinDispatchMsg delivers.
  message_log().clear();
  WinDispatchMsg(hab, &m);
  EXPECT_EQ(message_log(), (std::vector<Logged>{{w, WM_USER, 3, 4}}));
  // The false result is how a message loop learns to end. The message is still written to m, so a
  // caller can see that it was WM_QUIT.
  EXPECT_FALSE(WinGetMsg(hab, &m, 0, 0, 0));
  EXPECT_EQ(m.msg, WM_QUIT);
}

TEST_F(PmMessages, PostedMessagesOfADestroyedWindowAreDropped) {
  HWND a = make(0, 0, 10, 10);
  HWND b = make(0, 0, 10, 10);
  // Empties the queue of what creating the windows left there, so that the count below covers only
  // the two posts and what the destruction causes.
  pump();
  WinPostMsg(a, WM_USER, 0, 0);
  WinPostMsg(b, WM_USER, 0, 0);
  WinDestroyWindow(a);
  auto taken = pump();
  ASSERT_EQ(taken.size(), 1u);  // the desktop repaints itself at once
  EXPECT_EQ(taken[0].hwnd, b);
}

MRESULT counting_subclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// These are globals because a window procedure is a plain function and can't capture a test's
// locals. The value must be set by WinSubclassWindow before the subclass gets its first message,
// as it calls through this pointer every time.
PFNWP previous_proc;
int subclass_calls;
// Adds 100 to mp1 of WM_USER on the way through, so that a message which passed here can be told
// from one that went straight to the old procedure. Other messages pass unchanged.
MRESULT counting_subclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) {
    ++subclass_calls;
    return previous_proc(hwnd, msg, mp1 + 100, mp2);
  }
  return previous_proc(hwnd, msg, mp1, mp2);
}

TEST_F(PmMessages, SubclassSeesMessagesFirstAndChains) {
  HWND w = make(0, 0, 10, 10);
  previous_proc = WinSubclassWindow(w, counting_subclass);
  EXPECT_EQ(previous_proc, logging_proc);
  // The counter outlives a test, so it is set back before it is used.
  subclass_calls = 0;
  message_log().clear();
  WinSendMsg(w, WM_USER, 1, 0);
  EXPECT_EQ(subclass_calls, 1);
  // The 1 that was sent arrives as 101: the subclass ran first and the original procedure still
  // got the message, once.
  EXPECT_EQ(message_log(), (std::vector<Logged>{{w, WM_USER, 101, 0}}));
}

TEST_F(PmMessages, ActivationDeactivatesTheOldClientFirstAndFocusesTheNewClient) {
  auto [fa, ca] = make_frame(0, 0, 100, 100);
  auto [fb, cb] = make_frame(200, 0, 100, 100);
  WinSetActiveWindow(HWND_DESKTOP, ca);  // a child activates its frame
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fa);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ca);
  message_log().clear();
  WinSetActiveWindow(HWND_DESKTOP, fb);
  // Keeps just the clients' WM_ACTIVATE messages, in the order logged, so that any sent to the
  // frames don't upset the count.
  std::vector<Logged> to_clients;
  for (const Logged &l : logged(WM_ACTIVATE))
    if (l.hwnd == ca || l.hwnd == cb) to_clients.push_back(l);
  ASSERT_EQ(to_clients.size(), 2u);
  EXPECT_EQ(to_clients[0].hwnd, ca);
  // The low short of mp1 is 0 for the window losing activation and 1 for the one gaining it.
  EXPECT_EQ(mp_low_short(to_clients[0].mp1), 0);
  EXPECT_EQ(to_clients[1].hwnd, cb);
  EXPECT_EQ(mp_low_short(to_clients[1].mp1), 1);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), cb);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), fb);  // activation brings to the front
}

TEST_F(PmMessages, HidingOrDestroyingTheActiveFrameActivatesTheNext) {
  auto [fa, ca] = make_frame(0, 0, 100, 100);
  auto [fb, cb] = make_frame(200, 0, 100, 100);
  WinSetActiveWindow(HWND_DESKTOP, fa);
  WinSetActiveWindow(HWND_DESKTOP, fb);
  message_log().clear();
  // fb is the active frame here, so hiding it must hand activation to fa and the focus to fa's
  // client.
  WinShowWindow(fb, false);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fa);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ca);

  message_log().clear();
  WinDestroyWindow(fa);
  // The client hears of its deactivation before its destruction.
  std::vector<ULONG> to_ca;
  for (const Logged &l : message_log())
    if (l.hwnd == ca && (l.msg == WM_ACTIVATE || l.msg == WM_DESTROY)) to_ca.push_back(l.msg);
  EXPECT_EQ(to_ca, (std::vector<ULONG>{WM_ACTIVATE, WM_DESTROY}));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);  // fb is hidden: nothing to activate
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
}

TEST_F(PmMessages, AButtonPressActivatesThroughTheDefaultProcedure) {
  auto [fa, ca] = make_frame(0, 0, 100, 100);
  auto [fb, cb] = make_frame(200, 0, 100, 100);
  WinSetActiveWindow(HWND_DESKTOP, fa);
  pump();
  // Script positions count y from the top of the desktop, windows from the bottom: 700 is 767 -
  // 700 = 67 upwards. That lies inside fb, which spans 200 to 300 across and 0 to 100 up.
  input("move 250 700");
  input("click 1");
  input("idle");
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fb);
  auto downs = logged(WM_BUTTON1DOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, cb);
}

TEST_F(PmMessages, KeysGoToTheFocusAndTheMouseToTheCapture) {
  auto [fa, ca] = make_frame(0, 0, 100, 100);
  HWND other = make(500, 0, 100, 100);
  WinSetActiveWindow(HWND_DESKTOP, fa);
  pump();
  message_log().clear();
  input("key x");
  WinSetCapture(HWND_DESKTOP, ca);
  input("move 510 760");  // over `other`, 10 right of ca's left edge + 500
  input("idle");
  auto chars = logged(WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].hwnd, ca);
  auto moves = logged(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, ca);
  // Mouse positions are relative to the window that gets the message. ca starts at the desktop's
  // left and bottom edge here, so x stays 510 and y is 767 - 760 = 7, though the point is outside
  // ca.
  EXPECT_EQ(mp_low_short(moves[0].mp1), 510);
  EXPECT_EQ(mp_high_short(moves[0].mp1), 7);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), ca);
  // With the capture released, the same point goes to the window under it.
  WinSetCapture(HWND_DESKTOP, 0);
  message_log().clear();
  input("move 510 760");
  input("idle");
  ASSERT_EQ(logged(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(logged(WM_MOUSEMOVE)[0].hwnd, other);
}

TEST_F(PmMessages, MouseInputSkipsDisabledAndSystemModalShutOutWindows) {
  HWND a = make(0, 0, 100, 100);
  HWND dialog = make(500, 0, 100, 100);
  pump();
  WinEnableWindow(a, false);
  message_log().clear();
  // The point is over a, at 10 across and 7 up. As a is disabled the move is dropped, and no other
  // logged window gets it in its place.
  input("move 10 760");
  input("idle");
  EXPECT_TRUE(logged(WM_MOUSEMOVE).empty());
  WinEnableWindow(a, true);
  // From here a is enabled again, so what keeps the next move from it is the system modal window
  // alone.
  WinSetSysModalWindow(HWND_DESKTOP, dialog);
  input("move 11 760");
  input("idle");
  EXPECT_TRUE(logged(WM_MOUSEMOVE).empty());
  // The modal window bars activation of others as well as their mouse input.
  EXPECT_FALSE(WinSetActiveWindow(HWND_DESKTOP, a));
  // The modal window itself still gets input: this move over it is the one message logged.
  input("move 510 760");
  input("idle");
  EXPECT_EQ(logged(WM_MOUSEMOVE).size(), 1u);
}

}  // namespace
}  // namespace pm_test
