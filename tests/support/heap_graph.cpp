// Random heap graphs and their canonical reading (see heap_graph.h).
#include "support/heap_graph.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "runtime/code.h"
#include "runtime/eval.h"
#include "tirel/runtime.h"

namespace tirel::test {
namespace {

// --- The kinds of nodes ---------------------------------------------------------

struct RecordKind {
  // The letters are the fields in order: a is a pointer word, i a basic word, r a basic value of
  // two words. For "aari" the size is 5 words, of which 2 are pointers.
  std::string type;
  addr_t descriptor;
  uint32_t size;
  uint32_t pointers;
};

struct SelectorInfo {
  int kind;       // -1 tuple or constructor component, -3 basic record word, <= -4 pointer record word
  uint32_t item;  // the component (1-based), or the record word (0-based)
};

struct RecordSelector {
  addr_t code;
  int record;  // index into Kinds::records
};

// One table serves both halves of the file: the generator picks node kinds from it, and the reader
// looks up in `selectors` what a selector's code word selects.
struct Kinds {
  addr_t constructors[7];
  addr_t function6;
  addr_t closure_codes[7];
  std::vector<addr_t> black_holes;
  std::vector<RecordKind> records;
  std::vector<int> element_records;  // records usable as array elements
  std::vector<RecordSelector> record_selectors;
  std::unordered_map<addr_t, SelectorInfo> selectors;
  std::vector<addr_t> statics;
};

// Word w (0-based over the fields) of a record node.
uint32_t record_word(addr_t record, uint32_t w) {
  // A record of up to two words lies wholly in its node. A larger one keeps word 0 in the node and
  // the rest in a block that node word 2 points to, so word 3 of a five-word record is block word
  // 2.
  uint32_t size = uint32_t(record_size(word(record) - 2));
  if (w == 0) return word(record, 1);
  if (size <= 2) return word(record, w + 1);
  return word(word(record, 2), w - 1);
}

// Replaces the record in A0 by the pointer in its word W. The word number is a template argument
// because a Routine is a plain function without parameters.
template <int W>
void select_pointer_word() {
  A0 = record_word(A0, W);
}

// Writes the integer in word W of the record in A0 into the selector node in
// A1, which becomes an INT node.
template <int W>
void select_integer_word() {
  uint32_t v = record_word(A0, W);
  word(A1, 0) = INT + 2;
  word(A1, 1) = v;
}

// Indexed by record word, not by field. Six entries are enough because no type laid out below is
// wider than six words; a wider one with a selectable field past word 5 would index beyond the
// tables.
constexpr Routine kPointerSelections[6] = {select_pointer_word<0>, select_pointer_word<1>, select_pointer_word<2>,
                                           select_pointer_word<3>, select_pointer_word<4>, select_pointer_word<5>};
constexpr Routine kIntegerSelections[6] = {select_integer_word<0>, select_integer_word<1>, select_integer_word<2>,
                                           select_integer_word<3>, select_integer_word<4>, select_integer_word<5>};

// The node entry of every test closure: the tests never evaluate them.
[[noreturn]] void never_evaluated() { halt(); }

uint32_t field_words(char c) { return (c == 'r' || c == 'f') ? 2 : 1; }

// Defines every descriptor and code address the random graphs use. In each record type listed the
// a fields come first, and both the generator and the reader rely on it: they take the first
// `pointers` words of a record as its pointers.
Kinds lay_out_kinds() {
  Kinds k;
  for (int a = 0; a <= 6; ++a) {
    k.constructors[a] = define_constructor("G" + std::to_string(a), a);
    k.closure_codes[a] = make_code(never_evaluated, a);
  }
  k.function6 = define_descriptor("F6", 6, k.closure_codes[6]);
  k.black_holes = {_reserve, c3, c4, c5, c6, c32};
  const char *types[] = {"i",    "a",    "ii",   "ai",     "aa",     "iii",    "aii",  "aai",
                         "aaa",  "iiii", "aiii", "aaii",   "aaai",   "aaaa",   "ar",   "rr",
                         "aari", "ri",   "aiiiii", "aaaiii", "aaaaaa"};
  for (const char *t : types) {
    std::string type = t;
    RecordKind r{type, define_record("R" + type, type), 0, 0};
    for (char c : type) {
      r.size += field_words(c);
      if (c == 'a') ++r.pointers;
    }
    k.records.push_back(r);
  }
  // Each type named here must also be in the list above, since one that is not found is silently
  // left out.
  for (const char *t : {"aii", "aa", "ii", "aaii", "ri", "aai", "a", "i"})
    for (size_t i = 0; i < k.records.size(); ++i)
      if (k.records[i].type == t) k.element_records.push_back(int(i));
  // Makes one selector for each a or i field. An r field gets none but still moves w on by two, so
  // the i of "ri" is selected as word 2. Pointer words 0, 1, 2 get the kinds -4, -5, -6.
  for (size_t i = 0; i < k.records.size(); ++i) {
    const RecordKind &r = k.records[i];
    uint32_t w = 0;
    for (char c : r.type) {
      if (c == 'a' || c == 'i') {
        bool basic = c == 'i';
        addr_t selection = make_code(basic ? kIntegerSelections[w] : kPointerSelections[w], 0);
        std::string name = "_sel" + std::to_string(w) + "_R" + r.type;
        addr_t d = define_descriptor(name, 1, selection);
        int kind = basic ? kKindBasicRecordSelector : -4 - int(w);
        // The negative kind stands where a closure's code has its arity, which is how the reader
        // tells a selector from an ordinary closure. The descriptor d leads to the selection
        // routine.
        addr_t code = make_code(never_evaluated, kind, d);
        k.record_selectors.push_back({code, int(i)});
        k.selectors[code] = {kind, w};
      }
      w += field_words(c);
    }
  }
  const uint32_t *tuple_selectors[6] = {&n__S_P1, &n__S_P2, &n__S_P3, &n__S_P4, &n__S_P5, &n__S_P6};
  for (uint32_t c = 0; c < 6; ++c) k.selectors[*tuple_selectors[c]] = {kKindFieldSelector, c + 1};
  // Static integers and characters are two-word nodes in a row, hence the step of 8 bytes per
  // value.
  for (uint32_t v : {0u, 1u, 5u, 32u}) k.statics.push_back(small_integers + 8 * v);
  for (uint32_t c : {0u, uint32_t('a'), uint32_t('z'), 255u}) k.statics.push_back(static_characters + 8 * c);
  k.statics.push_back(static_node(k.constructors[0]));
  k.statics.push_back(static_node(_Nil));
  k.statics.push_back(static_node(tirel_EMPTY));
  k.statics.push_back(empty_string);
  k.statics.push_back(true_string);
  k.statics.push_back(define_static_string("a static string node"));
  return k;
}

const Kinds &kinds() {
  // Laid out once, at the first use, so descriptors and code addresses are the same for every
  // graph and reading in the process. Readings contain these addresses as numbers and can be
  // compared for that reason.
  static Kinds k = lay_out_kinds();
  return k;
}

// Component c (1-based) of an HNF node holding arguments.
addr_t component(addr_t node, uint32_t c) {
  // With two arguments held, the second lies in the node itself; with more, word 2 points to a
  // block that starts with component 2. Component 3 of 4 is therefore block word 1. The caller
  // must ask for a component that is held.
  int held = args_held(word(node));
  if (c == 1) return word(node, 1);
  if (c == 2 && held == 2) return word(node, 2);
  return word(word(node, 2), c - 2);
}

}  // namespace

// --- Plans ------------------------------------------------------------------------

uint32_t GraphPlan::total_words() const {
  // Counts shared blocks once and garbage too, which is exactly the room that write fills.
  uint32_t total = 0;
  for (const PlanObject &o : objects) total += uint32_t(o.words.size());
  return total;
}

namespace {

// What a slot may be filled with. Selectors need an argument that has the selected component or
// word, and indirections must not form a cycle, so these slots cannot take just any node.
enum class Wanted { Any, EarlierNode, TupleArgument, RecordArgument };

// A pointer slot whose target is chosen later. Waiting until the first nodes are all planned lets
// a slot point to a later node or back to its own, which gives cycles and sharing.
struct Pending {
  int object;
  uint32_t index;
  Wanted wanted;
  int parameter;  // the component for TupleArgument, the record kind for RecordArgument,
                  // the position among the plan's nodes for EarlierNode
};

}  // namespace

// Collects a plan in two phases: the node functions add objects and queue their pointer slots,
// then resolve picks a target for each queued slot. The lists of closures, records and
// constructors exist so that selectors can find fitting arguments among the nodes already planned.
struct GraphGenerator::Builder {
  GraphGenerator &g;
  const Kinds &k = kinds();
  GraphPlan plan;
  bool outside_links;
  std::vector<Pending> pending;
  std::vector<int> closures;                              // unevaluated arguments
  std::vector<std::pair<int, uint32_t>> indirections;     // (object, position among the nodes)
  std::vector<std::pair<int, int>> with_arguments;        // (object, arguments held)
  std::vector<std::vector<int>> records_by_kind;
  std::map<uint32_t, std::vector<int>> blocks_by_word_0;  // args and record blocks, by their owners' word 0

