// Accelerator tables, and the translation of keys as the queue hands them
// out: keys for the open menu, F10 and Alt for the menu bar, Alt with a
// menu bar mnemonic, accelerator keys into commands (see pm_menus.h).
#include <algorithm>
#include <cstring>

#include "platform/pm/input.h"
#include "platform/pm/menu.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

Desktop::AcceleratorTables &accelerators() { return desktop().accelerators; }

const std::vector<ACCEL> *table_of(HACCEL haccel) {
  auto it = accelerators().tables.find(haccel);
  return it == accelerators().tables.end() ? nullptr : &it->second;
}

// The key stroke of a WM_CHAR, as the translation reads it.
struct Stroke {
  ULONG flags;        // KC_
  ULONG virtual_key;  // 0: none
  int character;      // -1: none
  bool up() const { return flags & KC_KEYUP; }
  // The key whatever the modifiers: its virtual key, else its character.
  uint32_t key() const { return virtual_key ? virtual_key << 16 : uint32_t(lower_key_form(character)) & 0xFFFF; }
  ULONG modifiers() const { return flags & (KC_SHIFT | KC_CTRL | KC_ALT); }
};

Stroke stroke_of(const QueuedMessage &m) {
  ULONG flags = ULONG(m.mp1) & 0xFFFF;
  return Stroke{flags, flags & KC_VIRTUALKEY ? ULONG(uint16_t(m.mp2 >> 16)) : 0,
                flags & KC_CHAR ? int(uint8_t(m.mp2)) : -1};
}

bool matches(const ACCEL &a, const Stroke &s) {
  ULONG wanted = (a.fs & AF_SHIFT ? KC_SHIFT : 0) | (a.fs & AF_CONTROL ? KC_CTRL : 0) | (a.fs & AF_ALT ? KC_ALT : 0);
  if (s.modifiers() != wanted) return false;
  if (a.fs & AF_CHAR) return s.character >= 0 && lower_key_form(s.character) == lower_key_form(a.key);
  if (a.fs & AF_VIRTUALKEY) return s.virtual_key && s.virtual_key == a.key;
  return false;
}

const ACCEL *accelerator_for(HWND frame, const Stroke &s) {
  for (HWND where : {frame, HWND(0)}) {
    auto it = accelerators().of_frame.find(where);
    if (it == accelerators().of_frame.end()) continue;
    if (const auto *table = table_of(it->second))
      for (const ACCEL &a : *table)
        if (matches(a, s)) return &a;
  }
  return nullptr;
}

HWND shown_menu_bar(HWND frame) {
  HWND bar = WinWindowFromID(frame, FID_MENU);
  Window *w = window_of(bar);
  return w && is_menu(bar) && is_shown(*w) ? bar : 0;
}

bool bar_has_mnemonic(HWND bar, int c) {
  int wanted = lower_key_form(c);
  for (const MenuEntry &e : menu_data(bar)->entries) {
    ItemText t = split_item_text(e.text);
    if (t.mnemonic >= 0 && lower_key_form(uint8_t(t.label[size_t(t.mnemonic)])) == wanted) return true;
  }
  return false;
}

// A block's entries run on past the one that ACCELTABLE declares.
const void *entries_of(const ACCELTABLE *table) { return reinterpret_cast<const uint8_t *>(table) + accel_table_size(0); }
void *entries_of(ACCELTABLE *table) { return reinterpret_cast<uint8_t *>(table) + accel_table_size(0); }

void redirect(QueuedMessage *m, HWND to, ULONG msg, MPARAM mp1, MPARAM mp2) {
  m->hwnd = to;
  m->msg = msg;
  m->mp1 = mp1;
  m->mp2 = mp2;
}

// A press taken away from the focus window takes its release with it.
bool take_key(const Stroke &s) {
  if (!s.up()) desktop().menu_mode.keys_taken.push_back(s.key());
  return true;
}

bool release_of_taken_key(const Stroke &s) {
  auto &taken = desktop().menu_mode.keys_taken;
  auto it = std::find(taken.begin(), taken.end(), s.key());
  if (!s.up() || it == taken.end()) return false;
  taken.erase(it);
  return true;
}

}  // namespace

