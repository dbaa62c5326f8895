// String primitives: catAC, sliceAC, updateAC, eqAC, cmpAC and
// string_to_string_node, called with their register conventions.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/test_support.h"
#include "tirel/console.h"

using namespace tirel;
using tirel::test::run_checked;
using tirel::test::run_machine;

namespace {

// Two words precede the characters, which are rounded up to whole words: length 4 takes 2 + 7 / 4
// = 3 words, length 5 takes 2 + 8 / 4 = 4, and length 0 just 2.
uint32_t string_node_words(uint64_t length) { return uint32_t(2 + (length + 3) / 4); }

// Copies the characters out of the heap, so the value no longer depends on the node.
std::string text_of(addr_t s) { return std::string(string_text(s)); }

// Writes an external text {length, characters} into a block outside the heap.
addr_t external_text(const std::string &text) {
  // The caller owns the block and releases it with free_memory.
  addr_t block = allocate_memory(4 + uint32_t(text.size()));
  word(block) = uint32_t(text.size());
  std::memcpy(host(block + 4), text.data(), text.size());
  return block;
}

// Both bounds are inclusive and are clamped to the string: -5 to 1 on "hello" gives "he", and a
// range that is empty after clamping gives "". The row from INT_MIN to INT_MAX needs the clamping
// to come first, since to - from + 1 would overflow 32 bits.
TEST(Strings, Slicing) {
  struct Case {
    std::string source;
    int32_t from, to;
    std::string expected;
  };
  const Case cases[] = {
      {"hello", 1, 3, "ell"},        {"hello", -5, 1, "he"},  {"hello", 3, 100, "lo"},
      {"hello", 5, 9, ""},           {"hello", 3, 2, ""},     {"hello", 0, 4, "hello"},
      {"hello", 4, 4, "o"},          {"hello", -3, -1, ""},   {"hello", INT_MIN, INT_MAX, "hello"},
      {"hello", 2, INT_MAX, "llo"},  {"", 0, 0, ""},          {"abcdefghij", 1, 8, "bcdefghi"},
  };
  run_checked([&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.source + " from " + std::to_string(c.from) + " to " + std::to_string(c.to));
      A0 = make_string(c.source);
      B1 = c.from;
      B0 = c.to;
      // The source is kept on the stack because sliceAC replaces A0 with its result.
      push_a(A0);
      sliceAC();
      addr_t source = pop_a();
      EXPECT_EQ(text_of(A0), c.expected);
      EXPECT_EQ(text_of(source), c.source) << "the source is unchanged";
      if (c.expected.empty()) {
        EXPECT_EQ(A0, empty_string) << "an empty slice is the static empty string";
      } else {
        // The new node is the last thing allocated, so it ends at hp and the distance is its size
        // in bytes: 8 characters take 4 words, or 16 bytes.
        EXPECT_EQ(hp - A0, 4 * string_node_words(c.expected.size()));
      }
    }
  });
}

// The order is that of A1 relative to A0, by unsigned bytes, with a prefix before the longer
// string. Lengths around 4 and 8 put the difference at the end of a full word or in a partly
// filled one. The strings with a zero byte are given an explicit length, because a plain literal
// would end at the zero.
TEST(Strings, EqualityAndOrdering) {
  struct Case {
    std::string first, second;
    int equal, order;
  };
  const Case cases[] = {
      {"abc", "abd", 0, -1},           {"ab", "abc", 0, -1},          {"abc", "ab", 0, 1},
      {"\xC8", "A", 0, 1},             {"A", "\xC8", 0, -1},          {"abc", "abc", 1, 0},
      {"", "", 1, 0},                  {"", "a", 0, -1},              {"xbcd", "abcd", 0, 1},
      {"abcd", "abce", 0, -1},         {"abcdX", "abcdY", 0, -1},     {"abcdef", "abcdeg", 0, -1},
      {"abcdefg", "abcdefh", 0, -1},   {"abcdefg", "abcdefg", 1, 0},  {"ab\xC8", "abAz", 0, 1},
      {std::string("a\0b", 3), std::string("a\0c", 3), 0, -1},
  };
  run_checked([&] {
    for (const Case &c : cases) {
      SCOPED_TRACE("'" + c.first + "' with '" + c.second + "'");
      // The first string waits on the stack while the second is allocated, so that a collection in
      // between would find it as a root.
      push_a(make_string(c.first));
      A0 = make_string(c.second);
      A1 = pop_a();
      eqAC();
      EXPECT_EQ(B0, c.equal);
      // A0 and A1 are not reloaded after eqAC, so this call also relies on eqAC leaving both
      // operands in place.
      cmpAC();
      EXPECT_EQ(B0, c.order);
      EXPECT_EQ(text_of(A1), c.first);
      EXPECT_EQ(text_of(A0), c.second);
    }
  });
}

