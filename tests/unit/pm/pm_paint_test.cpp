// Painting: update regions, WM_PAINT once per invalidation, parents first,
// synchronous paint, erasing, fills into the framebuffer clipped to what a
// window shows, scrolling, and screenshots.
#include <cairo.h>

#include <cstdio>
#include <string>

#include "platform/pm/region.h"
#include "pm_fixture.h"

namespace pm_test {
namespace {

using PmPaint = PmTest;

// Colours as tirel_test_pixel gives them, red in the high byte of the three and blue in the low
// one.
constexpr uint32_t red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;

// The pixel at (x, y) of the desktop, y counted upwards as windows count it.
uint32_t pixel_at(int32_t x, int32_t y) { return tirel_test_pixel(x, pm_desktop_height - 1 - y); }

// Paints at once through WinGetPS. Unlike WinBeginPaint this isn't limited to the update region,
// so a window with nothing invalid can still be filled, though only where it shows.
void fill(HWND hwnd, Rect r, int32_t colour) {
  HPS hps = WinGetPS(hwnd);
  WinFillRect(hps, &r, colour);
  WinReleasePS(hps);
}

// Counts the WM_PAINT messages that came out of the queue. A paint sent directly to a window isn't
// among them, so tests of synchronous painting look in the message log instead.
size_t paints_of(HWND hwnd, const std::vector<QueuedMessage> &taken) {
  size_t n = 0;
  for (const QueuedMessage &m : taken) n += m.hwnd == hwnd && m.msg == WM_PAINT;
  return n;
}

// The answer swallows WM_PAINT, so the update region stays set after it. A second paint must come
// only when new area becomes invalid; otherwise such a window would be painted without end.
TEST_F(PmPaint, OnePaintPerInvalidationEvenWithoutValidating) {
  HWND w = make(0, 0, 100, 100);
  answer() = [](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_PAINT) return 0;  // never validates
    return std::nullopt;
  };
  EXPECT_EQ(paints_of(w, pump()), 1u);
  EXPECT_EQ(paints_of(w, pump()), 0u);
  Rect inside{10, 10, 20, 20};
  WinInvalidateRect(w, &inside, false);  // already invalid: nothing new
  EXPECT_EQ(paints_of(w, pump()), 0u);
  // Validating empties the update region, so the same rectangle now counts as a new invalidation
  // and gives one more paint.
  WinValidateRect(w, nullptr, false);
  WinInvalidateRect(w, &inside, false);
  EXPECT_EQ(paints_of(w, pump()), 1u);
}

TEST_F(PmPaint, ParentsPaintBeforeChildrenAndSyncPaintComesAtOnce) {
  HWND parent = make(0, 0, 200, 200);
  HWND child = make(10, 10, 50, 50, parent);
  std::vector<HWND> order;
  for (const QueuedMessage &m : pump())
    if (m.msg == WM_PAINT) order.push_back(m.hwnd);
  EXPECT_EQ(order, (std::vector<HWND>{parent, child}));

  HWND sync = make(300, 0, 50, 50, HWND_DESKTOP, 0, WS_SYNCPAINT);
  // Whatever creation logged is dropped, so the paint found below was caused by WinShowWindow.
  message_log().clear();
  WinShowWindow(sync, true);
  ASSERT_EQ(logged(WM_PAINT).size(), 1u);  // before WinShowWindow returned
  EXPECT_EQ(logged(WM_PAINT)[0].hwnd, sync);
  // The synchronous paint has used up the update region, leaving nothing for the queue.
  EXPECT_EQ(paints_of(sync, pump()), 0u);
}

TEST_F(PmPaint, SizeChangeInvalidatesTheWholeWindow) {
  HWND w = make(0, 0, 100, 100);
  pump();
  Rect r;
  EXPECT_FALSE(WinQueryUpdateRect(w, &r));
  // With SWP_SIZE alone the position and order arguments are ignored. The window grows from 100 x
  // 100 to 150 x 120, and the update rectangle covers the old part as well as the added strip.
  WinSetWindowPos(w, 0, 0, 0, 150, 120, SWP_SIZE);
  ASSERT_TRUE(WinQueryUpdateRect(w, &r));
  EXPECT_EQ(r.xLeft, 0);
  EXPECT_EQ(r.yBottom, 0);
  EXPECT_EQ(r.xRight, 150);
  EXPECT_EQ(r.yTop, 120);
}

// The rectangles are 5 wide and start 19 apart, so no two touch and an exact region would need 20
// of them. The furthest edges are 19 * 19 + 5 = 366 across and at most 386 up, so all lie inside
// the window.
TEST_F(PmPaint, UpdateRegionIsMergedToTenRectanglesCoveringAll) {
  HWND w = make(0, 0, 400, 400);
  pump();
  Region wanted;
  for (int i = 0; i < 20; ++i) {
    Rect r{i * 19, (i * 37) % 380, i * 19 + 5, (i * 37) % 380 + 7};
    WinInvalidateRect(w, &r, false);
    wanted.unite(r);
  }
  HRGN hrgn = region_create();
  EXPECT_EQ(WinQueryUpdateRegion(w, hrgn), RGN_COMPLEX);
  Region got = *region_of(hrgn);
  EXPECT_LE(got.rects().size(), 10u);
  // Merging may add area but must not lose any: taking the kept region from the wanted one has to
  // leave nothing, or some part would stay unpainted.
  Region missing = wanted;
  missing.subtract(got);
  EXPECT_TRUE(missing.empty());
  region_destroy(hrgn);
}

TEST_F(PmPaint, FillsAreClippedToWhatTheWindowShows) {
  HWND back = make(100, 100, 200, 200);
  HWND child = make(0, 0, 20, 20, back);
  HWND front = make(250, 250, 100, 100);
  pump();
  fill(back, Rect{0, 0, 200, 200}, CLR_RED);
  EXPECT_EQ(pixel_at(100 + 50, 100 + 50), red);
  // This is the desktop point (299, 239), in the last column of back and just below front, which
  // starts at 250.
  EXPECT_EQ(pixel_at(100 + 199, 100 + 199 - 60), red);
  EXPECT_NE(pixel_at(99, 150), red);           // left of the window
  EXPECT_NE(pixel_at(100 + 5, 100 + 5), red);  // the child
  EXPECT_NE(pixel_at(260, 260), red);          // the window in front
  (void)child;
  (void)front;

  // Painting is limited to the update region.
  Rect part{0, 0, 10, 200};
  // Only columns 0 to 10 are invalid. The fill below asks for all 200, yet turns (105, 150) blue
  // and leaves (130, 150) red. Both points are above the child, which ends at 120.
  WinInvalidateRect(back, &part, false);
  Rect painted;
  HPS hps = WinBeginPaint(back, 0, &painted);
  EXPECT_EQ(painted.xRight, 10);
  Rect all{0, 0, 200, 200};
  WinFillRect(hps, &all, CLR_BLUE);
  WinEndPaint(hps);
  EXPECT_EQ(pixel_at(100 + 5, 100 + 50), blue);
  EXPECT_EQ(pixel_at(100 + 30, 100 + 50), red);
  // The pair of WinBeginPaint and WinEndPaint has validated the window.
  EXPECT_FALSE(WinQueryUpdateRect(back, &painted));
}

TEST_F(PmPaint, EraseBackgroundAnsweredNonZeroFillsWhiteBeforePaint) {
  HWND w = make(0, 0, 100, 100);
  pump();
  // Red everywhere first, so that the white of the erasing can be told from what was there before.
  fill(w, Rect{0, 0, 100, 100}, CLR_RED);
  answer() = [](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_ERASEBACKGROUND) return 1;
    return std::nullopt;
  };
  // Only the left half is invalid, so erasing stops at column 50: column 10 turns white and column
  // 60 keeps its red.
  Rect left{0, 0, 50, 100};
  WinInvalidateRect(w, &left, false);
  pump();
  EXPECT_EQ(pixel_at(10, 10), white);
  EXPECT_EQ(pixel_at(60, 10), red);
}

