// The window calls: creation, places and sizes, tracking, maximizing,
// scroll bars, pointers and titles.
#include <algorithm>

#include "oslayer/window_list.h"
#include "os_fixture.h"
#include "platform/pm/desktop.h"

namespace os_test {
namespace {

struct Geometry {
  int32_t width, height, x, y;
  bool operator==(const Geometry &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Geometry &g) {
  return out << g.width << " x " << g.height << " at (" << g.x << ", " << g.y << ")";
}

class OsWindowCalls : public OsTest {
 protected:
  Geometry geometry(int32_t client) {
    Geometry g;
    EXPECT_EQ(os_get_window_geometry(client, &g.width, &g.height, &g.x, &g.y), g.width);
    return g;
  }
  WindowPos frame_pos(int32_t client) {
    WindowPos p{};
    WinQueryWindowPos(HWND(frame_of(client)), &p);
    return p;
  }
};

// A window is made active with the keyboard focus on its client, in the
// frame list; its client has the size asked for, and its place and size
// read back as they were given (the width and height one more, as the
// interface counts them), also after setting them anew.
TEST_F(OsWindowCalls, CreateGeometryAndSizeRoundTrip) {
  struct Case {
    bool scroll_bars, resizable;
  };
  const Case cases[] = {{true, true}, {false, true}, {false, false}, {true, false}};
  for (const Case &c : cases) {
    int32_t client = window(100, 120, 200, 100, c.scroll_bars, c.resizable);
    HWND frame = HWND(frame_of(client));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), HWND(client));
    EXPECT_EQ(tirel::oslayer::connection().active_frame, frame);
    EXPECT_EQ(tirel::oslayer::window_list().front(), int32_t(frame));
    EXPECT_TRUE(WinIsWindowVisible(HWND(client)));
    EXPECT_EQ(geometry(client), (Geometry{201, 101, 100, 120})) << c.scroll_bars << c.resizable;
    EXPECT_EQ(os_set_window_size(client, c.scroll_bars, 0, 150, 80, 300, 200), client);
    EXPECT_EQ(geometry(client), (Geometry{151, 81, 300, 200})) << c.scroll_bars << c.resizable;
    Geometry g = geometry(client);
    os_set_window_size(client, c.scroll_bars, 0, g.width - 1, g.height - 1, g.x, g.y);
    EXPECT_EQ(geometry(client), g) << "setting what was read changes nothing";