  Builder(GraphGenerator &generator, bool outside) : g(generator), outside_links(outside) {
    records_by_kind.resize(k.records.size());
  }

  uint32_t junk() { return uint32_t(g.random()()); }

  int add_object(std::vector<uint32_t> words) {
    plan.objects.push_back({std::move(words), {}});
    return int(plan.objects.size()) - 1;
  }
  // Nodes are listed in plan.nodes and can be pointed to by any slot. Blocks and garbage are added
  // with add_object alone, so they never become the target of an ordinary pointer.
  int add_node(std::vector<uint32_t> words) {
    int o = add_object(std::move(words));
    plan.nodes.push_back(o);
    return o;
  }
  void want(int object, uint32_t index, Wanted wanted, int parameter = 0) {
    pending.push_back({object, index, wanted, parameter});
  }
  // Records a pointer beside the words; write puts the address over whatever the word held before,
  // junk or 0.
  void point(int object, uint32_t index, PlanRef ref) { plan.objects[object].pointers.push_back({index, ref}); }

  // A block of `words` words for an owner of word 0 `w0`, of which the first
  // `pointers` are pointers; shared with an earlier owner now and then.
  int block_for(uint32_t w0, uint32_t words, uint32_t pointers) {
    // Sharing goes by word 0 of the owner, which fixes the descriptor and the number of arguments
    // held. Owners that share a block thus agree on its size and on which of its words are
    // pointers.
    auto &same = blocks_by_word_0[w0];
    if (!same.empty() && g.chance(30)) return same[g.below(uint32_t(same.size()))];
    std::vector<uint32_t> contents(words);
    for (uint32_t &w : contents) w = junk();
    int b = add_object(contents);
    for (uint32_t i = 0; i < pointers; ++i) want(b, i, Wanted::Any);
    same.push_back(b);
    return b;
  }

