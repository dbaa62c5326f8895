// Frames: the layout that gives a client its asked-for size, the title bar,
// the buttons, the sizing border, the close gesture and WinTrackRect.
#include <string>

#include "platform/pm/frames.h"
#include "platform/pm/part_painter.h"
#include "pm_fixture.h"

namespace pm_test {
namespace {

constexpr ULONG resizable = 0x483F;
constexpr ULONG fixed = 0x4A17;
constexpr ULONG scroll_bars = FCF_VERTSCROLL | FCF_HORZSCROLL;

int32_t sv(int32_t index) { return WinQuerySysValue(HWND_DESKTOP, index); }

// The frame procedure, spied on the way the OS layer subclasses it; sizing
// is left to the frame unless a test answers WM_TRACKFRAME itself.
PFNWP frame_procedure = nullptr;
bool leave_sizing_to_frame = true;

MRESULT frame_spy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  message_log().push_back({hwnd, msg, mp1, mp2});
  if (msg == WM_TRACKFRAME && (mp1 & TF_MOVE) != TF_MOVE && !leave_sizing_to_frame) return 0;
  return frame_procedure(hwnd, msg, mp1, mp2);
}

class PmFrames : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    leave_sizing_to_frame = true;
  }

  // A frame made and placed as the OS layer makes a window whose client is
  // w x h at (x, y) from the screen's top left.
  HWND make_window(ULONG flags, bool menu, int32_t x, int32_t y, int32_t w, int32_t h) {
    FRAMECDATA data{sizeof(FRAMECDATA), flags, 0, 1};
    frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "title", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, &data, nullptr);
    EXPECT_NE(frame, 0u);
    client = WinCreateWindow(frame, logging_class, "", WS_SYNCPAINT, x, y, w, h, frame, HWND_BOTTOM,
                             FID_CLIENT, nullptr, nullptr);
    frame_procedure = WinSubclassWindow(frame, frame_spy);
    if (menu) WinCreateWindow(frame, logging_class, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU, nullptr, nullptr);
    int32_t H = h + sv(SV_CYTITLEBAR) + 2 * sv(SV_CYSIZEBORDER) + (menu ? sv(SV_CYMENU) : 0), W;
    if (flags & scroll_bars) {
      W = w + sv(SV_CYHSCROLL);
      H += sv(SV_CXVSCROLL);
    } else {
      y += sv(SV_CYSIZEBORDER);
      H -= sv(SV_CYSIZEBORDER);
      W = w - sv(SV_CXSIZEBORDER);
    }
    W += 2 * sv(SV_CXSIZEBORDER) - 2;
    WinSetWindowPos(frame, 0, x - sv(SV_CXSIZEBORDER), pm_desktop_height - y - H + sv(SV_CYSIZEBORDER), W, H,
                    SWP_MOVE | SWP_SIZE);
    WinShowWindow(frame, true);
    WinShowWindow(client, true);
    WinSetActiveWindow(HWND_DESKTOP, frame);
    pump();
    message_log().clear();
    return client;
  }

  WindowPos pos_of(HWND hwnd) {
    WindowPos p{};
    EXPECT_TRUE(WinQueryWindowPos(hwnd, &p));
    return p;
  }

  // The script's (top-left) pixel of a named part.
  std::pair<int32_t, int32_t> part_pixel(const char *name) {
    input((std::string("move part ") + std::to_string(client) + " " + name).c_str());
    Point p;
    WinQueryPointerPos(HWND_DESKTOP, &p);
    return {p.x, pm_desktop_height - 1 - p.y};
  }

  void run(std::initializer_list<std::string> lines) {
    for (const std::string &l : lines) input(l.c_str());
    pump();
  }

  std::string move_by(const char *part, int32_t dx, int32_t dy) {
    auto [x, y] = part_pixel(part);
    return "move " + std::to_string(x + dx) + " " + std::to_string(y + dy);
  }

  HWND frame = 0, client = 0;
};

