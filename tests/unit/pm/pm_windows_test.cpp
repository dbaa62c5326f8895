// The window tree: creation and destruction, ids, words, text, places,
// visibility, enabling and z-order.
#include <cstring>

#include "pm_fixture.h"

namespace pm_test {
namespace {

using PmWindows = PmTest;

TEST_F(PmWindows, CreateGoesParentFirstAndDestroyTellsParentBeforeChildren) {
  // The tree is top with the children a and b, and a1 inside a. The depth is needed to tell an
  // order by subtree from one by level.
  HWND top = make(10, 10, 100, 100);
  HWND a = make(0, 0, 50, 50, top, 1);
  HWND a1 = make(0, 0, 10, 10, a, 2);
  HWND b = make(50, 50, 50, 50, top, 3);
  std::vector<HWND> created, destroyed;
  for (const Logged &l : logged(WM_CREATE)) created.push_back(l.hwnd);
  EXPECT_EQ(created, (std::vector<HWND>{top, a, a1, b}));

  // Every window still exists while any WM_DESTROY is sent.
  answer() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_DESTROY) {
      destroyed.push_back(hwnd);
      // The check runs inside the handler because the handles are gone once WinDestroyWindow
      // returns. It covers windows that already had their WM_DESTROY as well as those still
      // waiting for it.
      for (HWND h : {top, a, a1, b}) EXPECT_TRUE(WinIsWindow(hab, h));
    }
    return std::nullopt;
  };
  EXPECT_TRUE(WinDestroyWindow(top));
  // Children front to back (b was created last, so it is in front of a).
  EXPECT_EQ(destroyed, (std::vector<HWND>{top, b, a, a1}));
  for (HWND h : {top, a, a1, b}) EXPECT_FALSE(WinIsWindow(hab, h));
  EXPECT_FALSE(WinDestroyWindow(top));
  EXPECT_FALSE(WinDestroyWindow(HWND_DESKTOP));
}

TEST_F(PmWindows, RefusedCreationLeavesNoWindowAndUnknownClassFails) {
  answer() = [](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    // Any window created while this handler is set is refused, since a nonzero answer to WM_CREATE
    // means no.
    if (msg == WM_CREATE) return 1;
    return std::nullopt;
  };
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, logging_class, "", 0, 0, 0, 5, 5, 0, HWND_TOP, 0,
                            nullptr, nullptr),
            0u);
  // The refused window still gets a WM_DESTROY, so a window procedure can release there what it
  // set up during WM_CREATE.
  EXPECT_EQ(logged(WM_DESTROY).size(), 1u);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), 0u);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 5, 5, 0, HWND_TOP, 0,
                            nullptr, nullptr),
            0u);
  // A parent that is not a window makes the creation fail as an unknown class does, with 0.
  EXPECT_EQ(WinCreateWindow(12345, logging_class, "", 0, 0, 0, 5, 5, 0, HWND_TOP, 0, nullptr,
                            nullptr),
            0u);
}

TEST_F(PmWindows, IdsWordsParentAndOwner) {
  HWND top = make(0, 0, 100, 100);
  HWND client = make(0, 0, 10, 10, top, FID_CLIENT);
  // Parent and owner are separate: this window is a child of the desktop but owned by top, and
  // looking up ids in top would not be affected by its id 7.
  HWND owned = WinCreateWindow(HWND_DESKTOP, logging_class, "", 0, 0, 0, 5, 5, top, HWND_TOP, 7,
                               nullptr, nullptr);
  EXPECT_EQ(WinWindowFromID(top, FID_CLIENT), client);
  EXPECT_EQ(WinWindowFromID(top, 99), 0u);
  EXPECT_EQ(WinQueryWindowUShort(client, QWS_ID), FID_CLIENT);
  EXPECT_TRUE(WinSetWindowUShort(client, QWS_ID, 42));
  // The lookup follows the id as it is now, so a changed id takes effect at once.
  EXPECT_EQ(WinWindowFromID(top, 42), client);
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT), top);
  EXPECT_EQ(WinQueryWindow(top, QW_PARENT), HWND_DESKTOP);
  EXPECT_EQ(WinQueryWindow(owned, QW_OWNER), top);

  // The class gives 8 bytes of words: in range they keep what is stored.
  EXPECT_TRUE(WinSetWindowULong(top, 4, 0xDEADBEEF));
  // Offset 4 plus 4 bytes ends exactly at 8, the last place that fits. It is read back before the
  // pointer is stored at 0, because an 8-byte pointer overwrites these bytes too.
  EXPECT_EQ(WinQueryWindowULong(top, 4), 0xDEADBEEFu);
  EXPECT_TRUE(WinSetWindowPtr(top, 0, &hab));
  EXPECT_EQ(WinQueryWindowPtr(top, 0), static_cast<void *>(&hab));
  // 5 + 4 = 9 bytes would run past the 8 that the class gives, so nothing is stored. A pointer of
  // 8 bytes at offset 1 fails for the same reason.
  EXPECT_FALSE(WinSetWindowULong(top, 5, 1));
  EXPECT_FALSE(WinSetWindowPtr(top, 1, &hab));
  // Reading out of range gives 0, which by itself cannot be told from a stored 0.
  EXPECT_EQ(WinQueryWindowULong(top, 8), 0u);
  EXPECT_EQ(WinQueryWindowULong(top, QWL_STYLE) & WS_VISIBLE, WS_VISIBLE);
}