  int closure(addr_t code, uint32_t arity) {
    // A closure takes at least three words: arities 0 to 2 all give three, arity 6 gives seven.
    // Junk in the spare words shows up a collector that follows words beyond the arity.
    std::vector<uint32_t> words(std::max<uint32_t>(3, arity + 1));
    for (uint32_t &w : words) w = junk();  // spare words stay junk
    words[0] = code;
    int n = add_node(words);
    for (uint32_t i = 1; i <= arity; ++i) want(n, i, Wanted::Any);
    closures.push_back(n);
    return n;
  }

  // Builds a constructor, tuple or partial application. None held gives one word, one gives two
  // and two give three; five give a three-word node with the first argument and a block of the
  // other four.
  int constructor(addr_t descriptor, uint32_t held) {
    uint32_t w0 = hnf_word(descriptor, int(held));
    if (held == 0) return add_node({w0});
    std::vector<uint32_t> words(held <= 2 ? held + 1 : 3);
    words[0] = w0;
    int n = add_node(words);
    want(n, 1, Wanted::Any);
    if (held == 2) want(n, 2, Wanted::Any);
    if (held > 2) point(n, 2, {block_for(w0, held - 1, held - 1), 0});
    with_arguments.push_back({n, int(held)});
    return n;
  }

  void basic_fields(std::vector<uint32_t> &words, uint32_t from) {
    for (uint32_t i = from; i < words.size(); ++i) words[i] = junk();
  }

  // Fills all fields with junk first and then queues the pointer fields, whose addresses replace
  // it. For "aari" the node holds the first a, and the block of four words starts with the second
  // a.
  int record(int kind) {
    const RecordKind &r = k.records[kind];
    uint32_t w0 = r.descriptor + 2;
    int n;
    if (r.size <= 2) {
      std::vector<uint32_t> words(r.size + 1);
      basic_fields(words, 1);
      words[0] = w0;
      n = add_node(words);
      for (uint32_t i = 1; i <= r.pointers; ++i) want(n, i, Wanted::Any);
    } else {
      std::vector<uint32_t> words = {w0, junk(), 0};
      n = add_node(words);
      if (r.pointers >= 1) want(n, 1, Wanted::Any);
      // The first pointer field is in the node, so the block has one pointer fewer; a record
      // without pointers must not count down below zero.
      point(n, 2, {block_for(w0, r.size - 1, r.pointers >= 1 ? r.pointers - 1 : 0), 0});
    }
    records_by_kind[kind].push_back(n);
    return n;
  }