// The OS layer's sums for every kind of window leave the client exactly the
// size it asked for; the parts sit where the layout puts them.
TEST_F(PmFrames, TheClientGetsExactlyTheSizeAskedFor) {
  struct Case {
    ULONG flags;
    bool menu;
  };
  const Case cases[] = {{resizable, false}, {fixed, false}, {resizable | scroll_bars, false},
                        {fixed | scroll_bars, false}, {resizable, true}, {resizable | scroll_bars, true}};
  const std::pair<int32_t, int32_t> sizes[] = {{200, 100}, {37, 53}, {1, 1}};
  for (const Case &c : cases)
    for (auto [w, h] : sizes) {
      make_window(c.flags, c.menu, 50, 80, w, h);
      Rect r;
      ASSERT_TRUE(WinQueryWindowRect(client, &r));
      EXPECT_EQ(r.xRight, w) << std::hex << c.flags << std::dec << " menu " << c.menu << " " << w;
      EXPECT_EQ(r.yTop, h) << std::hex << c.flags << std::dec << " menu " << c.menu << " " << h;
      WindowPos fp = pos_of(frame), title = pos_of(WinWindowFromID(frame, FID_TITLEBAR));
      EXPECT_EQ(title.cy, sv(SV_CYTITLEBAR));
      EXPECT_EQ(title.y + title.cy, fp.cy - frame_border(c.flags).top);
      if (c.menu) {
        WindowPos menu = pos_of(WinWindowFromID(frame, FID_MENU));
        EXPECT_EQ(menu.cy, sv(SV_CYMENU));
        EXPECT_EQ(menu.y + menu.cy, title.y);
      }
      if (c.flags & scroll_bars) {
        WindowPos v = pos_of(WinWindowFromID(frame, FID_VERTSCROLL));
        WindowPos hz = pos_of(WinWindowFromID(frame, FID_HORZSCROLL));
        WindowPos cl = pos_of(client);
        EXPECT_EQ(v.cx, sv(SV_CXVSCROLL));
        EXPECT_EQ(v.x, cl.x + cl.cx);
        EXPECT_EQ(v.cy, h);
        EXPECT_EQ(hz.cy, sv(SV_CYHSCROLL));
        EXPECT_EQ(hz.y + hz.cy, cl.y);
        EXPECT_EQ(hz.cx, w);
      } else {
        EXPECT_EQ(WinWindowFromID(frame, FID_VERTSCROLL), 0u);
      }
      WinDestroyWindow(frame);
    }
}

// A menu bar that is hidden (it has no items) takes no height.
TEST_F(PmFrames, AHiddenMenuBarTakesNoHeight) {
  make_window(resizable, false, 50, 80, 120, 90);
  HWND menu = WinCreateWindow(frame, logging_class, "", 0, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU, nullptr, nullptr);
  WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
  EXPECT_EQ(pos_of(client).cy, 90);
  WinShowWindow(menu, true);
  WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
  EXPECT_EQ(pos_of(client).cy, 90 - sv(SV_CYMENU));
  EXPECT_EQ(pos_of(menu).cy, sv(SV_CYMENU));
}

TEST_F(PmFrames, SystemValues) {
  const std::pair<int32_t, int32_t> values[] = {{SV_CXSIZEBORDER, 4}, {SV_CYSIZEBORDER, 4}, {SV_CXVSCROLL, 16},
                                                {SV_CYHSCROLL, 16},   {SV_CYTITLEBAR, 20},   {SV_CYMENU, 20},
                                                {SV_CXSCREEN, 1024},  {SV_CYSCREEN, 768},    {9999, 0}};
  for (auto [index, value] : values) EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, index), value) << index;
}

