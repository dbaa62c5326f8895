/* A program's own resources for the window system: the menu bar and icon
 * that its frames load (resource id 1), dialog templates (100 and 101 are
 * the ones the dialog device loads) and mouse pointers (260 and 261).  The
 * library ships a default for each of these; registering a resource of a
 * kind and id replaces the default, or an earlier registration, of that
 * kind and id.  Resources of module 0 (the program) are the only ones.
 *
 * Register before the window system starts: before tirel_main runs the
 * program, or in any case before the first window call (WinInitialize, which
 * the OS layer's connection makes).  While the window system runs its
 * resources stay as they are, and a registration is refused.
 *
 * Every call copies what it is given; the caller's data need not outlive it.
 * Pixels are 0xAARRGGBB, the top row first; alpha below 0x80 is
 * transparent, anything else is drawn opaque.  Compiles as C and as C++. */
#ifndef TIREL_RESOURCES_H
#define TIREL_RESOURCES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the registration calls. */
#define TIREL_RESOURCE_DONE 0
#define TIREL_RESOURCE_STARTED (-1)   /* the window system runs: nothing changed */
#define TIREL_RESOURCE_MALFORMED (-2) /* the data breaks a rule below: nothing changed */

/* Resource ids are 1 … 65535.  Icons and pointers are 1 … 64 pixels square
 * or oblong; a pointer's hot spot lies inside it, counted from its top
 * left. */
#define TIREL_RESOURCE_MAX_PIXELS 64

/* The window classes that dialog items name. */
#define TIREL_CLASS_BUTTON "#button"
#define TIREL_CLASS_STATIC "#static"
#define TIREL_CLASS_ENTRYFIELD "#entryfield"
#define TIREL_CLASS_MLE "#mle"
#define TIREL_CLASS_LISTBOX "#listbox"
#define TIREL_CLASS_COMBOBOX "#combobox"
#define TIREL_CLASS_SCROLLBAR "#scrollbar"

/* One menu item: its text ("~" before the mnemonic letter, a tab before
 * the shortcut text; NULL for none, as a separator has), its command id,
 * its MIS_ style and MIA_ attributes, and the items of its pull-down or
 * submenu (NULL and 0 for a plain item).  Submenus nest at most 8 deep. */
typedef struct tirel_menu_item {
  const char *text;
  uint16_t id;
  uint16_t style;
  uint16_t attributes;
  const struct tirel_menu_item *submenu;
  int32_t submenu_count;
} tirel_menu_item;

/* One control of a dialog: its window class (one of the TIREL_CLASS_ names
 * or a class the program registers), text, window style, id, and place in
 * the dialog's client area (origin at the bottom left). */
typedef struct tirel_dialog_item {
  const char *window_class;
  const char *text;
  uint32_t style;
  uint16_t id;
  int32_t x, y, cx, cy;
} tirel_dialog_item;

/* A dialog: its frame's FCF_ flags, its window style, title, place on the
 * desktop (origin at the bottom left; cx and cy positive) and controls. */
typedef struct tirel_dialog {
  const char *title;
  uint32_t frame_flags;
  uint32_t style;
  int32_t x, y, cx, cy;
  const tirel_dialog_item *items;
  int32_t item_count;
} tirel_dialog;

/* A menu bar (or any menu) of `count` items, left to right. */
int tirel_register_menu(uint32_t id, const tirel_menu_item *items, int32_t count);
int tirel_register_dialog(uint32_t id, const tirel_dialog *dialog);
/* width × height pixels. */
int tirel_register_icon(uint32_t id, int32_t width, int32_t height, const uint32_t *pixels);
int tirel_register_pointer(uint32_t id, int32_t width, int32_t height, int32_t hot_x, int32_t hot_y,
                           const uint32_t *pixels);
/* Puts back the library's defaults (tests and tools); refused like a
 * registration while the window system runs. */
int tirel_reset_resources(void);

#ifdef __cplusplus
}
#endif

#endif
