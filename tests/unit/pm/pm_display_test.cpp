// The SDL2 display.  These tests need a display and TIREL_DISPLAY=1: the
// suite runs them under Xvfb (pm.display); elsewhere they are skipped.
#include <SDL.h>

#include <cstring>

#include "platform/pm/display.h"
#include "pm_fixture.h"

namespace pm_test {
namespace {

class PmDisplay : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    if (!display_open()) GTEST_SKIP() << "no display (TIREL_DISPLAY=1 under a display)";
  }
};

TEST_F(PmDisplay, TheWindowShowsTheFramebuffer) {
  HWND w = make(100, 600, 50, 40);
  pump();
  HPS hps = WinGetPS(w);
  Rect all{0, 0, 50, 40};
  WinFillRect(hps, &all, CLR_RED);
  Rect corner{0, 39, 1, 40};
  WinFillRect(hps, &corner, CLR_BLUE);
  WinReleasePS(hps);
  const int points[][2] = {{100, 768 - 640}, {120, 768 - 620}, {99, 768 - 620}, {0, 0}, {1023, 767}};
  for (auto [x, y] : points) EXPECT_EQ(display_pixel(x, y), tirel_test_pixel(x, y)) << x << "," << y;
  EXPECT_EQ(display_pixel(100, 768 - 640), 0x0000FFu);
}

// Real events arrive as the same messages as the script's.
TEST_F(PmDisplay, RealEventsBecomeInputMessages) {
  auto [frame, client] = make_frame(100, 600, 50, 40);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  pump();
  message_log().clear();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = 110;
  e.button.y = 128 + 30;  // the window's top row is 128: its pixel (10, 30) from the top left
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_TEXTINPUT;
  std::strcpy(k.text.text, "\xC3\xA9");
  SDL_PushEvent(&k);
  SDL_Event r{};
  r.type = SDL_KEYDOWN;
  r.key.keysym.sym = SDLK_LEFT;
  SDL_PushEvent(&r);
  pump();
  auto downs = logged(WM_BUTTON1DOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, client);
  EXPECT_EQ(mp_low_short(downs[0].mp1), 10);
  EXPECT_EQ(mp_high_short(downs[0].mp1), 40 - 1 - 30);
  auto chars = logged(WM_CHAR);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(mp_low_short(chars[0].mp2) & 0xFF, 0xE9);
  EXPECT_EQ(ULONG(mp_high_short(chars[2].mp2)), VK_LEFT);
}

// The SDL window's cursor is the window system's pointer, made from its
// picture: a loaded resource, a system pointer, or none while hidden.
TEST_F(PmDisplay, TheCursorShowsTheCurrentPointersPicture) {
  HPOINTER cross = WinLoadPointer(HWND_DESKTOP, 0, 260);
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false);
  ASSERT_NE(cross, 0u);
  EXPECT_EQ(display_cursor(), arrow);
  SDL_Cursor *arrow_cursor = SDL_GetCursor();
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, cross));
  EXPECT_EQ(display_cursor(), cross);
  EXPECT_NE(SDL_GetCursor(), arrow_cursor);
  EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  WinShowPointer(HWND_DESKTOP, false);
  EXPECT_EQ(display_cursor(), 0u);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  WinShowPointer(HWND_DESKTOP, true);
  EXPECT_EQ(display_cursor(), cross);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  WinDestroyPointer(cross);  // the current pointer goes with it
  EXPECT_EQ(display_cursor(), 0u);
}

}  // namespace
}  // namespace pm_test
