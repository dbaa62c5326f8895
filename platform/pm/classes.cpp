// Window classes: the program's own, registered by name, and the system's.
#include "platform/pm/controls.h"
#include "platform/pm/desktop.h"
#include "platform/pm/frames.h"
#include "platform/pm/message_box.h"
#include "platform/pm/menu.h"
#include "platform/pm/lists.h"

namespace tirel::platform {

// The system's classes (WC_FRAME, the controls) are registered here when the
// desktop is made, each by the code that implements it:
//   d.classes[WC_FRAME] = WindowClass{WC_FRAME, frame_window_proc, style, words};
// Until then creating a window of such a class fails like any unknown class.
void register_system_classes(Desktop &d) {
  register_frame_classes(d);
  register_scroll_bar_class(d);
  register_button_class(d);
  register_static_class(d);
  register_entry_field_class(d);
  register_mle_class(d);
  register_dialog_class(d);
  register_message_box_classes(d);
  register_menu_class(d);
  register_list_box_class(d);
  register_combo_box_class(d);
}

bool WinRegisterClass(HAB, const char *class_name, PFNWP procedure, ULONG class_style,
                      ULONG window_words) {
  if (!class_name || !*class_name || !procedure) return false;
  auto &classes = desktop().classes;
  // A window holds a pointer to its class, so a registered class is updated
  // in place, never replaced.
  WindowClass &c = classes[class_name];
  c = WindowClass{class_name, procedure, class_style, window_words};
  return true;
}

}  // namespace tirel::platform
