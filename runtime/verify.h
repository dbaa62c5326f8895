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
// Checks every root and every live node; with `live_to` set, every heap
// node (and args block) must also lie in [live_from, live_to), and no
// pointer may lead into [old_from, old_to) (the old semispace after a
// copying collection).  The first bad word is named with the root or node
// that holds it, and the process ends with a failure status.
void verify_heap(const char *when, addr_t live_from = 0, addr_t live_to = 0, addr_t old_from = 0,
                 addr_t old_to = 0);

}  // namespace tirel