TEST(Strings, Concatenation) {
  const std::string left = "ABCDEFG", right = "tuvwxyz";
  run_checked([&] {
    // Lengths 0 to 5 on both sides let the right part start at each offset within a word and end
    // at each offset too.
    for (size_t l1 = 0; l1 <= 5; ++l1) {
      for (size_t l2 = 0; l2 <= 5; ++l2) {
        std::string first = left.substr(0, l1), second = right.substr(0, l2);
        SCOPED_TRACE("'" + first + "' ++ '" + second + "'");
        push_a(make_string(first));
        push_a(make_string(second));
        A1 = a_slot(1);
        A0 = a_slot(0);
        catAC();
        EXPECT_EQ(text_of(A0), first + second);
        // Even two empty strings give a new node here, of 2 words or 8 bytes.
        EXPECT_EQ(hp - A0, 4 * string_node_words(l1 + l2));
        // Slot 1 is the left operand; an empty right operand must not make the result share its
        // node.
        EXPECT_NE(A0, a_slot(1));
        EXPECT_EQ(text_of(pop_a()), second);
        EXPECT_EQ(text_of(pop_a()), first);
      }
    }
    // Lengths 1 and 3 give a string of length 4 in 3 words.
    push_a(make_string("a"));
    A0 = make_string("bcd");
    A1 = pop_a();
    catAC();
    EXPECT_EQ(string_length(A0), 4u);
    EXPECT_EQ(hp - A0, 12u);
  });
}

// updateAC takes the index in B1 and the character in B0, of which only the low byte counts: 0x141
// stores 0x41, which is 'A'.
TEST(Strings, UpdateCopiesTheString) {
  struct Case {
    std::string source;
    int32_t index, character;
    std::string expected;
  };
  const Case cases[] = {
      {"hello", 0, 'j', "jello"},
      {"hello", 4, '!', "hell!"},
      {"a", 0, 0x141, "A"},  // the low byte
      {"abcdefgh", 7, 0xFF, "abcdefg\xFF"},
  };
  run_checked([&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.expected);
      A0 = make_string(c.source);
      push_a(A0);
      B1 = c.index;
      B0 = c.character;
      updateAC();
      EXPECT_EQ(text_of(A0), c.expected);
      EXPECT_EQ(hp - A0, 4 * string_node_words(c.source.size()));
      EXPECT_EQ(text_of(pop_a()), c.source);
    }
  });
}

