// Mouse pointers: the system's shapes and those loaded from resources, all
// pictures of the same kind (PointerTemplate).
#pragma once

#include "platform/pm/desktop.h"

namespace tirel::platform {

HPOINTER system_pointer_handle(int32_t id);  // 0 for an unknown id
// The picture of a pointer: a system pointer or one loaded and not yet
// destroyed; null for any other handle.
const PointerTemplate *pointer_picture(HPOINTER pointer);
// The pointer to show: the current one, or 0 while pointers are hidden.
HPOINTER shown_pointer();

}  // namespace tirel::platform
