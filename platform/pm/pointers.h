// Mouse pointers: the system's shapes and those loaded from resources.
#pragma once

#include "platform/pm/desktop.h"

namespace tirel::platform {

HPOINTER system_pointer_handle(int32_t id);  // 0 for an unknown id
bool pointer_shape(HPOINTER pointer, PointerShape *shape);  // false: no such pointer

}  // namespace tirel::platform
