// Helpers for collector tests: reaching mark-and-compact mode on purpose and
// laying out nodes by hand.
#pragma once

#include <initializer_list>

#include "tirel/compiled.hpp"

namespace tirel::test {

// Brings the collector into mark-and-compact mode through the entries, the
// way a program does: a request that leaves too little room after copying,
// then one that the extra heap cannot take, which compacts.  Returns the
// start of `words` free words (taken) in the compaction area; the next
// collection compacts again.  With `swap_first`, one copying collection runs
// before, so that the live data lie in the other semispace.
addr_t enter_compaction_mode(uint32_t words, bool swap_first = false);

// Writes a node of the given words at `at` and returns `at`.
addr_t put_node(addr_t at, std::initializer_list<uint32_t> words);

// A cursor that lays out nodes (and reserves room for others) one after the
// other from a start address.
class Layout {
 public:
  explicit Layout(addr_t start) : next_(start) {}
  addr_t put(std::initializer_list<uint32_t> words) {
    addr_t at = put_node(next_, words);
    next_ += 4 * uint32_t(words.size());
    return at;
  }
  addr_t reserve(uint32_t words) {
    addr_t at = next_;
    next_ += 4 * words;
    return at;
  }
  addr_t next() const { return next_; }

 private:
  addr_t next_;
};

}  // namespace tirel::test
