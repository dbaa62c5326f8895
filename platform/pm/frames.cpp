// The frame window and its parts: title bar, system menu, min/max buttons,
// menu bar, the border that sizes, and the small title of a minimized frame.
#include "platform/pm/frames.h"

#include <algorithm>
#include <cstring>

#include "platform/pm/menu.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/resources.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

// Builds a frame window from child windows and carries out what they ask for. frame_proc stores
// the creation flags in the window words on WM_CREATE, makes the parts, and has lay_out place them
// on WM_SIZE. The title bar and the min/max window read what they need from their parent and send
// it WM_TRACKFRAME or WM_SYSCOMMAND, while commands and scrolling go on to the client. Minimizing
// hides the frame and puts a small owned window on the desktop, whose click comes back as
// SC_RESTORE. frame_part_point turns part names into desktop points.
constexpr const char *titlebar_class = "#frame.titlebar";
constexpr const char *minmax_class = "#frame.minmax";
constexpr const char *minimized_class = "#frame.minimized";

constexpr int32_t corner_reach = 12;  // a press this near a corner sizes both edges
constexpr int32_t minimized_width = 128;
constexpr int32_t minimized_gap = 4;
constexpr int32_t title_margin = 6;  // from a title's left end to its text

int32_t sv(int32_t index) { return WinQuerySysValue(HWND_DESKTOP, index); }

// What a frame keeps in its window words.
struct FrameState {
  // As given at creation; lay_out, the painting and the hit tests all go by them.
  ULONG flags;
  HWND minimized_title;  // while minimized: the small title standing for it
  const IconTemplate *icon;  // with FCF_ICON: shown in the system menu button
};

FrameState frame_state(HWND frame) {
  // A vanished window, or one whose class reserved too few bytes, reads as zeros: no flags, no
  // small title, no icon. The words are plain bytes, so FrameState must stay trivially copyable.
  FrameState s{};
  if (Window *w = window_of(frame); w && w->words.size() >= sizeof s) std::memcpy(&s, w->words.data(), sizeof s);
  return s;
}

void set_frame_state(HWND frame, const FrameState &s) {
  // Does nothing for a window that frame_state reads as zeros, so a change to it is lost without
  // notice.
  if (Window *w = window_of(frame); w && w->words.size() >= sizeof s) std::memcpy(w->words.data(), &s, sizeof s);
}

}  // namespace

const IconTemplate *frame_icon(HWND frame) { return frame_state(frame).icon; }

