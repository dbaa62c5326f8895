/* A program's resources registered from C, as a C program does before it
 * runs tirel_main: a menu bar with a pull-down, a dialog with two items and
 * a 2 × 2 pointer. */
#include <stddef.h>
#include <tirel/resources.h>

int c_register_sample_resources(void) {
  static const tirel_menu_item file_items[] = {
      {"~Open...\tCtrl+O", 101, 1, 0, NULL, 0},
      {NULL, 0, 4, 0, NULL, 0},
      {"E~xit", 102, 1, 0, NULL, 0},
  };
  static const tirel_menu_item bar[] = {{"~File", 100, 1, 0, file_items, 3}};
  static const tirel_dialog_item items[] = {
      {TIREL_CLASS_STATIC, "Name:", 0x80000000u, 10, 8, 60, 50, 16},
      {TIREL_CLASS_ENTRYFIELD, "", 0x80000000u, 11, 64, 60, 120, 16},
  };
  static const tirel_dialog dialog = {"Find", 0x0201, 0, 100, 200, 220, 120, items, 2};
  static const uint32_t pointer[] = {0xFF000000u, 0, 0, 0xFFFFFFFFu};
  int results[] = {
      tirel_register_menu(1, bar, 1),
      tirel_register_dialog(100, &dialog),
      tirel_register_pointer(260, 2, 2, 1, 1, pointer),
  };
  for (unsigned i = 0; i < sizeof results / sizeof results[0]; ++i)
    if (results[i] != TIREL_RESOURCE_DONE) return results[i];
  return TIREL_RESOURCE_DONE;
}