TEST_F(PmPaint, ScrollMovesContentAndPendingUpdateAndInvalidatesTheRest) {
  HWND w = make(0, 0, 100, 100);
  HWND cover = make(0, 0, 10, 100);  // in front: hides w's 10 left columns
  pump();
  fill(w, Rect{0, 0, 100, 100}, CLR_RED);
  fill(w, Rect{40, 0, 50, 100}, CLR_BLUE);
  Rect pending{60, 0, 70, 10};
  WinInvalidateRect(w, &pending, false);

  HRGN invalid = region_create();
  EXPECT_NE(WinScrollWindow(w, 20, 0, nullptr, nullptr, invalid, nullptr, SW_INVALIDATERGN),
            RGN_ERROR);
  EXPECT_EQ(pixel_at(65, 50), blue);  // the blue column moved right by 20
  // Column 45 now holds what was in column 25, left of the blue strip.
  EXPECT_EQ(pixel_at(45, 50), red);
  // Invalid: columns 10-30 (uncovered, or come from under the cover) and
  // the pending part, moved to 80-90.
  Region expected(Rect{10, 0, 30, 100});
  // The part that was waiting at 60-70 has to move with its content, or the wrong pixels would be
  // repainted. Columns 0-10 are in neither rectangle, as the cover hides them.
  expected.unite(Rect{80, 0, 90, 10});
  Region update;
  HRGN u = region_create();
  WinQueryUpdateRegion(w, u);
  EXPECT_TRUE(*region_of(u) == expected);
  Region reported = *region_of(invalid);
  // The region handed to WinScrollWindow gets only what this scroll made invalid. The part that
  // was pending before is in the window's update region but not here.
  EXPECT_TRUE(reported == Region(Rect{10, 0, 30, 100}));
  (void)cover;
}

