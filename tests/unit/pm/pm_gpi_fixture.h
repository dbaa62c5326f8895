// A desktop with one white window and a presentation space on it, and the
// window's pixels read back in its own coordinates (y upwards).
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "pm_fixture.h"
#include "platform/pm/pm.h"

namespace pm_test {

constexpr uint32_t white_rgb = 0xFFFFFF, black_rgb = 0x000000, red_rgb = 0xFF0000, blue_rgb = 0x0000FF;

class GpiTest : public PmTest {
 protected:
  static constexpr int32_t wx = 100, wy = 200, wcx = 200, wcy = 120;

  void SetUp() override {
    PmTest::SetUp();
    window = make(wx, wy, wcx, wcy);
    pump();
    hps = WinGetPS(window);
    ASSERT_NE(hps, 0u);
    clear(white_rgb);
  }
  void TearDown() override {
    WinReleasePS(hps);
    PmTest::TearDown();
  }

  // The pixel (x, y) of the window, y upwards from its bottom row.
  static uint32_t at(int32_t x, int32_t y) { return tirel_test_pixel(wx + x, pm_desktop_height - 1 - (wy + y)); }

  void clear(uint32_t rgb) {
    Rect all{0, 0, wcx, wcy};
    int32_t colour = rgb == white_rgb ? CLR_WHITE : rgb == black_rgb ? CLR_BLACK : CLR_RED;
    WinFillRect(hps, &all, colour);
  }

  // Every pixel of the window that is not `background`.
  static std::set<std::pair<int32_t, int32_t>> painted(uint32_t background = white_rgb) {
    std::set<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < wcy; ++y)
      for (int32_t x = 0; x < wcx; ++x)
        if (at(x, y) != background) out.insert({x, y});
    return out;
  }

  void move(int32_t x, int32_t y) {
    Point p{x, y};
    ASSERT_TRUE(GpiMove(hps, &p));
  }
  void line(int32_t x, int32_t y) {
    Point p{x, y};
    ASSERT_EQ(GpiLine(hps, &p), GPI_OK);
  }
  void box(ULONG control, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t round = 0) {
    move(x0, y0);
    Point corner{x1, y1};
    ASSERT_EQ(GpiBox(hps, control, &corner, round, round), GPI_OK);
  }
  Point position() const {
    Point p{-1, -1};
    EXPECT_TRUE(GpiQueryCurrentPosition(hps, &p));
    return p;
  }

  HWND window = 0;
  HPS hps = 0;
};

}  // namespace pm_test