namespace {

// A frame, or a window of a class built on frames (a dialog).
bool is_frame(HWND hwnd) {
  // Compares the class's procedure and not its name, which is how classes built on
  // frame_window_proc are recognised.
  Window *w = window_of(hwnd);
  return w && w->window_class && w->window_class->procedure == frame_window_proc;
}

void place(HWND frame, ULONG id, const Rect &r) {
  // A part that does not exist is passed over, so lay_out need not ask first. In a frame too small
  // for its parts, sizes stop at 0 instead of going negative.
  if (HWND part = WinWindowFromID(frame, id))
    WinSetWindowPos(part, 0, r.xLeft, r.yBottom, std::max(0, r.xRight - r.xLeft),
                    std::max(0, r.yTop - r.yBottom), SWP_MOVE | SWP_SIZE);
}

bool part_shown(HWND frame, ULONG id) {
  Window *part = window_of(WinWindowFromID(frame, id));
  // Looks at the part's own style bit, so a menu bar keeps its room while the frame around it is
  // hidden.
  return part && (part->style & WS_VISIBLE);
}

int32_t minmax_buttons(ULONG flags) {
  return (flags & FCF_MINBUTTON ? 1 : 0) + (flags & FCF_MAXBUTTON ? 1 : 0);
}

void lay_out(HWND frame) {
  Window *w = window_of(frame);
  if (!w) return;
  ULONG flags = frame_state(frame).flags;
  FrameBorder b = frame_border(flags);
  // What remains to be shared out: title bar, menu bar and scroll bars take their strips in turn
  // and the client gets the rest. y grows upwards, so the strips at the top lower yTop.
  Rect inner{b.left, b.bottom, w->cx - b.right, w->cy - b.top};
  int32_t title = sv(SV_CYTITLEBAR);
  if (flags & FCF_TITLEBAR) {
    Rect bar{inner.xLeft, inner.yTop - title, inner.xRight, inner.yTop};
    // With a title height of 20 and a bar from x 4 to 296, the system menu takes 4 to 24, two
    // buttons take 256 to 296, and 24 to 256 is left for the title.
    if (flags & FCF_SYSMENU) {
      place(frame, FID_SYSMENU, Rect{bar.xLeft, bar.yBottom, bar.xLeft + title, bar.yTop});
      bar.xLeft += title;
    }
    if (int32_t n = minmax_buttons(flags)) {
      place(frame, FID_MINMAX, Rect{bar.xRight - n * title, bar.yBottom, bar.xRight, bar.yTop});
      bar.xRight -= n * title;
    }
    place(frame, FID_TITLEBAR, bar);
    inner.yTop -= title;
  }
  // A hidden menu bar takes no room, so after showing or hiding it the frame needs a
  // WM_UPDATEFRAME to move the client.
  if (part_shown(frame, FID_MENU)) {
    place(frame, FID_MENU, Rect{inner.xLeft, inner.yTop - sv(SV_CYMENU), inner.xRight, inner.yTop});
    inner.yTop -= sv(SV_CYMENU);
  }
  int32_t vertical = flags & FCF_VERTSCROLL ? sv(SV_CXVSCROLL) : 0;
  int32_t horizontal = flags & FCF_HORZSCROLL ? sv(SV_CYHSCROLL) : 0;
  // The vertical bar stops above the horizontal one, which stops left of it; with both, the corner
  // between them belongs to neither.
  if (vertical) place(frame, FID_VERTSCROLL, Rect{inner.xRight - vertical, inner.yBottom + horizontal, inner.xRight, inner.yTop});
  if (horizontal) place(frame, FID_HORZSCROLL, Rect{inner.xLeft, inner.yBottom, inner.xRight - vertical, inner.yBottom + horizontal});
  place(frame, FID_CLIENT, Rect{inner.xLeft, inner.yBottom + horizontal, inner.xRight - vertical, inner.yTop});
}

void make_part(HWND frame, const char *class_name, ULONG id, ULONG style = 0) {
  // Created without a size; lay_out gives it one when the frame is next laid out.
  WinCreateWindow(frame, class_name, "", WS_VISIBLE | style, 0, 0, 0, 0, frame, HWND_TOP, id, nullptr, nullptr);
}

void insert_menu_item(HWND menu, const char *text, uint16_t id, uint16_t style, uint16_t attributes,
                      HWND submenu = 0) {
  // MIT_END appends, so items appear in the order of the calls. The item can live on the stack
  // because WinSendMsg returns after the menu has handled it.
  MENUITEM item{MIT_END, style, attributes, id, submenu, 0};
  WinSendMsg(menu, MM_INSERTITEM, MPARAM(&item), MPARAM(text));
}

HWND make_pull_down(HWND parent) {
  return WinCreateWindow(parent, WC_MENU, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
}

// The system menu: a title button whose one item holds the system pull-down
// (its fixed shape is described in pm_menus.h).
void make_system_menu(HWND frame) {
  HWND button = WinCreateWindow(frame, WC_MENU, "", WS_VISIBLE | MS_TITLEBUTTON, 0, 0, 0, 0, frame, HWND_TOP,
                                FID_SYSMENU, nullptr, nullptr);
  HWND pull_down = make_pull_down(button);
  // MIS_SYSCOMMAND makes a choice arrive as WM_SYSCOMMAND, which frame_proc carries out itself,
  // and not as WM_COMMAND, which it hands to the client.
  constexpr uint16_t command = MIS_TEXT | MIS_SYSCOMMAND;
  insert_menu_item(pull_down, "~Restore", SC_RESTORE, command, 0);
  insert_menu_item(pull_down, "~Minimize", SC_MINIMIZE, command, 0);
  insert_menu_item(pull_down, "Ma~ximize", SC_MAXIMIZE, command, 0);
  insert_menu_item(pull_down, nullptr, 0, MIS_SEPARATOR | MIS_SYSCOMMAND, 0);
  insert_menu_item(pull_down, "~Close", SC_CLOSE, command, 0);
  insert_menu_item(button, "", SC_SYSMENU, MIS_SUBMENU | MIS_SYSCOMMAND, 0, pull_down);
}

void insert_template_items(HWND menu, const std::vector<MenuItemTemplate> &items) {
  for (const MenuItemTemplate &t : items) {
    HWND submenu = 0;
    // Depth first: a submenu is filled before its item joins the parent menu. MIS_SUBMENU is added
    // below, so a template with nested items works without naming that style.
    if (!t.submenu.empty()) {
      submenu = make_pull_down(menu);
      insert_template_items(submenu, t.submenu);
    }
    insert_menu_item(menu, t.text.c_str(), t.id, uint16_t(t.style | (submenu ? MIS_SUBMENU : 0)), t.attributes,
                     submenu);
  }
}

// The menu bar, filled from the frame's menu resource; it stays hidden
// while it has no item.
void make_menu_bar(HWND frame, const FRAMECDATA &data) {
  // Made without WS_VISIBLE, and even when no menu resource is found.
  HWND bar = WinCreateWindow(frame, WC_MENU, "", MS_ACTIONBAR, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU, nullptr,
                             nullptr);
  if (const MenuTemplate *resource = find_menu_resource(data.hmodResources, data.idResources))
    insert_template_items(bar, resource->items);
}

bool frame_maximized(HWND frame);

// Before the system pull-down opens: what does not apply now is disabled.
void init_system_menu(HWND frame, HWND pull_down) {
  ULONG flags = frame_state(frame).flags;
  bool maximized = frame_maximized(frame);
  // The mask names MIA_DISABLED alone, so the item's other attributes stay as they are.
  auto able = [&](ULONG id, bool on) {
    WinSendMsg(pull_down, MM_SETITEMATTR, mp_from_shorts(int32_t(id), 0),
               mp_from_shorts(MIA_DISABLED, on ? 0 : MIA_DISABLED));
  };
  // Restore concerns a maximized frame here; a minimized one is hidden along with this menu and
  // comes back through its small title.
  able(SC_RESTORE, maximized);
  able(SC_MINIMIZE, flags & FCF_MINBUTTON);
  able(SC_MAXIMIZE, (flags & FCF_MAXBUTTON) && !maximized);
}

void make_parts(HWND frame, const FRAMECDATA &data) {
  ULONG flags = data.flCreateFlags;
  // The system menu and the buttons sit in the title bar, so without FCF_TITLEBAR they are not
  // made, whatever the other flags say; lay_out nests its tests the same way. FCF_MINMAX matches
  // when either button is asked for.
  if (flags & FCF_TITLEBAR) {
    make_part(frame, titlebar_class, FID_TITLEBAR);
    if (flags & FCF_SYSMENU) make_system_menu(frame);
    if (flags & FCF_MINMAX) make_part(frame, minmax_class, FID_MINMAX);
  }
  if (flags & FCF_MENU) make_menu_bar(frame, data);
  if (flags & FCF_VERTSCROLL) make_part(frame, WC_SCROLLBAR, FID_VERTSCROLL, SBS_VERT);
  if (flags & FCF_HORZSCROLL) make_part(frame, WC_SCROLLBAR, FID_HORZSCROLL, SBS_HORZ);
}

void invalidate_part(HWND frame, ULONG id) {
  if (HWND part = WinWindowFromID(frame, id)) WinInvalidateRect(part, nullptr, false);
}

// Where the n-th minimized title goes: a row along the desktop's bottom.
int32_t free_minimized_slot() {
  int32_t slot = 0;
  // Tries the slots from the left and takes the first whose x no small title has: 4, 136, 268 and
  // so on. A title restored from the middle leaves a gap that the next one fills.
  for (bool taken = true; taken; ++slot) {
    taken = false;
    int32_t x = minimized_gap + slot * (minimized_width + minimized_gap);
    for (HWND h : desktop_window().children)
      if (Window *w = window_of(h); w && w->window_class && w->window_class->name == minimized_class && w->x == x)
        taken = true;
    if (!taken) return x;
  }
  return minimized_gap;
}

// Hides the frame first, so that activation passes to another frame and
// never to the small title.
void minimize(HWND frame) {
  FrameState s = frame_state(frame);
  // A second request must not make another small title: the state has room for one handle, and the
  // first would be lost.
  if (s.minimized_title) return;
  // Hiding leaves size and position alone, so a maximized frame is still maximized when it
  // returns.
  WinShowWindow(frame, false);
  char text[256];
  WinQueryWindowText(frame, sizeof text, text);
  // The frame is passed as owner, through which minimized_proc finds the window to restore. The
  // parent is the desktop, since a child of the hidden frame would be hidden with it.
  s.minimized_title = WinCreateWindow(HWND_DESKTOP, minimized_class, text, WS_VISIBLE, free_minimized_slot(),
                                      minimized_gap, minimized_width, sv(SV_CYTITLEBAR), frame, HWND_TOP, 0,
                                      nullptr, nullptr);
  set_frame_state(frame, s);
}

void restore(HWND frame) {
  FrameState s = frame_state(frame);
  // Being minimized is undone first: a frame minimized while maximized returns maximized, and a
  // second SC_RESTORE brings it to its normal size.
  if (s.minimized_title) {
    HWND title = s.minimized_title;
    // Cleared before the window is destroyed, so that no message handled meanwhile finds a dead
    // handle in the state.
    s.minimized_title = 0;
    set_frame_state(frame, s);
    WinDestroyWindow(title);
    WinShowWindow(frame, true);
    WinSetActiveWindow(HWND_DESKTOP, frame);
    return;
  }
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE);
  // The maximize button changes its shape with the frame's state and has to be redrawn.
  invalidate_part(frame, FID_MINMAX);
}

// The default tracking of a frame: a move anywhere on the desktop, or a
// resize that keeps room for the title bar's buttons.
void track_frame(HWND frame, ULONG edges) {
  Window *w = window_of(frame);
  if (!w) return;
  FrameBorder b = frame_border(frame_state(frame).flags);
  int32_t title = sv(SV_CYTITLEBAR);
  TRACKINFO t{};
  t.cxBorder = sv(SV_CXSIZEBORDER);
  t.cyBorder = sv(SV_CYSIZEBORDER);
  t.cxGrid = t.cyGrid = 1;
  t.rclTrack = Rect{w->x, w->y, w->x + w->cx, w->y + w->cy};
  t.rclBoundary = Rect{0, 0, pm_desktop_width, pm_desktop_height};
  // Room for the system menu, two buttons and one more square of title: with borders of 4 and a
  // title of 20 the smallest frame is 88 by 28.
  t.ptlMinTrackSize = Point{b.left + b.right + 4 * title, b.bottom + b.top + title};
  t.ptlMaxTrackSize = Point{pm_desktop_width, pm_desktop_height};
  t.fs = edges;
  // False leaves the frame where it was. `w` is not used after this call, since messages handled
  // during the tracking may have destroyed the window.
  if (!WinTrackRect(HWND_DESKTOP, 0, &t)) return;
  const Rect &r = t.rclTrack;
  WinSetWindowPos(frame, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
}

// The edges of the border under a point of the frame (0 inside it).
ULONG border_edges_at(const Window &w, Point p) {
  FrameBorder b = frame_border(frame_state(w.handle).flags);
  ULONG edges = 0;
  bool left = p.x < b.left, right = p.x >= w.cx - b.right;
  bool bottom = p.y < b.bottom, top = p.y >= w.cy - b.top;
  if (!(left || right || bottom || top)) return 0;
  // On one edge near a corner, the neighbouring edge is taken along. With borders of 4, a press at
  // (8, 2) is on the bottom and within 12 of the left, so it sizes both; (8, 8) lies inside and
  // has already given 0.
  if (left || ((bottom || top) && p.x < corner_reach)) edges |= TF_LEFT;
  if (right || ((bottom || top) && p.x >= w.cx - corner_reach)) edges |= TF_RIGHT;
  if (bottom || ((left || right) && p.y < corner_reach)) edges |= TF_BOTTOM;
  if (top || ((left || right) && p.y >= w.cy - corner_reach)) edges |= TF_TOP;
  return edges;
}

void paint_frame(HWND frame) {
  PartPainter p(frame);
  Rect all{0, 0, p.width(), p.height()};
  p.fill(all, face_rgb);
  p.outline(all, edge_rgb);
}

MRESULT frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      FrameState s{};
      FRAMECDATA data{};
      // Without creation data the flags stay clear, which gives a bare frame with no parts.
      if (auto *given = reinterpret_cast<const FRAMECDATA *>(mp1)) data = *given;
      s.flags = data.flCreateFlags;
      if (s.flags & FCF_ICON) s.icon = find_icon_resource(data.hmodResources, data.idResources);
      // Stored before the parts are made, because lay_out and the parts' procedures read the flags
      // from here.
      set_frame_state(hwnd, s);
      make_parts(hwnd, data);
      return 0;
    }
    case WM_DESTROY:
      // The small title is a child of the desktop, so it would outlive the frame if it were not
      // destroyed here.
      if (HWND title = frame_state(hwnd).minimized_title) WinDestroyWindow(title);
      return 0;
    case WM_SIZE:
    case WM_UPDATEFRAME:
      lay_out(hwnd);
      return 0;
    case WM_PAINT:
      paint_frame(hwnd);
      return 0;
    case WM_ACTIVATE:
      // The title bar's colour shows whether the frame is active, so it is repainted on gain and
      // loss alike.
      invalidate_part(hwnd, FID_TITLEBAR);
      // A low half of 0 means the frame is losing activation; a menu of its own that is still in
      // use is ended then.
      if (mp_low_short(mp1) == 0 && is_descendant(menu_mode_root(), hwnd)) end_menu_mode();
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_INITMENU:
      if (ULONG(uint16_t(mp1)) == SC_SYSMENU) init_system_menu(hwnd, HWND(mp2));
      // The client gets the message for the system menu too, after the frame has set its items.
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) WinSendMsg(client, msg, mp1, mp2);
      return 0;
    case WM_BUTTON1DOWN: {
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      // Looked up after the default handling, which may run other code; a pointer taken earlier
      // need not hold across it.
      Window *w = window_of(hwnd);
      if (!w || !(frame_state(hwnd).flags & FCF_SIZEBORDER)) return 0;
      if (ULONG edges = border_edges_at(*w, Point{mp_low_short(mp1), mp_high_short(mp1)}))
        WinSendMsg(hwnd, WM_TRACKFRAME, edges, 0);
      return 0;
    }
    case WM_TRACKFRAME:
      // TF_MOVE is the four edge bits together, so the mask lets through a set of edges or a move
      // and drops other tracking flags.
      track_frame(hwnd, ULONG(mp_low_short(mp1)) & TF_MOVE);
      return 0;
    case WM_SYSCOMMAND:
      switch (ULONG(mp_low_short(mp1))) {
        case SC_MINIMIZE: minimize(hwnd); break;
        case SC_MAXIMIZE:
          WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
          invalidate_part(hwnd, FID_MINMAX);
          break;
        case SC_RESTORE: restore(hwnd); break;
        // Posted and not sent, so that the menu code now running returns before the client acts; a
        // client that destroys its frame would otherwise pull the windows from under it.
        case SC_CLOSE: WinPostMsg(frame_client(hwnd), WM_CLOSE, 0, 0); break;
      }
      return 0;
    case WM_COMMAND:
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The client's answer goes back to the sender; without a client the message ends here with
      // 0.
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return WinSendMsg(client, msg, mp1, mp2);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND frame_of_part(HWND part) { return WinQueryWindow(part, QW_PARENT); }