// A halt shows as status 0 with the message on the error output. The empty string has no valid
// index, so even 0 is too high.
TEST(Strings, UpdateOutsideTheStringHalts) {
  struct Case {
    std::string source;
    int32_t index;
    const char *message;
  };
  const Case cases[] = {
      {"hello", -1, "Index negative in UPDATE string.\r\n"},
      {"hello", INT_MIN, "Index negative in UPDATE string.\r\n"},
      {"hello", 5, "Index too high in UPDATE string.\r\n"},
      {"hello", INT_MAX, "Index too high in UPDATE string.\r\n"},
      {"", 0, "Index too high in UPDATE string.\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    auto run = run_machine([&] {
      A0 = make_string(c.source);
      B1 = c.index;
      B0 = 'x';
      updateAC();
      w_print_string("not halted");
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

TEST(Strings, ExternalTextBecomesAStringNode) {
  const std::string texts[] = {"", "abc", "four", "a longer text\n"};
  run_checked([&] {
    for (const std::string &text : texts) {
      SCOPED_TRACE(text);
      addr_t block = external_text(text);
      A0 = block;
      string_to_string_node();
      EXPECT_EQ(text_of(A0), text);
      EXPECT_EQ(hp - A0, 4 * string_node_words(text.size()));
      // The characters start 8 bytes into the node, right after its two leading words.
      EXPECT_EQ(string_text(A0).data(), reinterpret_cast<const char *>(host(A0 + 8)));
      free_memory(block);
    }
  });
}

// A length beyond any heap ends the run with "Heap full.\n" through the
// collector, whether the request's end lies inside the address space or not.
TEST(Strings, HugeExternalTextEndsWithHeapFull) {
  // The largest length guards the size arithmetic: in 32 bits 0xFFFFFFFF + 3 wraps to 2, which
  // would give no character words and a request that fits.
  const uint32_t lengths[] = {1u << 24, 0x7FFFFFFF, 0xFFFFFFFF};
  for (uint32_t length : lengths) {
    SCOPED_TRACE(length);
    auto run = run_machine([&] {
      // Only 8 bytes are backed by memory, so the run has to end before the characters are copied.
      addr_t block = allocate_memory(8);
      word(block) = length;
      A0 = block;
      string_to_string_node();
      w_print_string("not halted");
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Heap full.\r\n");
    EXPECT_EQ(run.out, "");
  }
}

// Each routine's one limit test calls the collect_ entry of its kind, a long
// one that requests exactly the node's words, and keeps its string arguments
// as roots.
TEST(Strings, CollectEntries) {
  struct Case {
    const char *name;
    void (*call)();
    // The size of the result node, which alloc_size must show after the call.
    uint32_t words;
  };
  const Case cases[] = {
      {"catAC",
       [] {
         push_a(make_string("a"));
         A0 = make_string("bcd");
         A1 = pop_a();
         // Moving end_heap below hp makes the limit test fail whatever the node's size. It is done
         // after the operands are built, so that the collection falls in the routine under test.
         end_heap = hp - 32;
         catAC();
         EXPECT_EQ(text_of(A0), "abcd");
       },
       3},
      {"sliceAC",
       [] {
         A0 = make_string("hello world");
         B1 = 2;
         B0 = 9;
         // The request follows the result and not the source: positions 2 to 9 are 8 characters,
         // so 4 words, where the 11 characters of the source would take 5.
         end_heap = hp - 32;
         sliceAC();
         EXPECT_EQ(text_of(A0), "llo worl");
       },
       4},
      {"updateAC",
       [] {
         A0 = make_string("hello");
         B1 = 1;
         B0 = 'a';
         end_heap = hp - 32;
         updateAC();
         EXPECT_EQ(text_of(A0), "hallo");
       },
       4},
      {"string_to_string_node",
       [] {
         addr_t text = external_text("text");
         A0 = text;
         end_heap = hp - 32;
         string_to_string_node();
         EXPECT_EQ(text_of(A0), "text");
         free_memory(text);
       },
       3},
  };
  run_checked([&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      c.call();
      EXPECT_EQ(alloc_size, c.words);
    }
  });
}

TEST(Strings, CompiledCodeHelpers) {
  run_checked([] {
    push_a(make_string("foo"));
    addr_t bar = make_string("bar");
    // "foo" is popped only after "bar" has been allocated, and the result goes straight back on
    // the stack as the source of the following steps.
    push_a(concat_strings(pop_a(), bar));
    EXPECT_EQ(text_of(a_slot(0)), "foobar");
    push_a(slice_string(a_slot(0), 2, 4));
    EXPECT_EQ(text_of(a_slot(0)), "oba");
    // Pushing the slice "oba" moved "foobar" to slot 1, which is updated here.
    addr_t updated = update_string(a_slot(1), 0, 'g');
    EXPECT_EQ(text_of(updated), "goobar");
    EXPECT_TRUE(strings_equal(a_slot(0), a_slot(0)));
    EXPECT_FALSE(strings_equal(a_slot(0), a_slot(1)));
    // "oba" comes after "foobar" because 'o' is greater than 'f'; the lengths play no part.
    EXPECT_EQ(compare_strings(a_slot(0), a_slot(1)), 1);
    addr_t text = external_text("ext");
    EXPECT_EQ(text_of(string_from_text(text)), "ext");
    free_memory(text);
    // Drops the two slots still in use, "foobar" and "oba", at 4 bytes each.
    asp -= 8;
  });
}

}  // namespace
