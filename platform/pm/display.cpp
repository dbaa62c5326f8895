// The SDL2 display.
#include "platform/pm/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/pm/desktop.h"
#include "platform/pm/input.h"
#include "platform/pm/pointers.h"

namespace tirel::platform {

namespace {

struct Display {
  SDL_Window *window = nullptr;
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
  // Window pixels per desktop pixel, never above 1; mouse positions are divided by it and pixel
  // queries multiplied.
  double scale = 1;
  std::vector<uint32_t> shown;  // the pixels last presented
  Uint64 shown_at = 0;          // SDL_GetTicks64 then
  // The window system's pointer as the SDL cursor: the picture it was made
  // from (width 0: the pointer is hidden) and the cursor itself.
  PointerTemplate cursor_picture;
  // The handle display_cursor reports; 0 while the pointer is hidden.
  HPOINTER cursor_pointer = 0;
  SDL_Cursor *cursor = nullptr;
};

// A loop that never waits (a held button, the null timer) polls often; the
// window is refreshed at most this often then.
constexpr Uint64 poll_refresh_ms = 15;

// The process's one connection to the real display: it outlives the
// desktop (WinTerminate), as the screen outlives a session.
Display *display = nullptr;
// Remembers an attempt, so that a failed opening is not repeated at every poll or wait.
bool display_tried = false;

bool asked_for() {
  const char *setting = std::getenv("TIREL_DISPLAY");
  return setting && std::strcmp(setting, "1") == 0;
}

// Undoes the window's scale, clamps to the desktop and turns y over, since SDL counts from the top
// and PM from the bottom. At scale 0.5, window x 100 is desktop x 200, and window y 0 is the
// topmost desktop row.
Point desktop_point(int x, int y) {
  int32_t dx = int32_t(x / display->scale), dy = int32_t(y / display->scale);
  return Point{std::clamp(dx, 0, pm_desktop_width - 1),
               pm_desktop_height - 1 - std::clamp(dy, 0, pm_desktop_height - 1)};
}

ULONG modifiers_of(Uint16 mod) {
  return (mod & KMOD_SHIFT ? KC_SHIFT : 0) | (mod & KMOD_CTRL ? KC_CTRL : 0) |
         (mod & KMOD_ALT ? KC_ALT : 0);
}

// Keys that are not text: the named ones, and a letter with Ctrl or Alt
// (which gives no text event).
bool key_of_event(const SDL_KeyboardEvent &e, Key *key) {
  // Returns false for plain letters and other text keys, which arrive as SDL_TEXTINPUT instead;
  // taking them here as well would enter them twice.
  switch (e.keysym.sym) {
    case SDLK_RETURN: return key_by_name("enter", key);
    case SDLK_KP_ENTER: *key = Key{VK_ENTER, -1, 0}; return true;
    case SDLK_TAB: return key_by_name("tab", key);
    case SDLK_ESCAPE: return key_by_name("esc", key);
    case SDLK_BACKSPACE: return key_by_name("backspace", key);
    case SDLK_DELETE: return key_by_name("delete", key);
    case SDLK_INSERT: return key_by_name("insert", key);
    case SDLK_HOME: return key_by_name("home", key);
    case SDLK_END: return key_by_name("end", key);
    case SDLK_PAGEUP: return key_by_name("pageup", key);
    case SDLK_PAGEDOWN: return key_by_name("pagedown", key);
    case SDLK_LEFT: return key_by_name("left", key);
    case SDLK_RIGHT: return key_by_name("right", key);
    case SDLK_UP: return key_by_name("up", key);
    case SDLK_DOWN: return key_by_name("down", key);
    case SDLK_LSHIFT: case SDLK_RSHIFT: return key_by_name("shift", key);
    case SDLK_LCTRL: case SDLK_RCTRL: return key_by_name("ctrl", key);
    case SDLK_LALT: case SDLK_RALT: return key_by_name("alt", key);
    default: break;
  }
  // The function keys are numbered in sequence on both sides, so F5 becomes VK_F1 + 4.
  if (e.keysym.sym >= SDLK_F1 && e.keysym.sym <= SDLK_F12) {
    *key = Key{VK_F1 + ULONG(e.keysym.sym - SDLK_F1), -1, 0};
    return true;
  }
  if ((e.keysym.mod & (KMOD_CTRL | KMOD_ALT)) && e.keysym.sym >= SDLK_a && e.keysym.sym <= SDLK_z) {
    *key = key_of_character(int(e.keysym.sym));
    return true;
  }
  return false;
}

void handle(const SDL_Event &e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      input_move(desktop_point(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
      if (!button) break;
      Point p = desktop_point(e.button.x, e.button.y);
      // The pointer is moved first if the press happened elsewhere, so that the button event is
      // placed where the user clicked.
      if (p.x != desktop().pointer.position.x || p.y != desktop().pointer.position.y) input_move(p);
      // Only the second click of a series is a double click; a third one counts as an ordinary
      // press.
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.clicks == 2)
        input_double_click(button);
      else
        input_button(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key;
      if (key_of_event(e.key, &key))
        input_key(key, modifiers_of(e.key.keysym.mod) & ~key.modifier, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT: {
      // Text comes without its releases: each character is a whole stroke.
      const auto *s = reinterpret_cast<const unsigned char *>(e.text.text);
      for (size_t i = 0; s[i]; ++i) {
        int c = s[i];
        // SDL's text is UTF-8, and the lead bytes 0xC2 and 0xC3 cover the characters 0x80 to 0xFF.
        // The bytes C3 A9 give 3 << 6 | 0x29, which is 0xE9. Longer sequences are skipped byte by
        // byte.
        if ((c == 0xC2 || c == 0xC3) && s[i + 1]) c = ((c & 0x1F) << 6) | (s[++i] & 0x3F);
        else if (c >= 0x80) continue;
        Key key = key_of_character(c);
        input_key(key, 0, true);
        input_key(key, 0, false);
      }
      break;
    }
    case SDL_QUIT:
      // Closing the window ends the program through its own message loop, by way of the queue
      // handle 1 that WinCreateMsgQueue gives out.
      WinPostQueueMsg(1, WM_QUIT, 0, 0);
      break;
    default:
      break;
  }
}

bool same_picture(const PointerTemplate &a, const PointerTemplate &b) {
  return a.width == b.width && a.height == b.height && a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
         a.pixels == b.pixels;
}

// Shows the window system's pointer as the cursor over the window, made
// afresh whenever its picture changes; a hidden pointer hides the cursor.
void show_pointer() {
  HPOINTER shown = shown_pointer();
  const PointerTemplate *picture = pointer_picture(shown);
  PointerTemplate wanted = picture ? *picture : PointerTemplate{};
  // Set before the early return, so a different handle with an identical picture is still reported
  // correctly.
  display->cursor_pointer = picture ? shown : 0;
  // With the same picture nothing is done, unless a picture is wanted and no cursor has been made
  // yet; then the making is tried again.
  if (same_picture(wanted, display->cursor_picture) && (display->cursor || !picture)) return;
  display->cursor_picture = wanted;
  if (!picture) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  std::vector<uint32_t> argb = wanted.pixels;
  // Each pixel becomes fully opaque or fully transparent: 0x80102030 turns into 0xFF102030, and
  // 0x7F102030 into 0.
  for (uint32_t &p : argb) p = p >> 24 >= 0x80 ? p | 0xFF000000 : 0;
  // The surface uses the memory of argb without copying it, so argb has to outlive the surface.
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), wanted.width, wanted.height, 32,
                                                            wanted.width * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Cursor *cursor = surface ? SDL_CreateColorCursor(surface, wanted.hot_x, wanted.hot_y) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  if (!cursor) return;
  // The new cursor is set before the old one is freed, because SDL falls back to its default
  // cursor when the current one is freed.
  SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
  if (display->cursor) SDL_FreeCursor(display->cursor);
  display->cursor = cursor;
}

void present() {
  show_pointer();
  // Noted even if the picture turns out unchanged, so display_poll also spaces out the
  // comparisons.
  display->shown_at = SDL_GetTicks64();
  cairo_surface_t *surface = desktop().screen.surface();
  // Cairo requires a flush before the pixels of a surface are read directly.
  cairo_surface_flush(surface);
  const unsigned char *data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  size_t bytes = size_t(stride) * pm_desktop_height;
  // An unchanged screen costs one comparison and no drawing. At the first call shown is empty, so
  // the sizes differ and the picture is drawn.
  if (display->shown.size() * 4 == bytes && std::memcmp(display->shown.data(), data, bytes) == 0)
    return;
  display->shown.assign(reinterpret_cast<const uint32_t *>(data),
                        reinterpret_cast<const uint32_t *>(data + bytes));
  SDL_UpdateTexture(display->texture, nullptr, data, stride);
  SDL_RenderClear(display->renderer);
  SDL_RenderCopy(display->renderer, display->texture, nullptr, nullptr);
  SDL_RenderPresent(display->renderer);
}

}  // namespace

bool display_open() {
  if (display) return true;
  // Without TIREL_DISPLAY=1 no attempt is recorded, and the display functions return false or 0.
  if (display_tried || !asked_for()) return false;
  display_tried = true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Starts out as the desktop's size, so the scale stays 1 if SDL cannot tell the usable area.
  SDL_Rect usable{0, 0, pm_desktop_width, pm_desktop_height};
  SDL_GetDisplayUsableBounds(0, &usable);
  // The smaller ratio wins, which keeps the proportions: an area wide enough but only three
  // quarters as high gives 0.75. The desktop is never enlarged.
  double scale = std::min({1.0, double(usable.w) / pm_desktop_width, double(usable.h) / pm_desktop_height});
  auto *d = new Display;
  d->scale = scale;
  d->window = SDL_CreateWindow("Tirel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               int(pm_desktop_width * scale), int(pm_desktop_height * scale), 0);
  d->renderer = d->window ? SDL_CreateRenderer(d->window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  d->texture = d->renderer ? SDL_CreateTexture(d->renderer, SDL_PIXELFORMAT_RGB888,
                                               SDL_TEXTUREACCESS_STREAMING, pm_desktop_width,
                                               pm_desktop_height)
                           : nullptr;
  // A null texture stands for a failure at any of the three steps, since each is tried only after
  // the one before; whatever was made is taken down in reverse.
  if (!d->texture) {
    if (d->renderer) SDL_DestroyRenderer(d->renderer);
    if (d->window) SDL_DestroyWindow(d->window);
    delete d;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_StartTextInput();
  // Has to be set before present, which works on the shared display.
  display = d;
  present();
  return true;
}

void display_close() {
  if (!display) return;
  if (display->cursor) SDL_FreeCursor(display->cursor);
  SDL_DestroyTexture(display->texture);
  SDL_DestroyRenderer(display->renderer);
  SDL_DestroyWindow(display->window);
  delete display;
  display = nullptr;
  // Lets a later display_open try again after an orderly close.
  display_tried = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!SDL_WasInit(SDL_INIT_EVERYTHING)) SDL_Quit();  // unless the sound still plays
}

// Never waits: it takes every event SDL has ready and tells whether there were any, including ones
// that handle ignores.
bool display_poll() {
  if (!display_open()) return false;
  if (SDL_GetTicks64() - display->shown_at >= poll_refresh_ms) present();
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) handle(e), any = true;
  return any;
}

bool display_wait(std::optional<uint64_t> ms) {
  if (!display_open()) return false;
  // The program is about to idle, so the latest picture is shown now regardless of the refresh
  // interval.
  present();
  SDL_Event e;
  // No time given means waiting without limit, SDL's -1; a longer time is cut to 1 << 30 ms so
  // that it fits an int.
  int timeout = ms ? int(std::min<uint64_t>(*ms, 1u << 30)) : -1;
  if (!SDL_WaitEventTimeout(&e, timeout)) return false;
  // Handles a single event; others that came with it stay in SDL's queue for the next poll or
  // wait.
  handle(e);
  return true;
}

HPOINTER display_cursor() {
  if (!display_open()) return 0;
  show_pointer();
  return display->cursor_pointer;
}

uint32_t display_pixel(int x, int y) {
  if (!display_open()) return 0;
  present();
  // The desktop point is only scaled, not turned over, so y counts from the top here, unlike in
  // desktop_point.
  SDL_Rect r{int(x * display->scale), int(y * display->scale), 1, 1};
  uint32_t p = 0;
  SDL_RenderReadPixels(display->renderer, &r, SDL_PIXELFORMAT_RGB888, &p, 4);
  // The format's top byte is unused, so it is masked off to leave plain RGB.
  return p & 0xFFFFFF;
}

}  // namespace tirel::platform
