// The node builders' A stack slot arguments: a slot named by ASlot is read
// after every argument expression, so an argument that allocates (and
// collects) cannot leave a stale node in another argument, in any order.
#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

// An argument expression that collects before it allocates: every heap
// node moves.
addr_t int_after_a_collection(int32_t v) {
  collect_0();
  return make_int(v);
}

int32_t int_value(addr_t n) { return sword(n + 4); }

TEST(Builders, SlotArgumentsAreReadAfterTheOtherArguments) {
  run_checked([] {
    push_a(make_int(1000));
    addr_t first = make_cons(int_after_a_collection(2000), ASlot{0});
    EXPECT_EQ(word(first, 2), a_slot(0)) << "the tail is the moved node";
    EXPECT_EQ(int_value(word(first, 1)), 2000);
    EXPECT_EQ(int_value(word(first, 2)), 1000);

    addr_t second = make_cons(ASlot{0}, int_after_a_collection(3000));
    EXPECT_EQ(word(second, 1), a_slot(0)) << "the head is the moved node";
    EXPECT_EQ(int_value(word(second, 2)), 3000);

    push_a(make_int(4000));
    addr_t d = define_constructor("Triple", 3);
    addr_t triple = make_constructor(d, {ASlot{1}, int_after_a_collection(5000), ASlot{0}});
    EXPECT_EQ(constructor_arg(triple, 3, 1), a_slot(1));
    EXPECT_EQ(int_value(constructor_arg(triple, 3, 2)), 5000);
    EXPECT_EQ(constructor_arg(triple, 3, 3), a_slot(0));
    EXPECT_EQ(int_value(constructor_arg(triple, 3, 3)), 4000);

    addr_t code = make_code([] {}, 2);
    addr_t closure = make_closure(code, {int_after_a_collection(6000), ASlot{0}});
    EXPECT_EQ(word(closure, 2), a_slot(0));
    EXPECT_EQ(int_value(word(closure, 1)), 6000);
  });
}

}  // namespace
