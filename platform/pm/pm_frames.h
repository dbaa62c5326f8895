// Frames, scroll bars, rectangle tracking and the system values that size
// them.  Part of what the OS layer includes (through pm.h).
//
// A frame (WC_FRAME) is a top-level window whose parts are child windows
// with the FID_ ids: title bar, system menu button, min/max buttons (one
// FID_MINMAX window), menu bar, scroll bars and the client.  Their layout,
// from the outside in:
//
//   border   a band all round whose width depends on the scroll bars only
//            (frame_border below), so that the OS layer's arithmetic gives the
//            client exactly the size it asked for;
//   title    SV_CYTITLEBAR high: system menu button (FID_SYSMENU, a menu:
//            see pm_menus.h), title bar, min and max buttons (squares of the
//            title's height);
//   menu     SV_CYMENU high while the FID_MENU child is shown (with
//            FCF_MENU, a menu bar filled from the frame's menu resource; it
//            stays hidden and takes no height while it has no item);
//   scroll   FID_VERTSCROLL (SV_CXVSCROLL wide) at the right and
//            FID_HORZSCROLL (SV_CYHSCROLL high) at the bottom, the square
//            where they meet left to the frame;
//   client   FID_CLIENT, everything else.
//
// Gestures: a press on the title bar tracks a move (WM_TRACKFRAME with
// TF_MOVE); a press on the border tracks a resize (WM_TRACKFRAME with the
// edges under the pointer, corners giving two); the min and max buttons send
// WM_SYSCOMMAND SC_MINIMIZE and SC_MAXIMIZE (SC_RESTORE while maximized,
// when the max button shows the restore shape); a press on the system menu
// button opens the system menu, and a double click on it is the close
// gesture (SC_CLOSE, which posts WM_CLOSE to the client).  A minimized frame is hidden behind a small title at the bottom of
// the desktop; a click on that title restores the frame (SC_RESTORE).
#pragma once

#include "platform/pm/pm.h"

namespace tirel::platform {

// Frame creation flags (FRAMECDATA's flags).  FCF_TASKLIST is accepted and
// changes nothing; FCF_ICON shows the icon resource of FRAMECDATA's module
// and id in the system menu button (an icon larger than the button is
// clipped to it); FCF_BORDER gives the same border as FCF_SIZEBORDER
// without the sizing.
constexpr ULONG FCF_TITLEBAR = 0x0001;
constexpr ULONG FCF_SYSMENU = 0x0002;
constexpr ULONG FCF_MENU = 0x0004;
constexpr ULONG FCF_SIZEBORDER = 0x0008;
constexpr ULONG FCF_MINBUTTON = 0x0010;
constexpr ULONG FCF_MAXBUTTON = 0x0020;
constexpr ULONG FCF_MINMAX = 0x0030;
constexpr ULONG FCF_VERTSCROLL = 0x0040;
constexpr ULONG FCF_HORZSCROLL = 0x0080;
constexpr ULONG FCF_BORDER = 0x0200;
constexpr ULONG FCF_TASKLIST = 0x0800;
constexpr ULONG FCF_ICON = 0x4000;

// The control data of WinCreateWindow for WC_FRAME (10 bytes).  Without
// it a frame has no parts besides those its creator adds.
#pragma pack(push, 2)
struct FRAMECDATA {
  uint16_t cb;
  ULONG flCreateFlags;
  uint16_t hmodResources;
  uint16_t idResources;
};
#pragma pack(pop)
static_assert(sizeof(FRAMECDATA) == 10);

// Lays the frame's parts out again (after a part was shown or hidden).
constexpr ULONG WM_UPDATEFRAME = 0x0042;

// System values (WinQuerySysValue).
constexpr int32_t SV_CXSCREEN = 20;
constexpr int32_t SV_CYSCREEN = 21;
constexpr int32_t SV_CXSIZEBORDER = 4;
constexpr int32_t SV_CYSIZEBORDER = 5;
constexpr int32_t SV_CXVSCROLL = 22;
constexpr int32_t SV_CYHSCROLL = 23;
constexpr int32_t SV_CYTITLEBAR = 30;
constexpr int32_t SV_CYMENU = 35;
int32_t WinQuerySysValue(HWND desktop, int32_t index);  // 0 for an unknown index

// Scroll bars (WC_SCROLLBAR; style SBS_VERT or SBS_HORZ).  A scroll bar sends
// WM_VSCROLL or WM_HSCROLL to its owner with mp1 low its id, mp2 low a
// position and mp2 high the command.  Line and page commands leave the
// position to the owner (SBM_SETPOS); dragging the thumb sends
// SB_SLIDERTRACK for each move and SB_SLIDERPOSITION on release, and the bar
// keeps the position where the thumb was dropped.  Positions stay within the
// range; a range of one position (0 to 0) has a thumb filling the bar.  A
// bar that has the focus turns the arrow keys along it into line commands
// and page up and down into page commands, and passes other keys to its
// owner.  A disabled bar takes no input and shows no thumb.
constexpr ULONG SBS_HORZ = 0x0000;
constexpr ULONG SBS_VERT = 0x0001;
constexpr ULONG SB_LINEUP = 1;
constexpr ULONG SB_LINELEFT = 1;
constexpr ULONG SB_LINEDOWN = 2;
constexpr ULONG SB_LINERIGHT = 2;
constexpr ULONG SB_PAGEUP = 3;
constexpr ULONG SB_PAGELEFT = 3;
constexpr ULONG SB_PAGEDOWN = 4;
constexpr ULONG SB_PAGERIGHT = 4;
constexpr ULONG SB_SLIDERTRACK = 5;
constexpr ULONG SB_SLIDERPOSITION = 6;
constexpr ULONG SBM_SETSCROLLBAR = 0x01A0;  // mp1 low position; mp2 (first, last)
constexpr ULONG SBM_SETPOS = 0x01A1;        // mp1 low position
constexpr ULONG SBM_QUERYPOS = 0x01A2;      // → position
constexpr ULONG SBM_QUERYRANGE = 0x01A3;    // → (first, last)
constexpr ULONG SBM_SETTHUMBSIZE = 0x01A6;  // mp1 (visible, total)

// Rectangle tracking.  The rectangle follows the pointer from where it is
// when tracking starts until button 1 is released (Esc gives up); the edges
// in fs move (TF_MOVE: all four), the size stays within ptlMinTrackSize and
// ptlMaxTrackSize, and with TF_ALLBOUNDARY the rectangle stays inside
// rclBoundary.  Returns false when given up or when there was no press to
// follow.  Coordinates are those of hwnd.
constexpr ULONG TF_ALLBOUNDARY = 0x0040;
struct TRACKINFO {
  int32_t cxBorder, cyBorder;
  int32_t cxGrid, cyGrid;
  int32_t cxKeyboard, cyKeyboard;
  Rect rclTrack;
  Rect rclBoundary;
  Point ptlMinTrackSize;
  Point ptlMaxTrackSize;
  ULONG fs;
};
bool WinTrackRect(HWND hwnd, HPS hps, TRACKINFO *info);

}  // namespace tirel::platform