TEST_F(PmWindows, TextIsKeptAndCopiedWithinTheBuffer) {
  HWND w = make(0, 0, 10, 10);
  EXPECT_TRUE(WinSetWindowText(w, "Hello, world"));
  char buffer[6];
  // Six bytes hold five characters and the terminating zero; the result leaves the zero out, as
  // the length of the whole text does.
  EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 5);
  EXPECT_STREQ(buffer, "Hello");
  EXPECT_EQ(WinQueryWindowTextLength(w), 12);
  char whole[32];
  EXPECT_EQ(WinQueryWindowText(w, sizeof whole, whole), 12);
  EXPECT_STREQ(whole, "Hello, world");
}

TEST_F(PmWindows, SetWindowPosFlags) {
  // The numbers x to cy are passed as they stand, even where the flags do not ask for them: "move"
  // passes a size of 1 × 1 and must keep 300 × 150. Of expected, the flags, place and size are
  // compared.
  struct Case {
    const char *what;
    ULONG flags;
    int32_t x, y, cx, cy;
    WindowPos expected;
  };
  // Every case starts from (100, 200) 300 × 150 inside a 1024 × 768 desktop.
  const Case cases[] = {
      {"move", SWP_MOVE, 5, 6, 1, 1, {0, 5, 6, 300, 150, 0}},
      {"size keeps the bottom-left corner", SWP_SIZE, 5, 6, 30, 40, {0, 100, 200, 30, 40, 0}},
      {"move and size", SWP_MOVE | SWP_SIZE, 5, 6, 30, 40, {0, 5, 6, 30, 40, 0}},
      {"negative size is empty", SWP_SIZE, 0, 0, -3, -4, {0, 100, 200, 0, 0, 0}},
      {"maximize alone takes the parent", SWP_MAXIMIZE, 0, 0, 0, 0,
       {SWP_MAXIMIZE, 0, 0, 1024, 768, 0}},
      {"maximize to a place", SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE, 1, 2, 3, 4,
       {SWP_MAXIMIZE, 1, 2, 3, 4, 0}},
      {"restore when not maximized changes nothing", SWP_RESTORE, 0, 0, 0, 0,
       {0, 100, 200, 300, 150, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A new window for each case, since a maximized state or a changed place would otherwise carry
    // over into the next one.
    HWND w = make(100, 200, 300, 150);
    EXPECT_TRUE(WinSetWindowPos(w, 0, c.x, c.y, c.cx, c.cy, c.flags));
    WindowPos pos;
    ASSERT_TRUE(WinQueryWindowPos(w, &pos));
    // The flags read back are a state, not the last request: SWP_MOVE and SWP_SIZE are gone, and
    // SWP_MAXIMIZE stays while the window is maximized.
    EXPECT_EQ(pos.fl, c.expected.fl);
    EXPECT_EQ(pos.x, c.expected.x);
    EXPECT_EQ(pos.y, c.expected.y);
    EXPECT_EQ(pos.cx, c.expected.cx);
    EXPECT_EQ(pos.cy, c.expected.cy);
    Rect r;
    ASSERT_TRUE(WinQueryWindowRect(w, &r));
    // The rectangle is in the window's own coordinates, so it starts at 0, 0 wherever the window
    // stands, and its right and top edges equal the size.
    EXPECT_EQ(r.xLeft, 0);
    EXPECT_EQ(r.yBottom, 0);
    EXPECT_EQ(r.xRight, c.expected.cx);
    EXPECT_EQ(r.yTop, c.expected.cy);
    WinDestroyWindow(w);
  }
}

TEST_F(PmWindows, RestoreReturnsToThePlaceBeforeTheFirstMaximize) {
  HWND w = make(100, 200, 300, 150);
  WinSetWindowPos(w, 0, 0, 0, 500, 500, SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MAXIMIZE);  // maximized again: the old place stays
  // The place and size passed here lose to the saved ones, although SWP_MOVE and SWP_SIZE are set:
  // the window returns to 100, 200 and not to 9, 9.
  WinSetWindowPos(w, 0, 9, 9, 9, 9, SWP_RESTORE | SWP_MOVE | SWP_SIZE);
  WindowPos pos;
  WinQueryWindowPos(w, &pos);
  EXPECT_EQ(pos.fl, 0u);
  EXPECT_EQ(pos.x, 100);
  EXPECT_EQ(pos.y, 200);
  EXPECT_EQ(pos.cx, 300);
  EXPECT_EQ(pos.cy, 150);
}

TEST_F(PmWindows, SizeChangeTellsOldAndNewSize) {
  HWND w = make(0, 0, 30, 20);
  WinSetWindowPos(w, 0, 0, 0, 50, 60, SWP_SIZE);
  WinSetWindowPos(w, 0, 7, 7, 0, 0, SWP_MOVE);
  auto sizes = logged(WM_SIZE);
  // One message in all: creating the window sends no WM_SIZE, and neither does a move, whose zero
  // size is ignored without SWP_SIZE.
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].mp1, mp_from_shorts(30, 20));
  EXPECT_EQ(sizes[0].mp2, mp_from_shorts(50, 60));
}