    // Size only: the frame keeps its bottom-left corner.
    WindowPos before = frame_pos(client);
    os_set_window_size(client, c.scroll_bars, 0, 120, 60, -1, 999);
    WindowPos after = frame_pos(client);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(geometry(client).width, 121);
    EXPECT_EQ(geometry(client).height, 61);
    os_destroy_window(client, 0);
    EXPECT_TRUE(tirel::oslayer::window_list().empty());
    EXPECT_FALSE(WinIsWindow(0, frame));
  }
}

// A window made for a menu has the client size asked for once its menu
// bar has an item (the frame's default bar is empty), with and without
// scroll bars, and keeps it when sized anew.
TEST_F(OsWindowCalls, AWindowWithAMenuBarGetsItsClientSize) {
  for (bool scroll_bars : {true, false}) {
    int32_t client = os_create_window(os_tirel_string("menu"), 100, 120, 200, 100, 1, scroll_bars, 1);
    HWND bar = WinWindowFromID(HWND(frame_of(client)), FID_MENU);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(geometry(client).height, 101 + WinQuerySysValue(HWND_DESKTOP, SV_CYMENU)) << "the empty bar takes no row";
    MENUITEM item{MIT_END, MIS_TEXT, 0, 2, 0, 0};
    WinSendMsg(bar, MM_INSERTITEM, MPARAM(&item), MPARAM("~File"));
    EXPECT_EQ(geometry(client), (Geometry{201, 101, 100, 120})) << scroll_bars;
    os_set_window_size(client, scroll_bars, 1, 150, 80, 300, 200);
    EXPECT_EQ(geometry(client), (Geometry{151, 81, 300, 200})) << scroll_bars;
    os_destroy_window(client, 0);
  }
}

TEST_F(OsWindowCalls, TitlesShowHideActivateAndTheFrameList) {
  int32_t first = window(50, 50, 200, 100, true, true, "first");
  int32_t second = window(400, 300, 200, 100, false, false, "second");
  char text[32];
  WinQueryWindowText(HWND(frame_of(first)), sizeof text, text);
  EXPECT_STREQ(text, "first");
  EXPECT_EQ(os_set_window_title(first, os_tirel_string("renamed")), first);
  WinQueryWindowText(HWND(frame_of(first)), sizeof text, text);
  EXPECT_STREQ(text, "renamed");
  EXPECT_EQ(tirel::oslayer::window_list(), (std::vector<int32_t>{frame_of(second), frame_of(first)}));

  EXPECT_EQ(os_activate_window(first), first);
  EXPECT_EQ(drain(), (std::vector<OsEvent>{window_event(4, second), window_event(3, first)}));
  EXPECT_EQ(os_hide_window(first), first);
  EXPECT_FALSE(WinIsWindowVisible(HWND(first)));
  EXPECT_EQ(os_show_window(first), first);
  EXPECT_TRUE(WinIsWindowVisible(HWND(first)));
  os_destroy_window(second, 0);
  EXPECT_EQ(tirel::oslayer::window_list(), (std::vector<int32_t>{frame_of(first)}));
}

// A resize request, then the window device's tracking: the frame follows
// the pointer (the release already queued) within the track sizes made from
// the minimum and maximum client sizes, and is activated.
TEST_F(OsWindowCalls, TrackingFollowsThePointerWithinTheLimits) {
  struct Case {
    int32_t dx, dy;
    int32_t width, height;  // the client's, as the geometry counts it
  };
  // The client starts 200 x 150; limits 100 x 80 to 300 x 200.
  const Case cases[] = {{20, 10, 221, 161}, {400, 400, 301, 201}, {-400, -400, 103, 81}};
  for (const Case &c : cases) {
    int32_t client = window(100, 100, 200, 150);
    int32_t other = window(600, 400, 100, 100);
    std::string cl = str(client);
    input("move part " + cl + " border-bottomright");
    Point p;
    WinQueryPointerPos(HWND_DESKTOP, &p);
    std::vector<OsEvent> events = after({"down 1"});
    // The press activates the window, then asks for the resize.
    EXPECT_EQ(events, (std::vector<OsEvent>{window_event(4, other), window_event(3, client),
                                            window_event(9, client, TF_BOTTOM | TF_RIGHT)}));
    input("move " + str(p.x + c.dx) + " " + str(pm_desktop_height - 1 - p.y + c.dy));
    input("up 1");
    Geometry before = geometry(client);
    os_track_window_size(client, TF_BOTTOM | TF_RIGHT, 0, 100, 80, 300, 200);
    Geometry g = geometry(client);
    EXPECT_EQ(g.width, c.width) << c.dx;
    EXPECT_EQ(g.height, c.height) << c.dy;
    EXPECT_EQ(g.x, before.x) << "the left edge stays";
    EXPECT_EQ(g.y, before.y) << "the top edge stays";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), HWND(frame_of(client)));
    os_destroy_window(client, 0);
    os_destroy_window(other, 0);
    drain();
  }
}

// Maximizing takes the size the window device gives and keeps the frame
// active; restoring puts it back.  A window without scroll bars keeps its
// size and goes to the screen's top left.
TEST_F(OsWindowCalls, MaximizeAndRestore) {
  int32_t client = window(100, 100, 200, 150);
  Geometry before = geometry(client);
  HWND frame = HWND(frame_of(client));
  EXPECT_EQ(os_maximize_window(client, 1, 0, 500, 400, 0, 0), client);
  EXPECT_TRUE(frame_pos(client).fl & SWP_MAXIMIZE);
  EXPECT_EQ(geometry(client), (Geometry{501, 401, 0, 0}));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame) << "maximizing keeps the activation";
  EXPECT_EQ(os_restore_window(client), client);
  EXPECT_FALSE(frame_pos(client).fl & SWP_MAXIMIZE);
  EXPECT_EQ(geometry(client), before);

  int32_t fixed = window(300, 200, 100, 50, false, false);
  WindowPos fixed_before = frame_pos(fixed);
  os_maximize_window(fixed, 0, 0, 500, 400, 0, 0);
  WindowPos p = frame_pos(fixed);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y + p.cy, pm_desktop_height);
  EXPECT_EQ(p.cx, fixed_before.cx);
  EXPECT_EQ(p.cy, fixed_before.cy);
  os_restore_window(fixed);
  EXPECT_EQ(frame_pos(fixed).x, fixed_before.x);
  EXPECT_EQ(frame_pos(fixed).y, fixed_before.y);
}

