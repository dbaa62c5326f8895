// Array creation: create_array, create_arrayI, create_arrayB, create_arrayC,
// create_arrayR and create_r_array, called with their register and stack
// conventions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tirel/console.h"

using namespace tirel;
using tirel::test::run_checked;
using tirel::test::run_machine;

namespace {

// Each test loads the registers, and for records also the two stacks, calls a creation routine and
// inspects the node it leaves in A0. Size checks take hp - A0 as the node's length in bytes, which
// holds because the node is the last thing allocated. The counts cover zero and both sides of a
// multiple of four, where the byte-packed Bool and Char nodes grow by a word. Further tests ask
// for more than the heap can hold, force a collection inside each routine, and build arrays
// through the make_ helpers.
const uint32_t kCounts[] = {0, 1, 3, 4, 5, 7, 8};

TEST(Arrays, BoxedArrayOfOneElement) {
  run_checked([] {
    for (uint32_t count : kCounts) {
      SCOPED_TRACE(count);
      A0 = make_int(-77777);
      B0 = int32_t(count);
      create_array();
      addr_t array = A0;
      EXPECT_EQ(word(array), _ARRAY__ + 2);
      EXPECT_EQ(array_count(array), count);
      // A zero element descriptor marks boxed elements; unboxed arrays carry INT + 2, a record
      // descriptor and so on.
      EXPECT_EQ(array_element_descriptor(array), 0u);
      // Three header words, then one pointer per element: 24 bytes for 3 elements. The Int node
      // was made before the array, so it lies outside this span.
      EXPECT_EQ(hp - array, 4 * (3 + count));
      for (uint32_t i = 0; i < count; ++i) {
        addr_t element = word(array_elements(array), i);
        EXPECT_EQ(element, word(array_elements(array), 0)) << "one shared node";
        EXPECT_EQ(sword(element + 4), -77777);
      }
    }
  });
}

// Words of the node of each kind for n elements.
struct BasicKind {
  const char *name;
  void (*create)(uint32_t count);
  // Length of the whole node in words, header included.
  uint32_t (*words)(uint32_t count);
  void (*check)(addr_t node, uint32_t count);
};

// Bool must stay at index 1 and Char at index 2, because BasicArraysOfOneValue also picks them by
// index.
const BasicKind kBasicKinds[] = {
    {"Int",
     [](uint32_t n) {
       B0 = -5;
       B1 = int32_t(n);
       create_arrayI();
     },
     [](uint32_t n) { return 3 + n; },
     [](addr_t a, uint32_t n) {
       EXPECT_EQ(word(a), _ARRAY__ + 2);
       EXPECT_EQ(array_count(a), n);
       EXPECT_EQ(array_element_descriptor(a), INT + 2);
       for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(sword(array_elements(a) + 4 * i), -5);
     }},
    {"Bool",
     [](uint32_t n) {
       // Bit 8 is set to show that only the low byte is replicated: storing the whole word would
       // give the bytes 1, 1, 0, 0, and the third element would fail the check.
       B0 = 0x101;  // the low byte: True
       B1 = int32_t(n);
       create_arrayB();
     },
     [](uint32_t n) { return 3 + (n + 3) / 4; },
     [](addr_t a, uint32_t n) {
       EXPECT_EQ(word(a), _ARRAY__ + 2);
       EXPECT_EQ(array_count(a), n);
       EXPECT_EQ(array_element_descriptor(a), BOOL + 2);
       for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(byte_at(array_elements(a) + i), 1);
     }},
    {"Char",
     [](uint32_t n) {
       B0 = 'x';
       B1 = int32_t(n);
       create_arrayC();
     },
     [](uint32_t n) { return 2 + (n + 3) / 4; },
     [](addr_t s, uint32_t n) {
       // A Char array is a plain string node with no array header around it, so its header is two
       // words, not three.
       EXPECT_EQ(word(s), _STRING__ + 2);
       EXPECT_EQ(string_text(s), std::string(n, 'x'));
     }},
    {"Real",
     [](uint32_t n) {
       // The value travels in F0, which leaves B0 for the count; the other basic routines take the
       // value in B0 and the count in B1.
       F0 = -2.5;
       B0 = int32_t(n);
       create_arrayR();
     },
     [](uint32_t n) { return 3 + 2 * n; },
     [](addr_t a, uint32_t n) {
       EXPECT_EQ(word(a), _ARRAY__ + 2);
       EXPECT_EQ(array_count(a), n);
       EXPECT_EQ(array_element_descriptor(a), REAL + 2);
       for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(read_double(array_elements(a) + 8 * i), -2.5);
     }},
};

TEST(Arrays, BasicArraysOfOneValue) {
  run_checked([] {
    for (const BasicKind &kind : kBasicKinds) {
      for (uint32_t count : kCounts) {
        SCOPED_TRACE(std::string(kind.name) + " x " + std::to_string(count));
        kind.create(count);
        EXPECT_EQ(hp - A0, 4 * kind.words(count));
        kind.check(A0, count);
      }
    }
    // A Bool array of 5 elements takes 3 + 2 words, a Char array of none 2.
    EXPECT_EQ(kBasicKinds[1].words(5), 5u);
    EXPECT_EQ(kBasicKinds[2].words(0), 2u);
  });
}

TEST(Arrays, RecordArrays) {
  struct Case {
    const char *type_string;
    std::vector<int32_t> basic_words;  // after the pointer fields
  };
  // In a type string, a is a pointer field, i, b and c are one basic word each, and r is two. So
  // "ar" has a size of 3 words, 1 of them a pointer.
  const Case cases[] = {
      {"aaii", {7, -8}},
      {"ii", {1, 2}},
      {"aa", {}},
      {"ar", {0x11111111, 0x22222222}},  // a Real field: two words
      {"aibc", {-1, 1, 'c'}},
  };
  std::vector<addr_t> records;
  // Descriptors are stored in the order of cases, since the loop below pairs the two by index.
  for (const Case &c : cases) records.push_back(define_record(std::string("R_") + c.type_string, c.type_string));
  run_checked([&] {
    for (size_t r = 0; r < records.size(); ++r) {
      const Case &c = cases[r];
      addr_t record = records[r];
      uint32_t size = uint32_t(record_size(record)), pointers = uint32_t(record_pointers(record));
      for (uint32_t count : {0u, 1u, 3u}) {
        SCOPED_TRACE(std::string(c.type_string) + " x " + std::to_string(count));
        uint32_t asp_before = asp, bsp_before = bsp;
        // Pointer fields on the A stack and basic words on the BC stack, the
        // first of each on top; then the count and the element descriptor.
        for (uint32_t i = pointers; i-- > 0;) push_a(make_int(int32_t(5000 + i)));
        for (size_t i = c.basic_words.size(); i-- > 0;) push_b(c.basic_words[i]);
        push_b(int32_t(count));
        push_b(int32_t(record + 2));
        B0 = int32_t(size);
        B1 = int32_t(pointers);
        create_r_array();
        // The routine must pop all its arguments, even for a count of 0. For "aaii" that is two A
        // slots and four BC words: two basic words, the count and the descriptor.
        EXPECT_EQ(asp, asp_before);
        EXPECT_EQ(bsp, bsp_before);
        addr_t array = A0;
        EXPECT_EQ(word(array), _ARRAY__ + 2);
        EXPECT_EQ(array_count(array), count);
        EXPECT_EQ(array_element_descriptor(array), record + 2);
        // Records are stored inline without a descriptor of their own: "aaii" x 3 takes 4 * (3 + 4
        // * 3) = 60 bytes.
        EXPECT_EQ(hp - array, 4 * (3 + size * count));
        for (uint32_t e = 0; e < count; ++e) {
          addr_t element = array_elements(array) + 4 * size * e;
          // Pointer fields come first in each record; the + 4 skips the descriptor word of the Int
          // node they point to.
          for (uint32_t i = 0; i < pointers; ++i) EXPECT_EQ(sword(word(element, i) + 4), int32_t(5000 + i));
          for (uint32_t i = pointers; i < size; ++i) EXPECT_EQ(sword(element + 4 * i), c.basic_words[i - pointers]);
        }
      }
    }
  });
}

// A count beyond any heap, also one whose size in bytes wraps around 32 bits,
// ends the run with "Heap full.\n" through the collector, never with a
// smaller array.
TEST(Arrays, HugeCountsEndWithHeapFull) {
  struct Case {
    const char *name;
    void (*create)();
  };
  // Sizes computed in 32 bits would look small here. Int with 2^30 elements needs 2^32 + 12 bytes,
  // which wraps to 12, and for Bool with 2^32 - 1 the rounding n + 3 itself wraps to 2, giving no
  // element words at all.
  const Case cases[] = {
      {"boxed, 2^24", [] { A0 = make_int(1); B0 = 1 << 24; create_array(); }},
      {"boxed, -1", [] { A0 = make_int(1); B0 = -1; create_array(); }},
      {"Int, 2^30 (size wraps)", [] { B0 = 1; B1 = 1 << 30; create_arrayI(); }},
      {"Int, 2^31 - 1", [] { B0 = 1; B1 = INT32_MAX; create_arrayI(); }},
      {"Bool, 2^32 - 1", [] { B0 = 1; B1 = -1; create_arrayB(); }},
      {"Char, 2^32 - 1", [] { B0 = 'c'; B1 = -1; create_arrayC(); }},
      {"Char, 2^24", [] { B0 = 'c'; B1 = 1 << 24; create_arrayC(); }},
      {"Real, 2^29 (size wraps)", [] { F0 = 1.0; B0 = 1 << 29; create_arrayR(); }},
      {"Real, 2^20", [] { F0 = 1.0; B0 = 1 << 20; create_arrayR(); }},
      {"records of 2 words, 2^31 + 1 (size wraps)",
       [] {
         // The table holds plain function pointers, so the lambda cannot capture; a static keeps
         // the descriptor instead.
         static addr_t record = define_record("Pair", "ii");
         push_b(2);
         push_b(1);
         // Two words for each of 2^31 + 1 records make 2^32 + 2 words, which wraps to 2.
         push_b(int32_t(0x80000001u));
         push_b(int32_t(record + 2));
         B0 = 2;
         B1 = 0;
         create_r_array();
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto run = run_machine([&] {
      c.create();
      // Reached only if the routine returns, so the empty output checked below proves that the run
      // ended inside it.
      w_print_string("not halted");
    });
    // Running out of heap still gives status 0; only the text on standard error tells the failure.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Heap full.\r\n");
    EXPECT_EQ(run.out, "");
  }
}

// Each routine's one limit test is a long one (collect_0l, or collect_1l
// keeping the element of create_array) requesting exactly the node's words.
TEST(Arrays, CollectEntries) {
  struct Case {
    const char *name;
    void (*call)();
    uint32_t words;
  };
  // The expected words are those of the whole node, for example 3 + 2 for two Ints, 2 for an empty
  // string and 3 + 3 * 2 for three records of two words.
  const Case cases[] = {
      {"create_array",
       [] {
         A0 = make_int(-9);
         B0 = 2;
         // With the limit below hp even the smallest request fails the limit test. It is lowered
         // after make_int, whose own allocation would otherwise meet it first.
         end_heap = hp - 32;
         create_array();
         // The collection may move the element, so its value is read back through the new array.
         EXPECT_EQ(sword(word(array_elements(A0), 1) + 4), -9);
       },
       5},
      {"create_arrayI", [] { B0 = 3; B1 = 2; end_heap = hp - 32; create_arrayI(); }, 5},
      {"create_arrayB", [] { B0 = 1; B1 = 5; end_heap = hp - 32; create_arrayB(); }, 5},
      {"create_arrayC", [] { B0 = 'c'; B1 = 0; end_heap = hp - 32; create_arrayC(); }, 2},
      {"create_arrayR", [] { F0 = 0.5; B0 = 1; end_heap = hp - 32; create_arrayR(); }, 5},
      {"create_r_array",
       [] {
         static addr_t record = define_record("Mixed", "ai");
         push_a(make_int(-3));
         push_b(4);
         push_b(3);
         push_b(int32_t(record + 2));
         B0 = 2;
         B1 = 1;
         end_heap = hp - 32;
         create_r_array();
         // Word 4 is the pointer field of the third record, at 2 words per record.
         EXPECT_EQ(sword(word(array_elements(A0), 4) + 4), -3);
       },
       9},
  };
  run_checked([&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      c.call();
      // alloc_size still holds the request the routine made when its limit test failed.
      EXPECT_EQ(alloc_size, c.words);
    }
  });
}

TEST(Arrays, CompiledCodeHelpers) {
  static addr_t record = define_record("Cell", "aii");
  run_checked([] {
    push_a(make_array(make_int(-4), 3));
    EXPECT_EQ(sword(word(array_elements(a_slot(0)), 2) + 4), -4);
    addr_t ints = make_int_array(6, 2);
    EXPECT_EQ(sword(array_elements(ints) + 4), 6);
    addr_t bools = make_bool_array(true, 6);
    // Byte 5 is the last of six elements and lies in the second packed word.
    EXPECT_EQ(byte_at(array_elements(bools) + 5), 1);
    EXPECT_EQ(string_text(make_char_array('z', 3)), "zzz");
    addr_t reals = make_real_array(0.25, 2);
    EXPECT_EQ(read_double(array_elements(reals) + 8), 0.25);
    addr_t cells = make_record_array(record, 2, {make_int(-12)}, {1, 2});
    EXPECT_EQ(array_element_descriptor(cells), record + 2);
    // A Cell takes 3 words, so word 3 is the pointer field of the second record and word 5 its
    // last basic word.
    EXPECT_EQ(sword(word(array_elements(cells), 3) + 4), -12);
    EXPECT_EQ(word(array_elements(cells), 5), 2u);
    pop_a();
  });
}

}  // namespace
