// Timers, the virtual clock, time and beeps, and pointers.
#include "platform/dos_time.h"
#include "pm_fixture.h"

namespace pm_test {
namespace {

using PmTimers = PmTest;

TEST_F(PmTimers, WindowTimersFireAtTheirVirtualTimesInOrder) {
  tirel_test_virtual_clock(1);
  EXPECT_EQ(WinGetCurrentTime(hab), 0u);
  HWND w = make(0, 0, 10, 10);
  std::vector<std::pair<ULONG, ULONG>> fired;  // id, time
  // The time is read inside the handler, so each entry holds what the virtual clock shows while
  // the message is being handled, not after the whole wait.
  answer() = [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_TIMER) fired.emplace_back(ULONG(mp1), WinGetCurrentTime(hab));
    return std::nullopt;
  };
  ULONG t1 = WinStartTimer(hab, w, 1, 300);
  ULONG t2 = WinStartTimer(hab, w, 2, 250);
  EXPECT_NE(t1, 0u);
  EXPECT_NE(t2, t1);
  input("wait 1000");
  // Multiples of 250 and of 300 merged by time. The tick due exactly at the end of the wait, 1000,
  // is included.
  EXPECT_EQ(fired, (std::vector<std::pair<ULONG, ULONG>>{
                       {2, 250}, {1, 300}, {2, 500}, {1, 600}, {2, 750}, {1, 900}, {2, 1000}}));
  EXPECT_EQ(WinGetCurrentTime(hab), 1000u);
  EXPECT_TRUE(WinStopTimer(hab, w, 2));
  EXPECT_FALSE(WinStopTimer(hab, w, 2));
  fired.clear();
  input("wait 300");
  // Timer 1 keeps its rhythm across the two waits: 900 + 300 = 1200, and 1500 lies beyond the end
  // at 1300. Timer 2 would have fired at 1250 had it not been stopped.
  EXPECT_EQ(fired, (std::vector<std::pair<ULONG, ULONG>>{{1, 1200}}));
}

TEST_F(PmTimers, ATimerThatFellBehindHasOneMessagePending) {
  tirel_test_virtual_clock(1);
  ULONG token = WinStartTimer(hab, 0, 9, 100);
  // Ten periods of 100 ms pass here, at 100, 200 and so on up to 1000, yet a single message comes
  // out. It carries the time 1050, not one of the times at which the timer was due.
  DosSleep(1050);
  QueuedMessage m;
  ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.msg, WM_TIMER);
  EXPECT_EQ(m.hwnd, 0u);
  EXPECT_EQ(m.mp1, 9u);
  EXPECT_EQ(m.time, 1050u);
  EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
  // The next time stays on the timer's original grid of 100 ms; counted from the late message it
  // would have been 1150.
  DosSleep(50);  // its next time is 1100
  ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.time, 1100u);
  // A timer without a window is stopped by the token that WinStartTimer returned, not by the id
  // passed to it.
  EXPECT_TRUE(WinStopTimer(hab, 0, token));
  DosSleep(500);
  EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
}

TEST_F(PmTimers, WindowlessTokensAreNeverZeroAndEachStartIsANewTimer) {
  std::vector<ULONG> tokens;
  // Every start passes the same id, 1, so the tokens can differ only if the id does not identify a
  // windowless timer. Filling exactly pm_max_timers places needs a start with no other timer
  // running.
  for (int i = 0; i < pm_max_timers; ++i) {
    ULONG t = WinStartTimer(hab, 0, 1, 1000);
    EXPECT_NE(t, 0u);
    for (ULONG seen : tokens) EXPECT_NE(t, seen);
    tokens.push_back(t);
  }
  EXPECT_EQ(WinStartTimer(hab, 0, 1, 1000), 0u);  // none left
  EXPECT_TRUE(WinStopTimer(hab, 0, tokens[3]));
  // Stopping one timer gives its place back, so one more start succeeds.
  EXPECT_NE(WinStartTimer(hab, 0, 1, 1000), 0u);
}

