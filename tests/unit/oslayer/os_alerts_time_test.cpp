// Alerts, the beep, sleeping, the date and time, timers and system values.
#include "os_fixture.h"
#include "platform/pm/message_box.h"

namespace os_test {
namespace {

class OsAlertsTime : public OsTest {};

// The alert shows a box over the active window and waits for it: Enter, or
// a click on its button, ends it; then the text goes to standard error.
TEST_F(OsAlertsTime, AlertWaitsForTheBoxThenWritesTheText) {
  int32_t client = window(100, 100, 200, 150);
  input("key enter");
  testing::internal::CaptureStderr();
  EXPECT_EQ(os_tirel_alert(os_tirel_string("x = 42")), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tirel alert: x = 42\r\n");
  EXPECT_EQ(message_box_window(), 0u);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), HWND(frame_of(client))) << "the window is active again";
  EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), 0u);
  // The box took the activation and gave it back, and took the key down;
  // only the key's release is left for the window.
  EXPECT_EQ(drain(), (std::vector<OsEvent>{window_event(4, client), window_event(3, client), window_event(1, client)}));
  EXPECT_EQ(keyboard().state, 1);
}

// The box is in the middle of the desktop with its button; a press on the
// window behind it is shut out while it is up.
TEST_F(OsAlertsTime, TheBoxIsModalAndEndsWithItsButton) {
  int32_t client = window(0, 0, 1000, 700);
  const int cx = pm_desktop_width / 2, cy = pm_desktop_height / 2;
  input("move 5 740");  // over the window, outside the box
  input("click 1");
  input("move " + str(cx) + " " + str(cy + 30));  // the OK button
  input("click 1");
  testing::internal::CaptureStderr();
  os_tirel_alert(os_tirel_string("two"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tirel alert: two\r\n");
  std::vector<OsEvent> events = drain();
  EXPECT_EQ(std::count(events.begin(), events.end(), window_event(2, client)), 0) << "no mouse event got through";
}

TEST_F(OsAlertsTime, BeepSleepAndBlink) {
  EXPECT_EQ(os_beep(1, 2), 1);
  EXPECT_EQ(os_beep(-7, 99999), 1);
  int f[4], d[4];
  ASSERT_EQ(tirel_test_beeps(f, d, 4), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(f[i], 1380);
    EXPECT_EQ(d[i], 500);
  }
  uint32_t t = now();
  EXPECT_EQ(os_sleep(250), 0);
  EXPECT_EQ(now(), t + 250);
  EXPECT_EQ(os_sleep(-5), 0);
  EXPECT_EQ(now(), t + 250) << "a negative time does not sleep";
  EXPECT_EQ(os_blink_interval(123), 0);
}

// On the virtual clock the date starts on Saturday 1 January 2000: weekday
// 7; a day later, Sunday: 1.
TEST_F(OsAlertsTime, DateAndWeekday) {
  struct Case {
    uint32_t sleep_ms;
    int32_t year, month, day, hours, minutes, seconds, weekday;
  };
  const Case cases[] = {{0, 2000, 1, 1, 0, 0, 0, 7},
                        {86400000 + 3723000, 2000, 1, 2, 1, 2, 3, 1},
                        {86400000 * 5u, 2000, 1, 7, 1, 2, 3, 6}};
  for (const Case &c : cases) {
    os_sleep(int32_t(c.sleep_ms));
    int32_t v[7];
    EXPECT_EQ(os_get_time(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), c.year);
    EXPECT_EQ((std::vector<int32_t>(v, v + 7)),
              (std::vector<int32_t>{c.year, c.month, c.day, c.hours, c.minutes, c.seconds, c.weekday}));
  }
}

// A timer's events come at its virtual times, carrying its id and the
// time; the caller's preset data stays.  Negative ids and tokens do
// nothing.
TEST_F(OsAlertsTime, TimersFireAtTheirTimes) {
  EXPECT_EQ(os_start_timer(-1, 100), -1);
  uint32_t start = now();
  int32_t slow = os_start_timer(7, 250);
  int32_t fast = os_start_timer(9, 100);
  EXPECT_GT(slow, 0);
  EXPECT_GT(fast, 0);
  EXPECT_NE(slow, fast);
  const std::pair<int32_t, uint32_t> expected[] = {{9, 100}, {9, 200}, {7, 250}, {9, 300}, {9, 400}, {7, 500}};
  for (auto [id, at] : expected) EXPECT_EQ(next(-3), (OsEvent{1, id, int32_t(start + at), -3}));
  EXPECT_EQ(os_stop_timer(fast), -1);
  EXPECT_EQ(next(), (OsEvent{1, 7, int32_t(start + 750), 0}));
  EXPECT_EQ(os_stop_timer(slow), -1);
  EXPECT_EQ(os_stop_timer(-4), -1);
  EXPECT_FALSE(pending());
}

TEST_F(OsAlertsTime, ScreenAndSystemValues) {
  int32_t w = 0, h = 0;
  EXPECT_EQ(os_screen_size(0, &w, &h), 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(os_screen_resolution(0, &w, &h), 3780);
  EXPECT_EQ(h, 3780);
  const std::pair<int32_t (*)(), int32_t> values[] = {{os_hscroll_height, 16},   {os_vscroll_width, 16},
                                                      {os_menu_height, 20},      {os_title_bar_height, 20},
                                                      {os_size_border_width, 4}, {os_size_border_height, 4}};
  for (auto [f, v] : values) EXPECT_EQ(f(), v);
}

}  // namespace
}  // namespace os_test
