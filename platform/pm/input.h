// Mouse and keyboard input, turned into the messages of the input queue.
// The script and the real display both come through here.
#pragma once

#include <string_view>

#include "platform/pm/pm.h"

namespace tirel::platform {

void input_move(Point desktop_point);
void input_button(int button, bool down);  // button 1 or 2
void input_double_click(int button);       // the message between down/up and up

// A key: a virtual key, a character (ISO 8859-1), or both; a modifier key
// carries its KC_ flag.
struct Key {
  ULONG virtual_key;  // 0: none
  int character;      // -1: none
  ULONG modifier;     // KC_SHIFT, KC_CTRL or KC_ALT for those keys, else 0
};

// A key by its script name (enter, tab, f1, shift, …) or as one character.
bool key_by_name(std::string_view name, Key *key);
Key key_of_character(int character);
// A character of ISO 8859-1 in its small form (capital letters lowered), as
// mnemonics and accelerators compare letters.
int lower_key_form(int character);
// One half of a key stroke, with modifiers held for it besides those down.
void input_key(const Key &key, ULONG modifiers, bool down);

}  // namespace tirel::platform
