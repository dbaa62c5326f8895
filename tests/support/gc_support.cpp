#include "support/gc_support.h"

#include "runtime/collector.h"

namespace tirel::test {

addr_t enter_compaction_mode(uint32_t words, bool swap_first) {
  if (swap_first) collect_0();
  uint32_t heap_words = uint32_t(heap_size) / 4;
  uint32_t tight = heap_words * 35 / 100;
  collect_0l(hp + 4 * tight - 32);  // copying leaves less than 27.5 % free: mode 1
  uint32_t beyond_extra_heap = extra_heap_size + 1;
  if (words > beyond_extra_heap) beyond_extra_heap = words;
  collect_0l(hp + 4 * beyond_extra_heap - 32);  // compacts, and stays in that mode
  addr_t at = hp;
  hp += 4 * words;
  return at;
}

addr_t put_node(addr_t at, std::initializer_list<uint32_t> words) {
  uint32_t i = 0;
  for (uint32_t w : words) word(at, i++) = w;
  return at;
}

}  // namespace tirel::test
