// Random heap graphs for collector tests, and a canonical reading of the
// graph reachable from a set of root slots.
//
// A graph is first planned in host memory (objects, their words, and which
// words point at which other object), then written into one heap allocation
// in a random order of its objects, so that nothing collects while it is
// being built.  Plans use every node kind: closures of arity 0 … 6 and black
// holes, indirection chains, tuple and record selectors over evaluated and
// unevaluated arguments, constructors and partial applications with 0 … 6
// arguments (with args blocks, some shared between nodes), tuples, records of
// 1 … 6 words with and without pointer fields (with record blocks, some
// shared), integers, characters, booleans, reals, strings, arrays of every
// element kind, static nodes, cycles, and garbage between the objects.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tirel/compiled.hpp"

namespace tirel::test {

// What a planned pointer word refers to: another object of the plan, a node
// chosen at write time among nodes already in the heap, or a fixed address.
struct PlanRef {
  static constexpr int kFixed = -1;
  static constexpr int kOutside = -2;
  int object = kFixed;
  addr_t fixed = 0;
};

struct PlanObject {
  std::vector<uint32_t> words;
  std::vector<std::pair<uint32_t, PlanRef>> pointers;  // word index, target
};

struct GraphPlan {
  std::vector<PlanObject> objects;
  std::vector<int> nodes;  // the objects that are nodes (not blocks, not garbage)
  std::vector<int> order;  // the objects in address order
  uint32_t total_words() const;
};

class GraphGenerator {
 public:
  explicit GraphGenerator(uint64_t seed);

  // Plans a random graph of `nodes` nodes.  With `outside_links`, some of
  // its pointer slots will refer to nodes that already exist (see write).
  GraphPlan plan(uint32_t nodes, bool outside_links = false);

  // Writes `plan` at `base` (its total words must have been allocated
  // there); slots planned to refer outside get random nodes of `outside`
  // (or static nodes when it is empty).  Returns the address of every node
  // of the plan, valid until the next allocation.
  std::vector<addr_t> write(const GraphPlan &plan, addr_t base, const std::vector<addr_t> &outside);

  std::mt19937_64 &random() { return random_; }
  uint32_t below(uint32_t n) { return n ? uint32_t(random_() % n) : 0; }
  bool chance(uint32_t percent) { return below(100) < percent; }

 private:
  struct Builder;
  std::mt19937_64 random_;
};

// The graph reachable from some root slots, read in a canonical form that
// two collections must leave unchanged: indirections read as their target,
// a selector over an evaluated argument as the value it selects (a selector
// that selects itself as "_|_"), small integers, characters, booleans, reals,
// strings and argumentless constructors as values, every other node and
// every args or record block by identity (numbered in reading order).  Words
// whose contents the layouts leave unspecified (spare closure words, string
// and boolean array padding) are not read.
struct GraphReading {
  std::string text;
  uint64_t live_words = 0;            // heap words of the nodes read (about)
  std::vector<addr_t> nodes;          // every node read by identity
  std::vector<addr_t> mutable_slots;  // argument slots of constructors and closures,
                                      // record pointer fields, boxed array elements
};
GraphReading read_graph(const std::vector<addr_t> &root_slots);

// Allocates the words of a plan (this may collect) and returns their start.
addr_t allocate_plan(const GraphPlan &plan);

// Record descriptors of test records: `type` as in the record's type string.
addr_t test_record(const std::string &type);
// A code of a record field selector: `field` (1-based) of records of `type`;
// kind -3 for a basic (integer) field, <= -4 for a pointer field.
addr_t test_record_selector(const std::string &type, uint32_t field);
// A closure code of `arity` inline arguments (never evaluated).
addr_t test_closure_code(int arity);
// A constructor descriptor of `arity` ("G0" … "G6").
addr_t test_constructor(int arity);

}  // namespace tirel::test