// Scroll bars: the thumb, the range (0 to 0 for a maximum of 0) and the
// thumb size; scrolling the window asks for an update.
TEST_F(OsWindowCalls, ScrollBarsAndScrolling) {
  int32_t client = window(100, 100, 200, 150);
  int32_t vertical = os_vertical_scroll_bar(client), horizontal = os_horizontal_scroll_bar(client);
  EXPECT_NE(vertical, 0);
  EXPECT_NE(horizontal, 0);
  EXPECT_NE(vertical, horizontal);
  struct Case {
    int32_t position, maximum;
    int32_t last, thumb;
  };
  const Case cases[] = {{4, 10, 9, 4}, {0, 0, 0, 0}, {3, 0, 0, 0}, {7, -5, 0, 0}, {20, 10, 9, 9}};
  for (const Case &c : cases) {
    EXPECT_EQ(os_set_scroll_bar(vertical, c.position, c.maximum, 5, 10), vertical);
    MRESULT range = WinSendMsg(HWND(vertical), SBM_QUERYRANGE, 0, 0);
    EXPECT_EQ(mp_low_short(range), 0) << c.maximum;
    EXPECT_EQ(mp_high_short(range), c.last) << c.maximum;
    EXPECT_EQ(os_get_thumb(vertical), c.thumb) << c.position << " of " << c.maximum;
  }
  os_set_scroll_bar(horizontal, 0, 100, 10, 100);
  EXPECT_EQ(os_set_thumb(horizontal, 42), horizontal);
  EXPECT_EQ(os_get_thumb(horizontal), 42);
  drain();
  EXPECT_EQ(os_scroll_window(client, 10, 5), client);
  Rect update;
  EXPECT_TRUE(WinQueryUpdateRect(HWND(client), &update));
  EXPECT_EQ(drain(), (std::vector<OsEvent>{window_event(5, client)}));
}

// Pointers by cursor kind; 0 hides the pointer; the current pointer is set
// on every move over the active window.
TEST_F(OsWindowCalls, Pointers) {
  int32_t client = window(100, 100, 200, 150);
  struct Case {
    int32_t kind;
    int32_t pointer;  // -1: a loaded pointer
  };
  const Case cases[] = {{1, int32_t(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false))},
                        {2, int32_t(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, false))},
                        {3, int32_t(WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, false))},
                        {4, -1},
                        {5, -1},
                        {6, int32_t(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false))},
                        {7, 0},
                        {0, 0},
                        {99, 0}};
  std::vector<int32_t> loaded;
  for (const Case &c : cases) {
    int32_t p = os_load_pointer(c.kind);
    if (c.pointer >= 0) {
      EXPECT_EQ(p, c.pointer) << c.kind;
    } else {
      EXPECT_NE(p, 0) << c.kind;
      loaded.push_back(p);
    }
  }
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_NE(loaded[0], loaded[1]);

  EXPECT_EQ(os_set_pointer(0), 0);
  EXPECT_FALSE(desktop().pointer.shown);
  EXPECT_EQ(os_set_pointer(loaded[0]), loaded[0]);
  EXPECT_TRUE(desktop().pointer.shown);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), HPOINTER(loaded[0]));

  EXPECT_EQ(os_set_current_pointer(loaded[1]), loaded[1]);
  after({"move " + str(client) + " 10 10"});
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), HPOINTER(loaded[1]));
  os_set_current_pointer(0);
  EXPECT_FALSE(desktop().pointer.shown);

  EXPECT_EQ(os_destroy_pointer(0, 0), 1);
  EXPECT_EQ(os_destroy_pointer(loaded[0], 0), 1);
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, HPOINTER(loaded[0]))) << "destroyed";
  EXPECT_EQ(os_destroy_pointer(int32_t(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false)), 0), 1);
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false)))
      << "a system pointer stays";
}

}  // namespace
}  // namespace os_test
