// System values: the sizes of the frame parts and of the screen.
#include "platform/pm/frames.h"

namespace tirel::platform {

namespace {

// Fixed pixel sizes answer the system value queries, and frame_border derives a frame's margins
// from those same answers.
constexpr int32_t size_border = 4;
constexpr int32_t scroll_bar_breadth = 16;
constexpr int32_t title_bar_height = 20;
constexpr int32_t menu_bar_height = 20;

// Takes the larger half, so an odd total loses nothing: 7 splits into 3 and 4.
int32_t half_up(int32_t total) { return total - total / 2; }

}  // namespace

int32_t WinQuerySysValue(HWND, int32_t index) {
  switch (index) {
    case SV_CXSCREEN: return pm_desktop_width;
    case SV_CYSCREEN: return pm_desktop_height;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return size_border;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return scroll_bar_breadth;
    case SV_CYTITLEBAR: return title_bar_height;
    case SV_CYMENU: return menu_bar_height;
    default: return 0;
  }
}

FrameBorder frame_border(ULONG flags) {
  auto sv = [](int32_t index) { return WinQuerySysValue(HWND_DESKTOP, index); };
  int32_t across, up;
  if (flags & (FCF_VERTSCROLL | FCF_HORZSCROLL)) {
    across = 2 * sv(SV_CXSIZEBORDER) - 2 + sv(SV_CYHSCROLL) - sv(SV_CXVSCROLL);
    up = 2 * sv(SV_CYSIZEBORDER) + sv(SV_CXVSCROLL) - sv(SV_CYHSCROLL);
  } else {
    across = sv(SV_CXSIZEBORDER) - 2;
    up = sv(SV_CYSIZEBORDER);
  }
  // With the sizes above, a scroll bar flag gives totals 6 and 8, so {3, 4, 3, 4}; without one
  // they are 2 and 4, so {1, 2, 1, 2}.
  return FrameBorder{across / 2, up / 2, half_up(across), half_up(up)};
}

}  // namespace tirel::platform