TEST_F(PmWindows, VisibilityFollowsAncestorsAndShowingNeverActivates) {
  // The last argument is the style; 0 leaves out WS_VISIBLE, while the child gets the visible
  // style by default. The child is therefore hidden only through its parent.
  HWND top = make(0, 0, 100, 100, HWND_DESKTOP, 0, 0);
  HWND child = make(0, 0, 10, 10, top);
  EXPECT_FALSE(WinIsWindowVisible(child));
  EXPECT_TRUE(WinShowWindow(top, true));
  EXPECT_TRUE(WinIsWindowVisible(child));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
  EXPECT_TRUE(logged(WM_ACTIVATE).empty());
  WinShowWindow(child, false);
  EXPECT_FALSE(WinIsWindowVisible(child));
  EXPECT_TRUE(WinIsWindowVisible(top));
}

TEST_F(PmWindows, EnablingFollowsAncestors) {
  HWND top = make(0, 0, 100, 100);
  HWND child = make(0, 0, 10, 10, top);
  EXPECT_TRUE(WinIsWindowEnabled(child));
  // Only top is changed. The child's own state stays enabled, which is why enabling top alone is
  // enough to bring the child back.
  WinEnableWindow(top, false);
  EXPECT_FALSE(WinIsWindowEnabled(top));
  EXPECT_FALSE(WinIsWindowEnabled(child));
  WinEnableWindow(top, true);
  EXPECT_TRUE(WinIsWindowEnabled(child));
}

TEST_F(PmWindows, ZOrderByInsertBehindAndSetWindowPos) {
  HWND parent = make(0, 0, 100, 100);
  HWND a = make(0, 0, 10, 10, parent);
  HWND b = make(0, 0, 10, 10, parent);  // in front of a
  HWND c = WinCreateWindow(parent, logging_class, "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_BOTTOM, 0,
                           nullptr, nullptr);
  // Passing a sibling instead of HWND_TOP or HWND_BOTTOM puts the new window directly behind it:
  // b, a, c becomes b, d, a, c.
  HWND d = WinCreateWindow(parent, logging_class, "", WS_VISIBLE, 0, 0, 10, 10, 0, b, 0, nullptr,
                           nullptr);
  auto order = [&] {
    std::vector<HWND> v;
    // Walks from the front window to the back one and stops at the 0 that QW_NEXT gives after the
    // last.
    for (HWND h = WinQueryWindow(parent, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) v.push_back(h);
    return v;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{b, d, a, c}));
  EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), c);
  EXPECT_EQ(WinQueryWindow(a, QW_PREV), d);
  // With SWP_ZORDER alone the zeros for place and size are ignored, so c keeps its 10 × 10 and
  // still covers the point tested below.
  WinSetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, d, a}));
  // The window in front is the one a point finds.
  Point p{5, 5};
  EXPECT_EQ(WinWindowFromPoint(parent, &p, false), c);
}

TEST_F(PmWindows, MappingPointsBetweenWindows) {
  HWND top = make(100, 200, 300, 300);
  HWND child = make(10, 20, 50, 50, top);
  Point p[2] = {{0, 0}, {5, 6}};
  // The points are changed in place by adding the offsets of child and top: 10 + 100 = 110 and 20
  // + 200 = 220.
  ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, p, 2));
  EXPECT_EQ(p[0].x, 110);
  EXPECT_EQ(p[0].y, 220);
  EXPECT_EQ(p[1].x, 115);
  EXPECT_EQ(p[1].y, 226);
  // Starts from the 110, 220 left by the call above and subtracts top's 100, 200. The count of 1
  // maps the first point only.
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, top, p, 1));
  EXPECT_EQ(p[0].x, 10);
  EXPECT_EQ(p[0].y, 20);
}

}  // namespace
}  // namespace pm_test