bool translate_before_dispatch(QueuedMessage *m) {
  if (m->msg != WM_CHAR) return true;
  Desktop::MenuMode &menus = desktop().menu_mode;
  Stroke s = stroke_of(*m);
  bool taken_before = release_of_taken_key(s);
  // Alt pressed and released with no other key between opens or closes
  // the menu bar.
  bool alt_alone = s.virtual_key == VK_ALT && s.up() && menus.alt_alone;
  if (s.virtual_key == VK_ALT) menus.alt_alone = !s.up();
  else if (!s.up()) menus.alt_alone = false;

  if (menu_mode_on()) {
    if (alt_alone) redirect(m, menu_mode_root(), MM_ENDMENUMODE, 0, 0);
    else m->hwnd = menu_mode_root();
    return take_key(s);
  }
  if (taken_before) return false;
  if (s.up() && !alt_alone) return true;
  HWND frame = top_level_of(m->hwnd);
  if (const ACCEL *a = accelerator_for(frame, s)) {
    redirect(m, frame, a->fs & AF_SYSCOMMAND ? WM_SYSCOMMAND : WM_COMMAND, a->cmd,
             mp_from_shorts(int32_t(CMDSRC_ACCELERATOR), 0));
    return take_key(s);
  }
  HWND bar = shown_menu_bar(frame);
  if (!bar) return true;
  constexpr ULONG vk_f10 = VK_F1 + 9;
  if (s.virtual_key == vk_f10 && !s.modifiers()) {
    redirect(m, bar, MM_STARTMENUMODE, 0, 0);
    return take_key(s);
  }
  // Alt is a modifier the focus window sees pressed and released as well.
  if (alt_alone) WinPostMsg(bar, MM_STARTMENUMODE, 0, 0);
  if ((s.flags & KC_ALT) && !(s.flags & KC_CTRL) && s.character > ' ' && bar_has_mnemonic(bar, s.character)) {
    m->hwnd = bar;
    return take_key(s);
  }
  return true;
}

HACCEL WinCreateAccelTable(HAB, const ACCELTABLE *table) {
  if (!table) return 0;
  auto &a = accelerators();
  HACCEL h = a.next_handle++;
  a.tables[h] = std::vector<ACCEL>(table->cAccel);
  std::memcpy(a.tables[h].data(), entries_of(table), table->cAccel * sizeof(ACCEL));
  return h;
}

bool WinDestroyAccelTable(HACCEL haccel) {
  auto &a = accelerators();
  if (!a.tables.erase(haccel)) return false;
  std::erase_if(a.of_frame, [&](const auto &entry) { return entry.second == haccel; });
  return true;
}

bool WinSetAccelTable(HAB, HACCEL haccel, HWND frame) {
  auto &a = accelerators();
  if ((frame && !window_of(frame)) || (haccel && !table_of(haccel))) return false;
  if (haccel) a.of_frame[frame] = haccel;
  else a.of_frame.erase(frame);
  return true;
}

HACCEL WinQueryAccelTable(HAB, HWND frame) {
  if (frame && !window_of(frame)) return 0;
  auto it = accelerators().of_frame.find(frame);
  return it == accelerators().of_frame.end() ? 0 : it->second;
}

ULONG WinCopyAccelTable(HACCEL haccel, ACCELTABLE *buffer, ULONG size) {
  const auto *table = table_of(haccel);
  if (!table) return 0;
  ULONG whole = accel_table_size(ULONG(table->size()));
  if (!buffer) return whole;
  if (size < accel_table_size(0)) return 0;
  // The block: count and code page, then as many whole entries as fit.
  ULONG entries = std::min(ULONG(table->size()), ULONG((size - accel_table_size(0)) / sizeof(ACCEL)));
  buffer->cAccel = uint16_t(entries);
  buffer->codepage = uint16_t(WinQueryCp(1));
  std::memcpy(entries_of(buffer), table->data(), entries * sizeof(ACCEL));
  return accel_table_size(entries);
}

}  // namespace tirel::platform
