// How frames look: parts drawn through the graphics interface, the title in
// the title bar, compared with expected screenshots.
#include "pm_fixture.h"
#include "pm_screenshot.h"

namespace pm_test {
namespace {

class PmFramesLook : public PmTest {
 protected:
  HWND make_frame_titled(const char *title, ULONG flags, int32_t x, int32_t y) {
    FRAMECDATA data{sizeof(FRAMECDATA), flags, 0, 1};
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, title, 0, x, y, 240, 160, 0, HWND_TOP, 1, &data, nullptr);
    WinCreateWindow(frame, logging_class, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
    WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
    WinShowWindow(frame, true);
    return frame;
  }
};

TEST_F(PmFramesLook, TitlesAreWrittenInTheTitleBarAndTheActiveFrameStandsOut) {
  HWND back = make_frame_titled("Inactive", 0x483F, 40, 300);
  HWND front = make_frame_titled("Tirel demo", 0x483F | FCF_VERTSCROLL | FCF_HORZSCROLL, 200, 250);
  WinSetActiveWindow(HWND_DESKTOP, front);
  pump();
  HWND title = WinWindowFromID(front, FID_TITLEBAR);
  WindowPos pos;
  ASSERT_TRUE(WinQueryWindowPos(title, &pos));
  Point origin{0, 0};
  WinMapWindowPoints(title, HWND_DESKTOP, &origin, 1);
  int text_pixels = 0;
  for (int32_t y = 0; y < pos.cy; ++y)
    for (int32_t x = 0; x < pos.cx; ++x)
      text_pixels += tirel_test_pixel(origin.x + x, pm_desktop_height - 1 - (origin.y + y)) == 0xFFFFFF;
  EXPECT_GT(text_pixels, 40);
  EXPECT_TRUE(looks_as_expected("frames", 0));

  // A new title is drawn at once; the same frames drawn again give the same pixels.
  WinSetWindowText(back, "Renamed");
  pump();
  EXPECT_TRUE(looks_as_expected("frames_renamed", 0));
  WinSetWindowText(back, "Inactive");
  pump();
  EXPECT_TRUE(looks_as_expected("frames", 0));
}

}  // namespace
}  // namespace pm_test