// Dragging the title bar or the border tracks the frame: WM_TRACKFRAME
// carries the edges that move, all four for a move.
TEST_F(PmFrames, DraggingTheTitleBarOrTheBorderTracksTheFrame) {
  struct Case {
    const char *part;
    ULONG flags;
    int32_t dx, dy;  // the drag, in script pixels (y down)
    Rect change;     // added to the frame's left, bottom, right, top
  };
  const Case cases[] = {
      {"titlebar", TF_MOVE, 30, 20, {30, -20, 30, -20}},
      {"border-right", TF_RIGHT, 25, 0, {0, 0, 25, 0}},
      {"border-left", TF_LEFT, -10, 0, {-10, 0, 0, 0}},
      {"border-bottom", TF_BOTTOM, 0, 15, {0, -15, 0, 0}},
      {"border-top", TF_TOP, 0, -5, {0, 0, 0, 5}},
      {"border-topleft", TF_TOP | TF_LEFT, -4, -6, {-4, 0, 0, 6}},
      {"border-bottomright", TF_BOTTOM | TF_RIGHT, 7, 9, {0, -9, 7, 0}},
  };
  for (const Case &c : cases) {
    make_window(resizable | scroll_bars, false, 100, 100, 200, 150);
    WindowPos before = pos_of(frame);
    run({"move part " + std::to_string(client) + " " + c.part, "down 1", move_by(c.part, c.dx / 2, c.dy / 2),
         move_by(c.part, c.dx, c.dy), "up 1"});
    auto tracks = logged(WM_TRACKFRAME);
    ASSERT_EQ(tracks.size(), 1u) << c.part;
    EXPECT_EQ(tracks[0].mp1 & TF_MOVE, c.flags) << c.part;
    WindowPos after = pos_of(frame);
    EXPECT_EQ(after.x, before.x + c.change.xLeft) << c.part;
    EXPECT_EQ(after.y, before.y + c.change.yBottom) << c.part;
    EXPECT_EQ(after.x + after.cx, before.x + before.cx + c.change.xRight) << c.part;
    EXPECT_EQ(after.y + after.cy, before.y + before.cy + c.change.yTop) << c.part;
    EXPECT_EQ(pos_of(client).cx, 200 + c.change.xRight - c.change.xLeft) << c.part;
    WinDestroyWindow(frame);
  }
}

// A frame without a sizing border does not size; a drag whose release never
// comes ends where the input ends instead of waiting for ever.
TEST_F(PmFrames, AFixedBorderDoesNotSizeAndADragWithoutReleaseEnds) {
  make_window(fixed, false, 100, 100, 200, 150);
  WindowPos before = pos_of(frame);
  run({"move part " + std::to_string(client) + " border-right", "down 1", move_by("border-right", 40, 0), "up 1"});
  EXPECT_TRUE(logged(WM_TRACKFRAME).empty());
  EXPECT_EQ(pos_of(frame).cx, before.cx);
  run({"move part " + std::to_string(client) + " titlebar", "down 1", move_by("titlebar", 12, 0)});
  EXPECT_EQ(pos_of(frame).x, before.x + 12);
  input("up 1");
  pump();
}

// The OS layer's way: the frame's WM_TRACKFRAME for sizing is answered
// without tracking, and WinTrackRect runs afterwards over the input already
// queued, release included, within the track sizes and (only when asked)
// the boundary.
TEST_F(PmFrames, TrackRectAfterTrackFrameReturnedClipsToTheLimits) {
  struct Case {
    int32_t dx, dy;  // of the bottom-right corner, script pixels
    ULONG extra;
    int32_t cx, cy;  // expected size
  };
  // The frame starts 222 x 224; the limits are 150..300 across and 120..260
  // up; the boundary reaches 40 pixels right of the frame.
  const Case cases[] = {{20, 10, 0, 242, 234},     {200, 200, 0, 300, 260}, {-200, -200, 0, 150, 120},
                        {100, 0, TF_ALLBOUNDARY, 262, 224}, {100, 0, 0, 300, 224}};
  for (const Case &c : cases) {
    leave_sizing_to_frame = false;
    make_window(resizable | scroll_bars, false, 100, 100, 200, 180);
    WindowPos p = pos_of(frame);
    for (const std::string &l : {"move part " + std::to_string(client) + " border-bottomright", std::string("down 1"),
                                 move_by("border-bottomright", c.dx, c.dy), std::string("up 1")})
      input(l.c_str());
    QueuedMessage m;
    while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) {
      WinDispatchMsg(hab, &m);
      if (m.msg == WM_BUTTON1DOWN) break;
    }
    ASSERT_EQ(logged(WM_TRACKFRAME).size(), 1u);
    EXPECT_EQ(p.cx, pos_of(frame).cx) << "the frame did not track by itself";
    TRACKINFO t{};
    t.cxGrid = t.cyGrid = 1;
    t.rclTrack = Rect{p.x, p.y, p.x + p.cx, p.y + p.cy};
    t.rclBoundary = Rect{0, 0, p.x + p.cx + 40, pm_desktop_height};
    t.ptlMinTrackSize = Point{150, 120};
    t.ptlMaxTrackSize = Point{300, 260};
    t.fs = TF_BOTTOM | TF_RIGHT | c.extra;
    ASSERT_TRUE(WinTrackRect(HWND_DESKTOP, 0, &t));
    EXPECT_EQ(t.rclTrack.xRight - t.rclTrack.xLeft, c.cx) << c.dx;
    EXPECT_EQ(t.rclTrack.yTop - t.rclTrack.yBottom, c.cy) << c.dy;
    EXPECT_EQ(t.rclTrack.xLeft, p.x) << "the left edge stays";
    EXPECT_EQ(t.rclTrack.yTop, p.y + p.cy) << "the top edge stays";
    EXPECT_FALSE(WinTrackRect(HWND_DESKTOP, 0, &t)) << "no press left to follow";
    WinDestroyWindow(frame);
  }
}