TEST_F(PmTimers, ADestroyedWindowsTimersStop) {
  tirel_test_virtual_clock(1);
  HWND w = make(0, 0, 10, 10);
  WinStartTimer(hab, w, 1, 10);
  WinDestroyWindow(w);
  // Ten periods of the timer would have passed by now; pump would deliver a message left over from
  // the destroyed window.
  DosSleep(100);
  pump();
  EXPECT_TRUE(logged(WM_TIMER).empty());
}

TEST_F(PmTimers, TheVirtualClockDrivesSleepStepsDatesAndBeeps) {
  tirel_test_virtual_clock(1);
  DateTime dt;
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  EXPECT_EQ(dt.year, 2000);
  EXPECT_EQ(dt.month, 1);
  EXPECT_EQ(dt.day, 1);
  EXPECT_EQ(dt.weekday, 6);  // Saturday
  // One day in milliseconds, 86,400,000, which still fits in an int.
  DosSleep(86400 * 1000);
  DosGetDateTime(&dt);
  EXPECT_EQ(dt.day, 2);
  EXPECT_EQ(dt.weekday, 0);  // Sunday
  ULONG before = WinGetCurrentTime(hab);
  pm_idle_step();
  EXPECT_EQ(WinGetCurrentTime(hab), before + pm_idle_step_ms);
  DosBeep(1380, 500);
  DosBeep(60, 100);
  EXPECT_EQ(WinGetCurrentTime(hab), before + pm_idle_step_ms + 600);
  int f[4], d[4];
  // The result is the number of beeps recorded, not the number copied: with room for one it is
  // still 2. Asking again with more room shows that reading does not use the beeps up.
  ASSERT_EQ(tirel_test_beeps(f, d, 1), 2);
  EXPECT_EQ(f[0], 1380);
  EXPECT_EQ(d[0], 500);
  ASSERT_EQ(tirel_test_beeps(f, d, 4), 2);
  EXPECT_EQ(f[1], 60);
  EXPECT_EQ(d[1], 100);
}

TEST_F(PmTimers, GetMsgJumpsTheVirtualClockToTheNextTimer) {
  tirel_test_virtual_clock(1);
  WinStartTimer(hab, 0, 4, 700);
  QueuedMessage m;
  // Nothing else is queued, so the call does not wait in real time but moves the clock from 0 to
  // 700, when the timer is due.
  ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
  EXPECT_EQ(m.msg, WM_TIMER);
  EXPECT_EQ(m.time, 700u);
}

TEST_F(PmTimers, Pointers) {
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false);
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, false);
  HPOINTER text = WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, false);
  EXPECT_NE(arrow, 0u);
  EXPECT_NE(arrow, wait);
  EXPECT_NE(wait, text);
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 77, false), 0u);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);

  HPOINTER cross = WinLoadPointer(HWND_DESKTOP, 0, 260);
  HPOINTER thick = WinLoadPointer(HWND_DESKTOP, 0, 261);
  EXPECT_NE(cross, 0u);
  EXPECT_NE(thick, 0u);
  EXPECT_NE(cross, thick);
  // An id without a pointer resource gives 0, as the unknown system pointer 77 does above.
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 262), 0u);
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, cross));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), cross);
  // The pointer being destroyed is the one currently set. That is allowed, but its handle is dead
  // afterwards: it can be neither destroyed again nor set.
  EXPECT_TRUE(WinDestroyPointer(cross));
  EXPECT_FALSE(WinDestroyPointer(cross));
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, cross));

  // Destroying a system pointer does nothing: it can still be set.
  EXPECT_TRUE(WinDestroyPointer(wait));
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);

  // Showing is a flag, not a count.
  WinShowPointer(HWND_DESKTOP, false);
  WinShowPointer(HWND_DESKTOP, false);
  WinShowPointer(HWND_DESKTOP, true);
  // With a count, two hides and one show would leave the pointer hidden.
  EXPECT_TRUE(desktop().pointer.shown);
}

}  // namespace
}  // namespace pm_test
