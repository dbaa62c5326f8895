// Heap verification: a walk over the graph reachable from the roots.
#include "runtime/verify.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "runtime/collector.h"
#include "runtime/node_kind.h"
#include "runtime/slot_names.h"

namespace tirel {
namespace {

// One bit per word of the static data laid out so far: set for every
// descriptor.  Static data grows from the region's start, so the vector
// grows with it and stays as small as the data.
std::mutex descriptors_mutex;
std::vector<bool> &descriptor_bits() {
  static std::vector<bool> bits;
  return bits;
}

bool enabled;

// The node whose words the walk checks, and the slot it was reached from;
// node 0 while the roots are checked.  `block` is the args block being
// checked, or 0.
struct Holder {
  addr_t node = 0;
  addr_t block = 0;
  addr_t from = 0;
};

// The message names the bad word, its address and the root or the node that
// holds it (with the slot the node was reached from), then the process ends.
[[noreturn]] void verify_failure(const char *when, const char *what, addr_t where, uint32_t value,
                                 const Holder &holder) {
  FaultText text;
  text.add("Heap verification failed ").add(when).add(": ").add(what).add(": word ").hex(value);
  text.add(" at machine address ").hex(where).add(", ");
  if (!holder.node) {
    text.add("in ");
    name_slot(text, where);
  } else {
    addr_t base = holder.block ? holder.block : holder.node;
    text.add("word ").number((where - base) / 4).add(holder.block ? " of the args block of the node" : " of the node");
    text.add(" at machine address ").hex(holder.node).add(", reached from ");
    name_slot(text, holder.from);
  }
  std::fflush(stderr);
  end_with_fault(text.c_str());
}

class Walker {
 public:
  Walker(const char *when, addr_t live_from, addr_t live_to, addr_t old_from, addr_t old_to)
      : when_(when),
        live_from_(live_from),
        live_to_(live_to),
        old_from_(old_from),
        old_to_(old_to),
        heap_seen_(uint32_t(heap_size) / 4 + 1),
        static_seen_((kCodeBase - kStaticBase) / 4) {}

  // Checks the pointer held in `slot` and queues its node.
  void pointer(addr_t slot) {
    addr_t n = word(slot);
    if (n & 3) fail("misaligned node pointer", slot, n);
    if (!in_heap_block(n) && !in_static_data(n)) fail("pointer outside heap and static data", slot, n);
    if (n >= old_from_ && n < old_to_)
      fail("pointer into the old heap after a collection: a node pointer was kept across an allocation", slot, n);
    if (in_heap_block(n)) in_live_area(slot, n);
    std::vector<bool>::reference seen =
        in_heap_block(n) ? heap_seen_[(n - heap_p) / 4] : static_seen_[(n - kStaticBase) / 4];
    if (seen) return;
    seen = true;
    pending_.push_back({n, slot});
  }

  void run() {
    while (!pending_.empty()) {
      Pending next = pending_.back();
      pending_.pop_back();
      holder_ = {next.node, 0, next.from};
      node(next.node);
    }
  }

 private:
  struct Pending {
    addr_t node;
    addr_t from;  // the slot that led to it
  };

  [[noreturn]] void fail(const char *what, addr_t where, uint32_t value) {
    verify_failure(when_, what, where, value, holder_);
  }

  void node(addr_t n) {
    uint32_t w0 = word(n);
    if (w0 & 1) fail("forwarding or link bit left in word 0", n, w0);
    if (!(w0 & 2)) {
      if (!is_code_address(w0)) fail("word 0 is neither a descriptor nor a code address", n, w0);
      int32_t arity = code_arity(w0);
      if (arity < 0) {
        pointer(n + 4);
      } else {
        for (int32_t i = 1; i <= arity; ++i) pointer(n + 4 * i);
      }
      return;
    }
    if (!is_descriptor_word(w0)) fail("invalid descriptor word", n, w0);
    if (is_record_word(w0)) {
      addr_t r = w0 - 2;
      int size = record_size(r), pointers = record_pointers(r);
      for (int i = 1; i <= pointers; ++i) {
        if (i == 1) pointer(n + 4);
        else if (size <= 2) pointer(n + 8);
        else pointer(word(n, 2) + 4 * uint32_t(i - 2));
      }
      return;
    }
    int held = args_held(w0);
    if (held >= 1) pointer(n + 4);
    if (held == 2) pointer(n + 8);
    if (held > 2) {
      addr_t block = word(n, 2);
      if (!in_heap_block(block)) fail("args block outside the heap", n + 8, block);
      in_live_area(n + 8, block);
      holder_.block = block;
      for (int i = 0; i < held - 1; ++i) pointer(block + 4 * uint32_t(i));
    }
    if (held == 0 && w0 == _ARRAY__ + 2) {
      uint32_t e = word(n, 2);
      if (e != 0 && e != INT + 2 && e != BOOL + 2 && e != REAL + 2 && !(is_descriptor_word(e) && is_record_word(e)))
        fail("invalid array element descriptor", n + 8, e);
      uint32_t count = word(n, 1);
      if (e == 0) {
        for (uint32_t i = 0; i < count; ++i) pointer(n + 12 + 4 * i);
      } else if (is_record_word(e)) {
        uint32_t size = uint32_t(record_size(e - 2)), pointers = uint32_t(record_pointers(e - 2));
        for (uint32_t k = 0; k < count; ++k)
          for (uint32_t i = 0; i < pointers; ++i) pointer(n + 12 + 4 * (k * size + i));
      }
    }
  }

  void in_live_area(addr_t slot, addr_t n) {
    if (live_to_ && (n < live_from_ || n >= live_to_))
      fail("pointer to a heap node outside the live data", slot, n);
  }

  const char *when_;
  addr_t live_from_, live_to_;
  addr_t old_from_, old_to_;
  std::vector<bool> heap_seen_, static_seen_;
  std::vector<Pending> pending_;
  Holder holder_;
};

}  // namespace

void note_descriptor(addr_t d) {
  std::lock_guard<std::mutex> lock(descriptors_mutex);
  std::vector<bool> &bits = descriptor_bits();
  uint32_t index = (d - kStaticBase) / 4;
  if (index >= bits.size()) bits.resize(index + 1);
  bits[index] = true;
}

bool is_descriptor_word(uint32_t p) {
  if ((p & 3) != 2 || !in_static_data(p)) return false;
  addr_t d = is_record_word(p) ? p - 2 : descriptor_of(p);
  if (!in_static_data(d)) return false;
  std::lock_guard<std::mutex> lock(descriptors_mutex);
  uint32_t index = (d - kStaticBase) / 4;
  return index < descriptor_bits().size() && descriptor_bits()[index];
}

void verify_start_run() {
  const char *v = std::getenv("TIREL_GC_VERIFY");
  enabled = v && v[0] && v[0] != '0';
}

bool verify_enabled() { return enabled; }

void verify_heap(const char *when, addr_t live_from, addr_t live_to, addr_t old_from, addr_t old_to) {
  if (!enabled) return;
  Walker walker(when, live_from, live_to, old_from, old_to);
  for_each_root([&](addr_t slot) { walker.pointer(slot); });
  walker.run();
}

}  // namespace tirel