TEST_F(PmFrames, EscapeGivesUpTracking) {
  make_window(resizable, false, 100, 100, 200, 150);
  WindowPos before = pos_of(frame);
  run({"move part " + std::to_string(client) + " titlebar", "down 1", move_by("titlebar", 50, 50), "key esc",
       "up 1"});
  EXPECT_EQ(pos_of(frame).x, before.x);
  EXPECT_EQ(pos_of(frame).y, before.y);
}

// A drag that starts while a script's wait runs and a timer is due ends when
// the wait is over: the tracking loop serves only input, so the due timer
// (kept for later) must not keep it from letting the time pass.
TEST_F(PmFrames, ADragDuringAWaitEndsThoughATimerIsDue) {
  tirel_test_virtual_clock(1);
  make_window(resizable, false, 100, 100, 200, 150);
  WindowPos before = pos_of(frame);
  ASSERT_NE(WinStartTimer(hab, client, 1, 10), 0u);
  run({"move part " + std::to_string(client) + " titlebar", "down 1", move_by("titlebar", 20, 0), "wait 500"});
  EXPECT_EQ(pos_of(frame).x, before.x + 20);
  EXPECT_FALSE(logged(WM_TIMER).empty());
  input("up 1");
  pump();
  WinStopTimer(hab, client, 1);
}

// The max button maximizes and turns into the restore button; the min
// button hides the frame behind a small title that a click restores.
TEST_F(PmFrames, MinimizeMaximizeAndRestore) {
  make_window(resizable, false, 100, 100, 200, 150);
  WindowPos before = pos_of(frame);
  std::string c = std::to_string(client);
  EXPECT_EQ(tirel_test_input(("move part " + c + " restore").c_str()), -1);
  run({"move part " + c + " max", "click 1"});
  auto commands = logged(WM_SYSCOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, SC_MAXIMIZE);
  WindowPos max = pos_of(frame);
  EXPECT_TRUE(max.fl & SWP_MAXIMIZE);
  EXPECT_EQ(max.cx, pm_desktop_width);
  EXPECT_EQ(max.cy, pm_desktop_height);
  EXPECT_EQ(tirel_test_input(("move part " + c + " max").c_str()), -1);
  run({"move part " + c + " restore", "click 1"});
  ASSERT_EQ(logged(WM_SYSCOMMAND).size(), 2u);
  EXPECT_EQ(logged(WM_SYSCOMMAND)[1].mp1, SC_RESTORE);
  WindowPos restored = pos_of(frame);
  EXPECT_EQ(restored.x, before.x);
  EXPECT_EQ(restored.cy, before.cy);
  EXPECT_FALSE(restored.fl & SWP_MAXIMIZE);

  // A press on the button released elsewhere does nothing.
  run({"move part " + c + " min", "down 1", "move 5 5", "up 1"});
  EXPECT_EQ(logged(WM_SYSCOMMAND).size(), 2u);
  run({"move part " + c + " min", "click 1"});
  EXPECT_EQ(logged(WM_SYSCOMMAND).back().mp1, SC_MINIMIZE);
  EXPECT_FALSE(WinIsWindowVisible(frame));
  EXPECT_NE(WinQueryActiveWindow(HWND_DESKTOP), frame);
  auto [x, y] = part_pixel("minimized");
  EXPECT_GT(y, pm_desktop_height - 40) << "at the desktop's bottom";
  EXPECT_EQ(tirel_test_pixel(x, y), inactive_title_rgb);
  run({"click 1"});
  EXPECT_EQ(logged(WM_SYSCOMMAND).back().mp1, SC_RESTORE);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_EQ(tirel_test_input(("move part " + c + " minimized").c_str()), -1);
  EXPECT_EQ(tirel_test_pixel(x, y), desktop_background_rgb);
}