  // With e left at 0 the elements are pointers to nodes. Otherwise they are stored unboxed, so
  // three "aii" elements take nine words, with pointers at node words 3, 6 and 9.
  int array() {
    uint32_t count = g.below(11), e = 0, element_words = 1, element_pointers = 1;
    switch (g.below(5)) {
      case 0:
        break;
      case 1:
        e = INT + 2;
        element_pointers = 0;
        break;
      case 2:
        e = BOOL + 2;
        element_pointers = 0;
        break;
      case 3:
        e = REAL + 2;
        element_words = 2;
        element_pointers = 0;
        break;
      default: {
        const RecordKind &r = k.records[k.element_records[g.below(uint32_t(k.element_records.size()))]];
        e = r.descriptor + 2;
        element_words = r.size;
        element_pointers = r.pointers;
      }
    }
    // Booleans take a byte each, rounded up to whole words: ten of them need three words.
    uint32_t body = e == BOOL + 2 ? (count + 3) / 4 : count * element_words;
    std::vector<uint32_t> words(3 + body);
    basic_fields(words, 3);
    words[0] = _ARRAY__ + 2;
    words[1] = count;
    words[2] = e;
    int n = add_node(words);
    if (element_pointers)
      for (uint32_t i = 0; i < count; ++i)
        for (uint32_t p = 0; p < element_pointers; ++p) want(n, 3 + i * element_words + p, Wanted::Any);
    return n;
  }

  int string() {
    // Lengths run from 0 to 23, so empty strings and lengths that do not fill the last word both
    // occur. Five characters take two words, and the three bytes left over are junk.
    uint32_t length = g.below(24);
    std::vector<uint32_t> words(2 + (length + 3) / 4);
    basic_fields(words, 2);
    words[0] = _STRING__ + 2;
    words[1] = length;
    return add_node(words);
  }

  int integer() {
    int32_t v;
    // The ranges are 0 to 32, -1 to -1000, and 33 to 100032. The first is the range from which
    // static small integers are taken too.
    switch (g.below(3)) {
      case 0: v = int32_t(g.below(33)); break;
      case 1: v = -int32_t(g.below(1000)) - 1; break;
      default: v = int32_t(33 + g.below(100000));
    }
    return add_node({INT + 2, uint32_t(v)});
  }

  // Closures, constructors and records own two of the sixteen cases, the other kinds one each. The
  // pointers are only queued here, with the rule that their target must keep.
  int random_node() {
    switch (g.below(16)) {
      case 0:
      case 1: return closure_with_random_arity();
      case 2: {
        addr_t code = k.black_holes[g.below(uint32_t(k.black_holes.size()))];
        int n = closure(code, uint32_t(std::max(0, code_arity(code))));
        return n;
      }
      case 3: {
        int n = add_node({g.chance(50) ? _indirection : ind_indirection, 0, junk()});
        // The place among the nodes is kept because resolve lets the indirection point only to
        // nodes with a smaller one.
        uint32_t position = uint32_t(plan.nodes.size()) - 1;
        want(n, 1, Wanted::EarlierNode, int(position));
        indirections.push_back({n, position});
        return n;
      }
      case 4: {
        uint32_t c = 1 + g.below(6);
        const uint32_t *codes[6] = {&n__S_P1, &n__S_P2, &n__S_P3, &n__S_P4, &n__S_P5, &n__S_P6};
        int n = add_node({*codes[c - 1], 0, junk()});
        want(n, 1, Wanted::TupleArgument, int(c));
        return n;
      }
      case 5: {
        const RecordSelector &s = k.record_selectors[g.below(uint32_t(k.record_selectors.size()))];
        int n = add_node({s.code, 0, junk()});
        want(n, 1, Wanted::RecordArgument, s.record);
        return n;
      }
      case 6:
      case 7: return constructor_with_random_arguments();
      case 8: return constructor(k.function6, g.below(6));
      case 9: return constructor(_Tuple, 2 + g.below(5));
      case 10:
      case 11: return record(int(g.below(uint32_t(k.records.size()))));
      case 12: {
        switch (g.below(5)) {
          case 0: return add_node({CHAR + 2, g.below(256)});
          case 1: return add_node({BOOL + 2, g.below(2)});
          case 2: return add_node({REAL + 2, junk(), junk()});
          case 3: return add_node({hnf_word(g.chance(50) ? _Nil : k.constructors[0], 0)});
          default: return integer();
        }
      }
      case 13: return integer();
      case 14: return string();
      default: return array();
    }
  }

