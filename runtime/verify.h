// Heap verification (TIREL_GC_VERIFY=1): before and after every collection,
// every root and every live node is checked; the first bad word stops the
// process with a message naming it.
#pragma once

#include "runtime/image.h"

namespace tirel {

// Records a descriptor (D of a constructor, R of a record) as valid.
void note_descriptor(addr_t d);
bool is_descriptor_word(uint32_t p);

void verify_start_run();
bool verify_enabled();
void verify_heap(const char *when);

}  // namespace tirel