// Double-clicking the system menu button closes: SC_CLOSE to the frame,
// WM_CLOSE to the client.
TEST_F(PmFrames, TheCloseGesturePostsCloseToTheClient) {
  make_window(resizable, false, 100, 100, 200, 150);
  run({"move part " + std::to_string(client) + " close", "click 1"});
  EXPECT_TRUE(logged(WM_CLOSE).empty()) << "a single click does not close";
  run({"dclick 1"});
  auto commands = logged(WM_SYSCOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, SC_CLOSE);
  auto closes = logged(WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, client);
}

// The title bar shows whether its frame is active; the parts are drawn.
TEST_F(PmFrames, TheFrameIsDrawn) {
  make_window(resizable | scroll_bars, false, 100, 100, 200, 150);
  WinSendMsg(WinWindowFromID(frame, FID_VERTSCROLL), SBM_SETSCROLLBAR, 0, mp_from_shorts(0, 10));
  pump();
  auto [tx, ty] = part_pixel("titlebar");
  EXPECT_EQ(tirel_test_pixel(tx, ty), active_title_rgb);
  auto [bx, by] = part_pixel("border-left");
  EXPECT_EQ(tirel_test_pixel(bx + 1, by), face_rgb);
  auto [ax, ay] = part_pixel("vscroll-lineup");
  EXPECT_EQ(tirel_test_pixel(ax - 6, ay + 6), face_rgb);  // beside the arrow's shape
  EXPECT_EQ(tirel_test_pixel(ax, ay), edge_rgb);          // in it
  auto [px, py] = part_pixel("vscroll-pagedown");
  EXPECT_EQ(tirel_test_pixel(px, py), track_rgb);
  HWND other = make(600, 100, 100, 100);
  WinSetActiveWindow(HWND_DESKTOP, other);
  pump();
  EXPECT_EQ(tirel_test_pixel(tx, ty), inactive_title_rgb);
  EXPECT_EQ(tirel_test_screenshot((::testing::TempDir() + "frame.png").c_str(), int(frame)), 0);
}

// Scroll bars: the arrows and page areas send their commands to the client;
// the thumb sends SB_SLIDERTRACK while dragged and SB_SLIDERPOSITION where it
// is dropped, which the bar keeps.
class PmScrollBars : public PmFrames {
 protected:
  // A client of 200 x 200: the vertical bar has a track of 168 pixels; a
  // thumb of a tenth of it leaves 152 pixels for positions 0 … 90.
  void SetUp() override {
    PmFrames::SetUp();
    make_window(resizable | scroll_bars, false, 100, 100, 200, 200);
    bar = WinWindowFromID(frame, FID_VERTSCROLL);
    WinSendMsg(bar, SBM_SETTHUMBSIZE, mp_from_shorts(10, 100), 0);
    WinSendMsg(bar, SBM_SETSCROLLBAR, 30, mp_from_shorts(0, 90));
    HWND horizontal = WinWindowFromID(frame, FID_HORZSCROLL);
    WinSendMsg(horizontal, SBM_SETTHUMBSIZE, mp_from_shorts(10, 100), 0);
    WinSendMsg(horizontal, SBM_SETSCROLLBAR, 0, mp_from_shorts(0, 90));
    pump();
    message_log().clear();
  }

  std::vector<std::pair<ULONG, int32_t>> scrolls(ULONG msg = WM_VSCROLL) {
    std::vector<std::pair<ULONG, int32_t>> out;
    for (const Logged &l : logged(msg))
      if (l.hwnd == client) {  // passed on by the frame
        EXPECT_EQ(uint16_t(l.mp1), msg == WM_VSCROLL ? FID_VERTSCROLL : FID_HORZSCROLL);
        out.push_back({ULONG(mp_high_short(l.mp2)), mp_low_short(l.mp2)});
      }
    return out;
  }

  int32_t position() { return int32_t(WinSendMsg(bar, SBM_QUERYPOS, 0, 0)); }

  HWND bar = 0;
};

