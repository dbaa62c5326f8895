// Names of the places that hold node pointers, for the messages of the
// debugging aids: an A stack slot, a CAF root, or a word of the image.
#pragma once

#include "runtime/fault_reports.h"
#include "runtime/image.h"

namespace tirel {

// Appends the name of the slot at machine address `slot` to `text`: "A stack
// slot 3 (machine address 0x…)", "CAF root 1 of the block at machine
// address 0x…", else "the word at machine address 0x…".
void name_slot(FaultText &text, addr_t slot);

}  // namespace tirel
