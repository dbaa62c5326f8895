// The list box and combo box classes (see pm_lists.h), as the rest of the
// system sees them.
#pragma once

#include "platform/pm/desktop.h"

namespace tirel::platform {

void register_list_box_class(Desktop &d);
void register_combo_box_class(Desktop &d);

}  // namespace tirel::platform