  int closure_with_random_arity() {
    uint32_t arity = g.below(7);
    return closure(k.closure_codes[arity], arity);
  }
  int constructor_with_random_arguments() {
    uint32_t held = g.below(7);
    return constructor(k.constructors[held], held);
  }

  // Of a hundred rolls, 12 give a static node, the next 13 an outside link if these are wanted,
  // and those below 32 an indirection. Without outside links the indirections get rolls 12 to 31.
  // The rest pick any node, so at least one must have been planned.
  PlanRef any_target() {
    uint32_t roll = g.below(100);
    if (roll < 12) return {PlanRef::kFixed, k.statics[g.below(uint32_t(k.statics.size()))]};
    if (outside_links && roll < 25) return {PlanRef::kOutside, 0};
    if (!indirections.empty() && roll < 32) return {indirections[g.below(uint32_t(indirections.size()))].first, 0};
    return {plan.nodes[g.below(uint32_t(plan.nodes.size()))], 0};
  }

  // An evaluated or unevaluated argument for a selector; sometimes behind an
  // indirection.
  int selector_argument(const std::vector<int> &evaluated, auto make_evaluated) {
    // Reuses an evaluated node or a closure when there is one, and else makes a new evaluated
    // node, whose own slots join the end of the queue.
    int target;
    if (!evaluated.empty() && g.chance(65)) {
      target = evaluated[g.below(uint32_t(evaluated.size()))];
    } else if (!closures.empty() && g.chance(70)) {
      target = closures[g.below(uint32_t(closures.size()))];
    } else {
      target = make_evaluated();
    }
    if (g.chance(15)) {
      // This indirection needs no check against cycles: its target is a constructor, record or
      // closure, never another indirection.
      int n = add_node({_indirection, 0, junk()});
      point(n, 1, {target, 0});
      return n;
    }
    return target;
  }

  void resolve(const Pending &p) {
    PlanRef ref;
    switch (p.wanted) {
      case Wanted::Any:
        ref = any_target();
        break;
      case Wanted::EarlierNode: {
        // Indirections point only at nodes planned before them, so that
        // their chains never close a cycle.
        uint32_t earlier = uint32_t(p.parameter);
        std::vector<int> earlier_indirections;
        for (auto [i, position] : indirections)
          if (position < earlier) earlier_indirections.push_back(i);
        if (!earlier_indirections.empty() && g.chance(40)) {
          ref = {earlier_indirections[g.below(uint32_t(earlier_indirections.size()))], 0};
        } else if (earlier == 0) {
          // The first node planned has none before it, so an indirection there can point only to a
          // static node.
          ref = {PlanRef::kFixed, k.statics[g.below(uint32_t(k.statics.size()))]};
        } else {
          ref = {plan.nodes[g.below(earlier)], 0};
        }
        break;
      }
      case Wanted::TupleArgument: {
        std::vector<int> evaluated;
        // A selector of component c fits any node that holds at least c arguments, whatever its
        // descriptor. A new tuple holds at least two, also for component 1.
        for (auto [n, held] : with_arguments)
          if (held >= p.parameter) evaluated.push_back(n);
        int c = p.parameter;
        ref = {selector_argument(evaluated, [&] { return constructor(_Tuple, uint32_t(std::max(2, c))); }), 0};
        break;
      }
      case Wanted::RecordArgument: {
        int kind = p.parameter;
        // Only records of the selector's own type will do, since its word number has a meaning for
        // that type alone.
        ref = {selector_argument(records_by_kind[kind], [&] { return record(kind); }), 0};
        break;
      }
    }
    point(p.object, p.index, ref);
  }