MRESULT titlebar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      PartPainter p(hwnd);
      bool active = WinQueryActiveWindow(HWND_DESKTOP) == frame_of_part(hwnd);
      p.fill(Rect{0, 0, p.width(), p.height()}, active ? active_title_rgb : inactive_title_rgb);
      char title[256];
      // Read from the frame at each paint, as the title bar keeps no text of its own. The buffer
      // takes 255 characters and a terminator; longer titles are cut.
      WinQueryWindowText(frame_of_part(hwnd), sizeof title, title);
      p.text(title, title_margin, title_text_rgb);
      return 0;
    }
    case WM_BUTTON1DOWN:
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      // Sent, so the whole drag runs inside this call.
      WinSendMsg(frame_of_part(hwnd), WM_TRACKFRAME, TF_MOVE, 0);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The min/max window holds one or two square buttons; a click (press and
// release on the same button) sends its command.  The window words hold the
// button pressed (1 + its index, 0: none).
enum class MinMaxButton { none, minimize, maximize };

MinMaxButton minmax_button_at(HWND hwnd, int32_t x) {
  Window *w = window_of(hwnd);
  ULONG flags = frame_state(frame_of_part(hwnd)).flags;
  int32_t size = sv(SV_CYTITLEBAR);
  // With both buttons and a size of 20, x 5 is minimize, 25 is maximize and 40 is outside. A lone
  // maximize button skips the next test and is found by the last line.
  if (!w || x < 0 || x >= w->cx) return MinMaxButton::none;
  if (flags & FCF_MINBUTTON && x < size) return MinMaxButton::minimize;
  return flags & FCF_MAXBUTTON ? MinMaxButton::maximize : MinMaxButton::minimize;
}

bool frame_maximized(HWND frame) {
  WindowPos pos;
  // A failed query counts as not maximized.
  return WinQueryWindowPos(frame, &pos) && (pos.fl & SWP_MAXIMIZE);
}

void paint_minmax(HWND hwnd) {
  PartPainter p(hwnd);
  ULONG flags = frame_state(frame_of_part(hwnd)).flags;
  int32_t size = sv(SV_CYTITLEBAR), cy = p.height();
  p.fill(Rect{0, 0, p.width(), cy}, face_rgb);
  // Moves on only past a button that is there, so a lone maximize button starts at 0, matching
  // minmax_button_at.
  int32_t x = 0;
  if (flags & FCF_MINBUTTON) {
    p.outline(Rect{x, 0, x + size, cy}, edge_rgb);
    // y counts from the bottom: with size and height 20 this is a bar from x 5 to 15, at height 5
    // to 7.
    p.fill(Rect{x + size / 4, cy / 4, x + size - size / 4, cy / 4 + 2}, edge_rgb);
    x += size;
  }
  if (flags & FCF_MAXBUTTON) {
    p.outline(Rect{x, 0, x + size, cy}, edge_rgb);
    int32_t q = size / 4;
    if (frame_maximized(frame_of_part(hwnd))) {  // the restore shape: two small boxes
      p.outline(Rect{x + q + 2, cy / 2 - 1, x + size - q, cy - q}, edge_rgb);
      p.outline(Rect{x + q, q, x + size - q - 2, cy / 2 + 1}, edge_rgb);
    } else {
      p.outline(Rect{x + q, q, x + size - q, cy - q}, edge_rgb);
      p.fill(Rect{x + q, cy - q - 2, x + size - q, cy - q}, edge_rgb);
    }
  }
}

MRESULT minmax_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  switch (msg) {
    case WM_PAINT:
      paint_minmax(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      // The press is merely noted; the release decides. The capture below brings that release here
      // even when it happens outside the window.
      if (w && !w->words.empty()) w->words[0] = uint8_t(minmax_button_at(hwnd, mp_low_short(mp1)));
      WinSetCapture(HWND_DESKTOP, hwnd);
      return 0;
    case WM_BUTTON1UP: {
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
      if (!w || w->words.empty()) return 0;
      auto pressed = MinMaxButton(w->words[0]);
      // Cleared before the command is sent, so that a further release cannot repeat it.
      w->words[0] = 0;
      // minmax_button_at checks x alone, so the height is tested here.
      bool inside = mp_high_short(mp1) >= 0 && mp_high_short(mp1) < w->cy;
      if (pressed == MinMaxButton::none || !inside || minmax_button_at(hwnd, mp_low_short(mp1)) != pressed) return 0;
      HWND frame = frame_of_part(hwnd);
      // One button serves two commands, so which one it sends is settled at the release, from the
      // frame's state at that moment.
      ULONG command = pressed == MinMaxButton::minimize ? SC_MINIMIZE
                      : frame_maximized(frame)          ? SC_RESTORE
                                                        : SC_MAXIMIZE;
      WinSendMsg(frame, WM_SYSCOMMAND, command, 0);
      return 0;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The small title of a minimized frame; its owner is the frame.  A click on
// it restores the frame.
MRESULT minimized_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      PartPainter p(hwnd);
      Rect all{0, 0, p.width(), p.height()};
      p.fill(all, inactive_title_rgb);
      p.outline(all, edge_rgb);
      char title[256];
      WinQueryWindowText(hwnd, sizeof title, title);
      p.text(title, title_margin, title_text_rgb);
      return 0;
    }
    case WM_BUTTON1DOWN:
      WinSetCapture(HWND_DESKTOP, hwnd);
      return 0;
    case WM_BUTTON1UP:
      // A release without the capture does not end a press made here and is ignored.
      if (WinQueryCapture(HWND_DESKTOP) != hwnd) return 0;
      WinSetCapture(HWND_DESKTOP, 0);
      // The frame's restore destroys this very window during the call, so nothing after it may
      // rely on hwnd.
      WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_SYSCOMMAND, SC_RESTORE, 0);
      return 0;
    case WM_ACTIVATE:
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

Point centre_of(const Window &w) {
  Rect r = desktop_rect(w);
  return Point{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

// A point on one edge (or corner) of the border, halfway along it.
bool border_point(const Window &frame, const std::string &edge, Point *p) {
  FrameBorder b = frame_border(frame_state(frame.handle).flags);
  Rect r = desktop_rect(frame);
  int32_t mid_x = (r.xLeft + r.xRight) / 2, mid_y = (r.yBottom + r.yTop) / 2;
  // Right and top are exclusive bounds, hence the - 1. A frame from x 100 to 400 with borders of 4
  // gives left 102, right 397 and middle 250.
  int32_t left = r.xLeft + b.left / 2, right = r.xRight - 1 - b.right / 2;
  int32_t bottom = r.yBottom + b.bottom / 2, top = r.yTop - 1 - b.top / 2;
  struct Named {
    const char *name;
    int32_t x, y;
  };
  const Named edges[] = {{"left", left, mid_y},        {"right", right, mid_y},
                         {"top", mid_x, top},          {"bottom", mid_x, bottom},
                         {"topleft", left, top},       {"topright", right, top},
                         {"bottomleft", left, bottom}, {"bottomright", right, bottom}};
  // `p` is written on a match only; an unknown name leaves it as it was.
  for (const Named &e : edges)
    if (edge == e.name) {
      *p = Point{e.x, e.y};
      return true;
    }
  return false;
}

}  // namespace

// is_frame compares against this address, so a class built on frames has to name this function as
// its procedure.
MRESULT frame_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return frame_proc(hwnd, msg, mp1, mp2); }

// A class built on frames must reserve at least this much, or frame_state reads zeros and the
// flags are lost.
ULONG frame_window_words() { return sizeof(FrameState); }

void register_frame_classes(Desktop &d) {
  d.classes[WC_FRAME] = WindowClass{WC_FRAME, frame_window_proc, 0, sizeof(FrameState)};
  d.classes[titlebar_class] = WindowClass{titlebar_class, titlebar_proc, 0, 0};
  // The one byte holds the pressed button; with no byte reserved, minmax_proc would ignore clicks.
  d.classes[minmax_class] = WindowClass{minmax_class, minmax_proc, 0, 1};
  d.classes[minimized_class] = WindowClass{minimized_class, minimized_proc, 0, 0};
}

bool frame_part_point(HWND hwnd, const std::string &name, Point *p) {
  // A scroll bar's own handle is answered without looking for a frame; the "vscroll-" and
  // "hscroll-" names below pick a bar of the frame instead.
  if (Window *w = window_of(hwnd); w && w->window_class && w->window_class->name == WC_SCROLLBAR)
    return scroll_bar_part_point(hwnd, name, p);
  // The handle of a part or client stands for the top-level window it belongs to, which must then
  // be a frame.
  HWND frame = is_frame(hwnd) ? hwnd : top_level_of(hwnd);
  if (!is_frame(frame)) return false;
  if (name.starts_with("vscroll-")) return scroll_bar_part_point(WinWindowFromID(frame, FID_VERTSCROLL), name.substr(8), p);
  if (name.starts_with("hscroll-")) return scroll_bar_part_point(WinWindowFromID(frame, FID_HORZSCROLL), name.substr(8), p);
  if (name.starts_with("border-")) return border_point(*window_of(frame), name.substr(7), p);
  if (name == "minimized") {
    // The small title exists only while the frame is minimized; at other times the name is refused
    // and `p` stays as it was.
    Window *title = window_of(frame_state(frame).minimized_title);
    if (title) *p = centre_of(*title);
    return title != nullptr;
  }
  ULONG flags = frame_state(frame).flags;
  if (name == "titlebar" || name == "sysmenu" || name == "close") {
    // "close" gives the same point as "sysmenu", the button whose menu holds Close.
    Window *part = window_of(WinWindowFromID(frame, name == "titlebar" ? FID_TITLEBAR : FID_SYSMENU));
    if (part) *p = centre_of(*part);
    return part != nullptr;
  }
  if (name == "min" || name == "max" || name == "restore") {
    Window *part = window_of(WinWindowFromID(frame, FID_MINMAX));
    bool wanted = name == "min" ? (flags & FCF_MINBUTTON) : (flags & FCF_MAXBUTTON);
    if (!part || !wanted || (name == "restore") != frame_maximized(frame)) return false;
    int32_t size = sv(SV_CYTITLEBAR);
    // With both buttons the maximize one comes second: at size 20 its centre lies 30 from the
    // part's left edge, and 10 when it stands alone.
    int32_t index = name != "min" && (flags & FCF_MINBUTTON) ? 1 : 0;
    Rect r = desktop_rect(*part);
    *p = Point{r.xLeft + index * size + size / 2, (r.yBottom + r.yTop) / 2};
    return true;
  }
  return false;
}

}  // namespace tirel::platform