TEST_F(PmPaint, ScreenshotsOfTheDesktopAndOfAWindow) {
  HWND w = make(10, 700, 30, 20);
  pump();
  fill(w, Rect{0, 0, 30, 20}, CLR_GREEN);
  // The window's top row is 700 + 19 = 719 counted upwards, which is row 767 - 719 = 48 from the
  // top of the screen.
  fill(w, Rect{0, 19, 1, 20}, CLR_RED);  // the window's top-left pixel
  EXPECT_EQ(tirel_test_pixel(10, 767 - 719), red);
  std::string path = ::testing::TempDir() + "pm_shot.png";
  ASSERT_EQ(tirel_test_screenshot(path.c_str(), int(w)), 0);
  cairo_surface_t *png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 30);
  EXPECT_EQ(cairo_image_surface_get_height(png), 20);
  // The pointer leads into the surface's own memory, so the surface may be destroyed only after
  // the pixels have been checked. The top byte of a pixel isn't colour and is masked off below.
  auto *data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(png));
  EXPECT_EQ(data[0] & 0xFFFFFF, red);
  // The pixel right of the red one is green, so the picture starts at the window's top-left corner
  // and runs along its top row.
  EXPECT_EQ(data[1] & 0xFFFFFF, 0x00FF00u);
  cairo_surface_destroy(png);
  // Window 0 stands for the whole desktop, 1024 x 768.
  ASSERT_EQ(tirel_test_screenshot(path.c_str(), 0), 0);
  png = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_image_surface_get_width(png), 1024);
  EXPECT_EQ(cairo_image_surface_get_height(png), 768);
  cairo_surface_destroy(png);
  std::remove(path.c_str());
  // A handle that names no window gives -1.
  EXPECT_EQ(tirel_test_screenshot(path.c_str(), 0x7777), -1);
}

}  // namespace
}  // namespace pm_test
