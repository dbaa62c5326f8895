// Mouse and keyboard input into the queue.
#include "platform/pm/input.h"

#include <cctype>
#include <string>

#include "platform/pm/desktop.h"
#include "platform/pm/messages.h"

namespace tirel::platform {

namespace {

// Relies on the down, up and double-click messages of button 2 lying at one common distance from
// those of button 1. A number other than 2 counts as button 1.
ULONG button_message(int button, ULONG button1_message) {
  constexpr ULONG button2_offset = WM_BUTTON2DOWN - WM_BUTTON1DOWN;
  return button == 2 ? button1_message + button2_offset : button1_message;
}

// The message carries no position, so callers must update the pointer state before queueing.
void queue_mouse(ULONG msg) { queue_input(msg, 0, mp_from_shorts(0, desktop().pointer.held_modifiers)); }

struct NamedKey {
  const char *name;
  Key key;
};

// Enter, tab, escape, backspace and space are characters and virtual keys
// at once.
constexpr NamedKey named_keys[] = {
    {"enter", {VK_NEWLINE, 13, 0}},   {"tab", {VK_TAB, 9, 0}},
    {"esc", {VK_ESC, 27, 0}},         {"backspace", {VK_BACKSPACE, 8, 0}},
    {"space", {VK_SPACE, ' ', 0}},    {"delete", {VK_DELETE, -1, 0}},
    {"insert", {VK_INSERT, -1, 0}},   {"home", {VK_HOME, -1, 0}},
    {"end", {VK_END, -1, 0}},         {"pageup", {VK_PAGEUP, -1, 0}},
    {"pagedown", {VK_PAGEDOWN, -1, 0}}, {"left", {VK_LEFT, -1, 0}},
    {"right", {VK_RIGHT, -1, 0}},     {"up", {VK_UP, -1, 0}},
    {"down", {VK_DOWN, -1, 0}},       {"shift", {VK_SHIFT, -1, KC_SHIFT}},
    {"ctrl", {VK_CTRL, -1, KC_CTRL}}, {"alt", {VK_ALT, -1, KC_ALT}},
};

// In ISO 8859-1 small letters lie 0x20 above their capitals. 0xD7 and 0xF7 are the multiplication
// and division signs, and 0xDF and 0xFF have no capital in the set, so these stay out.
bool is_lower_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7); }
bool is_upper_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }

// The character a key gives with the modifiers: Shift makes a letter
// upper-case, Ctrl makes it lower-case (Ctrl+letter carries the letter).
int character_with(int c, ULONG modifiers) {
  // Ctrl wins over Shift: 'A' (0x41) with both becomes 'a' (0x61), and 'a' stays as it is.
  if ((modifiers & KC_CTRL) && is_upper_letter(c)) return c + 0x20;
  if ((modifiers & KC_SHIFT) && !(modifiers & KC_CTRL) && is_lower_letter(c)) return c - 0x20;
  return c;
}

}  // namespace

void input_move(Point p) {
  desktop().pointer.position = p;
  queue_mouse(WM_MOUSEMOVE);
}

// Button 1 is bit 1 and button 2 bit 2; with both held (3), releasing button 2 leaves 1.
void input_button(int button, bool down) {
  auto &held = desktop().pointer.held_buttons;
  ULONG bit = button == 2 ? 2 : 1;
  held = down ? held | bit : held & ~bit;
  queue_mouse(button_message(button, down ? WM_BUTTON1DOWN : WM_BUTTON1UP));
}

void input_double_click(int button) { queue_mouse(button_message(button, WM_BUTTON1DBLCLK)); }

// Names match exactly, in lower case, and *key is written only on success. Single characters give
// false; parse_key then tries key_of_character.
bool key_by_name(std::string_view name, Key *key) {
  for (const NamedKey &k : named_keys)
    if (name == k.name) {
      *key = k.key;
      return true;
    }
  if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int n = std::stoi(std::string(name.substr(1)));
    // The length test rejects leading zeros and trailing text: "f01" parses as 1 but has 3
    // characters instead of 2.
    if (n >= 1 && n <= 12 && name.size() == (n < 10 ? 2u : 3u)) {
      *key = Key{VK_F1 + ULONG(n - 1), -1, 0};
      return true;
    }
  }
  return false;
}

// Space carries its virtual key too, so it equals the named key "space".
Key key_of_character(int c) {
  if (c == ' ') return Key{VK_SPACE, ' ', 0};
  return Key{0, c, 0};
}

void input_key(const Key &key, ULONG modifiers, bool down) {
  auto &held = desktop().pointer.held_modifiers;
  // A modifier key's own flag is on while it is down, off in its release.
  if (key.modifier) held = down ? held | key.modifier : held & ~key.modifier;
  // The extra modifiers count for this half stroke alone and are not stored as held.
  ULONG flags = held | modifiers;
  if (key.character >= 0) flags |= KC_CHAR;
  if (key.virtual_key) flags |= KC_VIRTUALKEY;
  if (!down) flags |= KC_KEYUP;
  // Needs the complete flags, since held and extra modifiers both decide the letter's case; a key
  // without a character sends 0.
  int c = key.character >= 0 ? character_with(key.character, flags) : 0;
  queue_input(WM_CHAR, mp_from_shorts(int32_t(flags), 1), mp_from_shorts(c, int32_t(key.virtual_key)));
}

int lower_key_form(int c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

}  // namespace tirel::platform
