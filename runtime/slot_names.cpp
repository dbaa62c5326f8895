/*
 * Describes an address by trying the used part of the A stack, then each CAF block, then falling
 * back to the bare address.
 */
#include "runtime/slot_names.h"

#include "runtime/state.h"

namespace tirel {

void name_slot(FaultText &text, addr_t slot) {
  if (slot >= stack_p && slot < asp) {
    text.add("A stack slot ").number((slot - stack_p) / 4).add(" (machine address ").hex(slot).add(")");
    return;
  }
  for (addr_t block = word(caf_list_head); block; block = word(block - 4)) {
    uint32_t count = word(block);
    // The count occupies the block's first word, so the upper bound is inclusive; slot block + 8
    // gives 8 / 4 - 1, root 1.
    if (slot > block && slot <= block + 4 * count) {
      text.add("CAF root ").number((slot - block) / 4 - 1).add(" of the block at machine address ").hex(block);
      return;
    }
  }
  text.add("the word at machine address ").hex(slot);
}

}  // namespace tirel