TEST_F(PmScrollBars, ArrowsAndPageAreasSendTheirCommands) {
  struct Case {
    const char *part;
    ULONG msg, command;
  };
  const Case cases[] = {{"vscroll-lineup", WM_VSCROLL, SB_LINEUP},
                        {"vscroll-linedown", WM_VSCROLL, SB_LINEDOWN},
                        {"vscroll-pageup", WM_VSCROLL, SB_PAGEUP},
                        {"vscroll-pagedown", WM_VSCROLL, SB_PAGEDOWN},
                        {"hscroll-lineleft", WM_HSCROLL, SB_LINELEFT},
                        {"hscroll-lineright", WM_HSCROLL, SB_LINERIGHT},
                        {"hscroll-pageright", WM_HSCROLL, SB_PAGERIGHT}};
  for (const Case &c : cases) {
    message_log().clear();
    run({"move part " + std::to_string(client) + " " + c.part, "click 1"});
    auto got = scrolls(c.msg);
    ASSERT_EQ(got.size(), 1u) << c.part;
    EXPECT_EQ(got[0].first, c.command) << c.part;
    EXPECT_TRUE(scrolls(WM_VSCROLL + WM_HSCROLL - c.msg).empty()) << c.part;
  }
  EXPECT_EQ(position(), 30) << "the commands leave the position to the owner";
  // The horizontal bar, at 0, has no page area to the left.
  EXPECT_EQ(tirel_test_input(("move part " + std::to_string(client) + " hscroll-pageleft").c_str()), -1);
}

TEST_F(PmScrollBars, TheThumbKeepsThePositionWhereItIsDropped) {
  struct Case {
    int32_t dy;  // script pixels, down the bar
    int32_t position;
  };
  // The thumb starts at 30 of 90: 50 pixels down 152.
  const Case cases[] = {{26, 45}, {-50, 0}, {-200, 0}, {500, 90}, {0, 30}};
  for (const Case &c : cases) {
    WinSendMsg(bar, SBM_SETPOS, 30, 0);
    message_log().clear();
    run({"move part " + std::to_string(client) + " vscroll-thumb", "down 1", move_by("vscroll-thumb", 0, c.dy / 2),
         move_by("vscroll-thumb", 0, c.dy), "up 1"});
    auto got = scrolls();
    ASSERT_GE(got.size(), 2u) << c.dy;
    EXPECT_EQ(got.front().first, SB_SLIDERTRACK) << c.dy;
    EXPECT_EQ(got.back(), (std::pair<ULONG, int32_t>{SB_SLIDERPOSITION, c.position})) << c.dy;
    EXPECT_EQ(position(), c.position) << c.dy;
  }
}

TEST_F(PmScrollBars, PositionsStayInTheRange) {
  const std::pair<int32_t, int32_t> settings[] = {{45, 45}, {500, 90}, {-5, 0}, {90, 90}};
  for (auto [set, kept] : settings) {
    WinSendMsg(bar, SBM_SETPOS, mp_from_shorts(set, 0), 0);
    EXPECT_EQ(position(), kept) << set;
  }
  WinSendMsg(bar, SBM_SETSCROLLBAR, 70, mp_from_shorts(0, 50));
  EXPECT_EQ(position(), 50);
  EXPECT_EQ(MRESULT(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0)), mp_from_shorts(0, 50));
}

// A scroll bar of maximum 0 (the range 0 to 0): the thumb fills the bar and
// a drag gives position 0.
TEST_F(PmScrollBars, ARangeOfOnePosition) {
  WinSendMsg(bar, SBM_SETTHUMBSIZE, mp_from_shorts(100, 100), 0);
  WinSendMsg(bar, SBM_SETSCROLLBAR, 0, mp_from_shorts(0, 0));
  pump();
  EXPECT_EQ(MRESULT(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0)), mp_from_shorts(0, 0));
  std::string c = std::to_string(client);
  EXPECT_EQ(tirel_test_input(("move part " + c + " vscroll-pageup").c_str()), -1);
  EXPECT_EQ(tirel_test_input(("move part " + c + " vscroll-pagedown").c_str()), -1);
  run({"move part " + c + " vscroll-thumb", "down 1", move_by("vscroll-thumb", 0, 40), "up 1"});
  ASSERT_FALSE(scrolls().empty());
  EXPECT_EQ(scrolls().back(), (std::pair<ULONG, int32_t>{SB_SLIDERPOSITION, 0}));
  EXPECT_EQ(position(), 0);
}

}  // namespace
}  // namespace pm_test