  // Nothing points to these objects. Shuffled among the live ones, they leave gaps that a
  // collection has to close or skip.
  void garbage() {
    std::vector<uint32_t> words(1 + g.below(6));
    for (uint32_t &w : words) w = junk();
    add_object(words);
  }
};

GraphGenerator::GraphGenerator(uint64_t seed) : random_(seed) {}

GraphPlan GraphGenerator::plan(uint32_t nodes, bool outside_links) {
  Builder b(*this, outside_links);
  for (uint32_t i = 0; i < std::max<uint32_t>(nodes, 1); ++i) b.random_node();
  // Resolving a slot may plan further nodes with slots of their own.
  for (size_t i = 0; i < b.pending.size(); ++i) {
    Pending p = b.pending[i];
    b.resolve(p);
  }
  for (uint32_t i = 0; i < nodes / 6; ++i) b.garbage();
  GraphPlan plan = std::move(b.plan);
  plan.order.resize(plan.objects.size());
  for (size_t i = 0; i < plan.order.size(); ++i) plan.order[i] = int(i);
  // Mixes the order in memory, so that pointers lead both up and down and blocks lie apart from
  // their owners.
  std::shuffle(plan.order.begin(), plan.order.end(), random_);
  return plan;
}

// Gives every object its address before writing any word, since pointers may lead to objects that
// lie later. `base` needs room for total_words() words. The result has the node addresses in the
// order of plan.nodes, without blocks and garbage.
std::vector<addr_t> GraphGenerator::write(const GraphPlan &plan, addr_t base, const std::vector<addr_t> &outside) {
  std::vector<addr_t> address(plan.objects.size());
  addr_t next = base;
  for (int o : plan.order) {
    address[o] = next;
    next += 4 * uint32_t(plan.objects[o].words.size());
  }
  const Kinds &k = kinds();
  for (size_t o = 0; o < plan.objects.size(); ++o) {
    const PlanObject &object = plan.objects[o];
    for (size_t i = 0; i < object.words.size(); ++i) word(address[o], uint32_t(i)) = object.words[i];
    for (auto [index, ref] : object.pointers) {
      addr_t target = ref.fixed;
      if (ref.object >= 0) {
        target = address[ref.object];
      } else if (ref.object == PlanRef::kOutside) {
        // Outside links are drawn at writing time, so two writings of one plan can differ in them;
        // all other pointers are fixed by the plan.
        target = outside.empty() ? k.statics[below(uint32_t(k.statics.size()))]
                                 : outside[below(uint32_t(outside.size()))];
      }
      word(address[o], index) = target;
    }
  }
  std::vector<addr_t> nodes;
  for (int n : plan.nodes) nodes.push_back(address[n]);
  return nodes;
}

addr_t allocate_plan(const GraphPlan &plan) { return allocate(plan.total_words()); }

// --- Reading --------------------------------------------------------------------

namespace {

// Turns a graph into text that does not depend on where the heap nodes lie. Nodes and blocks get
// numbers in the order of the first visit, so the text stays the same when a collection only moves
// them, but changes when sharing is lost or a pointer goes astray.
class Reader {
 public:
  GraphReading reading;

  // Takes the address of the slot, not of the node, and does not list the root among the mutable
  // slots.
  void root(addr_t slot) {
    node(word(slot));
    out(";\n");
  }

 private:
  struct Resolved {
    enum { kNode, kBottom, kInteger } what;
    addr_t node;
    uint32_t value;
  };

  const Kinds &k_ = kinds();
  std::unordered_map<addr_t, uint32_t> node_ids_, block_ids_;
  // The indirections and selectors now being followed. Meeting one of them again means that it
  // stands for itself, which reads as bottom.
  std::unordered_set<addr_t> resolving_;

  void out(const std::string &s) { reading.text += s; }
  void out_number(uint64_t v) { reading.text += std::to_string(v); }

  // Follows indirections and selectors over evaluated arguments to the node
  // (or basic value) that `n` stands for.
  Resolved resolve(addr_t n) {
    std::vector<addr_t> entered;
    // Every way out passes through here, so that a node followed once can be followed again from
    // another slot without being taken for a cycle.
    auto done = [&](Resolved r) {
      for (addr_t e : entered) resolving_.erase(e);
      return r;
    };
    for (;;) {
      uint32_t w0 = word(n);
      if (w0 & 2) return done({Resolved::kNode, n, 0});
      int32_t arity = code_arity(w0);
      if (arity >= 0) return done({Resolved::kNode, n, 0});
      if (!resolving_.insert(n).second) return done({Resolved::kBottom, 0, 0});
      entered.push_back(n);
      if (arity == kKindIndirection) {
        n = word(n, 1);
        continue;
      }
      Resolved argument = resolve(word(n, 1));
      if (argument.what == Resolved::kBottom) return done(argument);
      // The selector cannot be applied yet, so it is itself the node, and is read as a closure.
      if (argument.what == Resolved::kInteger || !(word(argument.node) & 2)) return done({Resolved::kNode, n, 0});  // unevaluated
      SelectorInfo s = k_.selectors.at(w0);
      // The selected word has no node of its own. It reads like an INT node of the same value, so
      // evaluating the selector does not change the text.
      if (s.kind == kKindBasicRecordSelector) return done({Resolved::kInteger, 0, record_word(argument.node, s.item)});
      n = s.kind == kKindFieldSelector ? component(argument.node, s.item) : record_word(argument.node, s.item);
    }
  }

  // Reads a value node; false when `n` is a node with an identity.
  bool value(addr_t n) {
    // Nodes without an identity are written by their value each time they are reached, and
    // integers, booleans, reals and strings in the heap are then counted again. Characters and
    // constructors without arguments add nothing to live_words.
    uint32_t w0 = word(n);
    if (!(w0 & 2) || is_record_word(w0) || args_held(w0) != 0) return false;
    addr_t d = w0 - 2;
    // Word 1 is read only for the basic descriptors above _ARRAY__ up to CHAR; a constructor
    // without arguments has no such word.
    uint32_t w1 = d == _ARRAY__ || (d > CHAR || d < _ARRAY__) ? 0 : word(n, 1);
    bool in_heap = !in_static(n);
    if (d == INT) {
      out("I" + std::to_string(int32_t(w1)));
      if (in_heap) reading.live_words += 2;
    } else if (d == CHAR) {
      out("C" + std::to_string(w1 & 0xFF));
    } else if (d == BOOL) {
      out("B" + std::to_string(w1 & 0xFF));
      if (in_heap) reading.live_words += 2;
    } else if (d == REAL) {
      // The two raw words are written, so reals compare bit by bit, whatever number they hold.
      out("R" + std::to_string(w1) + "," + std::to_string(word(n, 2)));
      if (in_heap) reading.live_words += 3;
    } else if (d == _STRING__) {
      out("S\"" + std::string(reinterpret_cast<const char *>(host(n + 8)), w1) + "\"");
      if (in_heap) reading.live_words += 2 + (w1 + 3) / 4;
    } else if (d == _ARRAY__) {
      return false;
    } else {
      out("K" + std::to_string(d));
    }
    return true;
  }

  static bool in_static(addr_t n) { return n < heap_p || n >= heap_p + uint32_t(heap_size); }

  void pointer_slot(addr_t slot, bool is_mutable) {
    if (is_mutable) reading.mutable_slots.push_back(slot);
    node(word(slot));
  }

  // A block of `words` words whose first `pointers` are pointers.
  void block(addr_t b, uint32_t words, uint32_t pointers) {
    // Blocks are numbered apart from nodes. A second owner writes just the number, so a shared
    // block is read and counted once.
    auto [it, fresh] = block_ids_.emplace(b, uint32_t(block_ids_.size()));
    out("^" + std::to_string(it->second));
    if (!fresh) return;
    reading.live_words += words;
    out("{");
    for (uint32_t i = 0; i < words; ++i) {
      if (i < pointers) {
        pointer_slot(b + 4 * i, true);
      } else {
        out_number(word(b, i));
      }
      out(",");
    }
    out("}");
  }

  void node(addr_t n0) {
    Resolved r = resolve(n0);
    if (r.what == Resolved::kBottom) return out("_|_");
    if (r.what == Resolved::kInteger) return out("I" + std::to_string(int32_t(r.value)));
    addr_t n = r.node;
    if (value(n)) return;
    // The number is given before the fields are read, which is what ends the reading of a cycle.
    auto [it, fresh] = node_ids_.emplace(n, uint32_t(node_ids_.size()));
    out("#" + std::to_string(it->second));
    if (!fresh) return;
    reading.nodes.push_back(n);
    uint32_t w0 = word(n);
    if (!(w0 & 2)) return closure(n, w0);
    if (is_record_word(w0)) return record(n, w0 - 2);
    if (w0 == _ARRAY__ + 2) return array(n);
    int held = args_held(w0);
    out("D" + std::to_string(w0) + "(");
    // The block of a node with more than two arguments is counted by block: four held make three
    // words here and three there.
    reading.live_words += held <= 2 ? uint32_t(held) + 1 : 3;
    if (held >= 1) pointer_slot(n + 4, true);
    out(",");
    if (held == 2) pointer_slot(n + 8, true);
    if (held > 2) block(word(n, 2), uint32_t(held) - 1, uint32_t(held) - 1);
    out(")");
  }

  void closure(addr_t n, uint32_t code) {
    int32_t arity = code_arity(code);
    out("F" + std::to_string(code) + "(");
    if (arity < 0) {  // a selector over an unevaluated argument
      reading.live_words += 3;
      // The slot is not offered as mutable, because another node put there might lack the
      // component that the selector takes.
      pointer_slot(n + 4, false);
    } else {
      reading.live_words += std::max<uint32_t>(3, uint32_t(arity) + 1);
      for (int32_t i = 1; i <= arity; ++i) {
        pointer_slot(n + 4 * uint32_t(i), true);
        out(",");
      }
    }
    out(")");
  }

  void record(addr_t n, addr_t descriptor) {
    uint32_t size = uint32_t(record_size(descriptor)), pointers = uint32_t(record_pointers(descriptor));
    out("Rec" + std::to_string(descriptor) + "(");
    reading.live_words += size <= 2 ? size + 1 : 3;
    // Looks at two node words at most. In a record of more than two words the second is the block
    // pointer, not a field.
    for (uint32_t i = 1; i <= std::min<uint32_t>(size, 2); ++i) {
      if (i == 2 && size > 2) {
        block(word(n, 2), size - 1, pointers >= 1 ? pointers - 1 : 0);
      } else if (i <= pointers) {
        pointer_slot(n + 4 * i, true);
      } else {
        out_number(word(n, i));
      }
      out(",");
    }
    out(")");
  }

  void array(addr_t n) {
    uint32_t count = word(n, 1), e = word(n, 2);
    out("A" + std::to_string(e) + "[" + std::to_string(count) + "](");
    addr_t elements = n + 12;
    if (e == 0) {
      reading.live_words += 3 + count;
      for (uint32_t i = 0; i < count; ++i) {
        pointer_slot(elements + 4 * i, true);
        out(",");
      }
    } else if (e == BOOL + 2) {
      reading.live_words += 3 + (count + 3) / 4;
      for (uint32_t i = 0; i < count; ++i) out(std::to_string(byte_at(elements + i)) + ",");
    } else if (e == INT + 2 || e == REAL + 2) {
      uint32_t words = e == INT + 2 ? count : 2 * count;
      reading.live_words += 3 + words;
      for (uint32_t i = 0; i < words; ++i) out(std::to_string(word(elements, i)) + ",");
    } else {
      uint32_t size = uint32_t(record_size(e - 2)), pointers = uint32_t(record_pointers(e - 2));
      reading.live_words += 3 + count * size;
      for (uint32_t i = 0; i < count * size; ++i) {
        // The pointers lead each element: with "aii" and two elements, words 0 and 3 are pointers
        // and the others basic.
        if (i % size < pointers) {
          pointer_slot(elements + 4 * i, true);
        } else {
          out_number(word(elements, i));
        }
        out(",");
      }
    }
    out(")");
  }
};

}  // namespace

GraphReading read_graph(const std::vector<addr_t> &root_slots) {
  // One reader goes through all roots, so sharing between them shows in the text, and the order of
  // the roots decides the numbering.
  Reader reader;
  for (addr_t slot : root_slots) reader.root(slot);
  return std::move(reader.reading);
}

// --- Kinds for other tests --------------------------------------------------------

addr_t test_record(const std::string &type) {
  // Gives 0 for a type that is not in the table of kinds.
  for (const RecordKind &r : kinds().records)
    if (r.type == type) return r.descriptor;
  return 0;
}

addr_t test_record_selector(const std::string &type, uint32_t field) {
  const Kinds &k = kinds();
  uint32_t w = 0;
  // Turns the 1-based field into its first word: field 4 of "aari" is word 1 + 1 + 2 = 4. An r
  // field has no selector, so asking for one gives 0.
  for (uint32_t f = 1; f < field && f <= type.size(); ++f) w += field_words(type[f - 1]);
  for (const RecordSelector &s : k.record_selectors)
    if (k.records[s.record].type == type && k.selectors.at(s.code).item == w) return s.code;
  return 0;
}

// The arity must be from 0 to 6, here and in test_constructor; neither checks it.
addr_t test_closure_code(int arity) { return kinds().closure_codes[arity]; }
addr_t test_constructor(int arity) { return kinds().constructors[arity]; }

}  // namespace tirel::test
