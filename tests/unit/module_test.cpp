// Module helpers: export names, the exports of the library's modules, and
// the entries generated from one definition (node, eval-args, strict, lazy
// and descriptor), checked on a module of the test's own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/layout.h"
#include "support/test_support.h"
#include "tirel/module.hpp"
#include "tirel/stdlib/StdMisc.h"

using namespace tirel;
using namespace tirel::test;

// --- A module of the test's own ---------------------------------------------

TIREL_MODULE(ModuleTest, "ModuleTest");

namespace {

// Three or more arguments of every register class, mixed, with lazy ones:
// each argument gets its own weight in the result.
int32_t mix(int32_t a, double x, Lazy p, int32_t b, Node q, double y, unsigned char c, double z, Lazy r,
            bool d) {
  return a + 10 * b + 100 * c + 1000 * d + int32_t(x * 10000 + y * 100000 + z * 1000000) +
         10000000 * int_value(eval(p.node)) + 20000000 * int_value(q.node) + 40000000 * in_hnf(r.node);
}

int32_t answer() { return 42; }
int32_t same(int32_t x) { return x; }

double halve(double x) { return x / 2; }

}  // namespace

TIREL_FUNCTION(ModuleTest, mix, "mix", mix)
TIREL_FUNCTION(ModuleTest, answer, "answer", answer)
TIREL_FUNCTION(ModuleTest, halve, "halve", halve)
TIREL_FUNCTION(ModuleTest, same, "same", same)

// pair :: a b -> (a, b), neither argument evaluated: a strict entry written on
// the registers, A1 = x, A0 = y; the tuple in A0.
TIREL_STRICT(ModuleTest, pair, "pair", Node(Lazy, Lazy)) { A0 = make_constructor(_Tuple, {A1, A0}); }
TIREL_EXPORT_EVAL_ARGS(ModuleTest, pair)

namespace {

// --- Export names -------------------------------------------------------------

static_assert(encodes_as("==+i", "_E_E_Ai"));
static_assert(!encodes_as("==+i", "_E_E_A"));
static_assert(!encodes_as("==+i", "_E_E_Aij"));

TEST(ModuleHelpers, EncodesNames) {
  struct Case {
    const char *name, *encoded;
  };
  static const Case cases[] = {
      {"==+i", "_E_E_Ai"},
      {"^+r", "_NC_Ar"},
      {"&&", "_NA_NA"},
      {"select+#+<.select_u>", "select_A_H_A_L_Pselect__u_G"},
      {"avg+<.+:.-:./:.one:.zero>", "avg_A_L_P_A_C_P_S_C_P_D_C_Pone_C_Pzero_G"},
      {"_SystemArray", "__SystemArray"},
      {"||", "_O_O"},
      {"~%!*", "_T_NP_NE_M"},
      {"toInt9", "toInt9"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(encode_name(c.name), c.encoded) << c.name;
    EXPECT_TRUE(encodes_as(c.name, c.encoded)) << c.name;
  }
  EXPECT_EQ(encode_name("a b"), "");  // a space has no encoding
  EXPECT_FALSE(encodes_as("a b", "a b"));
  EXPECT_EQ(export_name("StdInt", "s", "==+i"), "e__StdInt__s_E_E_Ai");
  EXPECT_EQ(export_name("_SystemArray", "d", "size"), "e____SystemArray__dsize");
}

// Every function of every module is exported under its encoded names, its
// descriptor carries its name, and the module's name record comes first.
TEST(ModuleHelpers, ModulesExportEveryFunction) {
  for (const char *name : {"StdBool", "StdInt", "StdChar", "StdMisc", "StdReal", "StdString", "_SystemArray"}) {
    const Module *m = find_module(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char *>(host(m->name_record() + 4)), word(m->name_record())),
              name);
    ASSERT_FALSE(m->functions().empty());
    for (const LibraryFunction &f : m->functions()) {
      std::string d = export_name(name, "d", f.name), n = export_name(name, "n", f.name),
                  s = export_name(name, "s", f.name);
      auto *d_symbol = static_cast<uint32_t *>(dlsym(RTLD_DEFAULT, d.c_str()));
      auto *n_symbol = static_cast<uint32_t *>(dlsym(RTLD_DEFAULT, n.c_str()));
      void *s_symbol = dlsym(RTLD_DEFAULT, s.c_str());
      ASSERT_NE(d_symbol, nullptr) << d;
      ASSERT_NE(n_symbol, nullptr) << n;
      ASSERT_NE(s_symbol, nullptr) << s;
      EXPECT_EQ(*d_symbol, f.descriptor) << d;
      EXPECT_EQ(*n_symbol, f.node_entry) << n;
      EXPECT_EQ(s_symbol, reinterpret_cast<void *>(f.strict_entry)) << s;
      EXPECT_GT(f.descriptor, m->name_record()) << d;
      EXPECT_EQ(descriptor_arity(f.descriptor), f.arity) << d;
      addr_t record = name_record_of(hnf_word(f.descriptor, 0));
      EXPECT_EQ(std::string_view(reinterpret_cast<const char *>(host(record + 4)), word(record)), f.name);
    }
  }
}

// --- Entries generated from one definition ------------------------------------

struct MixArguments {
  int32_t a = 3, b = 4;
  double x = 0.5, y = 0.25, z = 0.125;
  unsigned char c = 5;
  bool d = true;
  int32_t p = 1, q = 2;
};
// r unevaluated; r in head normal form adds 40000000.
constexpr int32_t kMixLazyR = 3 + 40 + 500 + 1000 + 5000 + 25000 + 125000 + 10000000 + 40000000;

// A closure `same v`, unevaluated.
addr_t delayed_int(int32_t v) { return make_closure(e__ModuleTest__nsame, {make_int(v)}); }

// Pushes the argument nodes of mix, the first deepest, every strict one as
// a closure that the entries must evaluate; r evaluated when
// `r_evaluated`, else a closure.
void push_mix_nodes(bool r_evaluated) {
  MixArguments m;
  push_a(delayed_int(m.a));
  push_a(make_real(m.x));
  push_a(delayed_int(m.p));
  push_a(make_int(m.b));
  push_a(delayed_int(m.q));
  push_a(make_real(m.y));
  push_a(make_char(m.c));
  push_a(make_real(m.z));
  push_a(r_evaluated ? make_int(0) : make_closure(e__ModuleTest__nanswer, {}));
  push_a(make_bool(m.d));
}

TEST(ModuleHelpers, EntriesOfOneDefinitionAgree) {
  RunOutput r = run_checked([] {
    // Through a closure of the node entry.
    push_mix_nodes(false);
    addr_t closure = make_closure(e__ModuleTest__nmix, {a_slot(9), a_slot(8), a_slot(7), a_slot(6), a_slot(5),
                                                         a_slot(4), a_slot(3), a_slot(2), a_slot(1), a_slot(0)});
    asp -= 4 * 10;
    push_a(closure);
    addr_t value = eval(closure);
    EXPECT_EQ(word(value), INT + 2);
    EXPECT_EQ(int_value(value), kMixLazyR);
    EXPECT_EQ(pop_a(), value);  // filled in place
    // Through a partial application completed by the run-time apply.
    push_mix_nodes(true);
    addr_t f = static_node(e__ModuleTest__dmix);
    value = apply(f, {a_slot(9), a_slot(8), a_slot(7), a_slot(6), a_slot(5), a_slot(4), a_slot(3), a_slot(2),
                      a_slot(1), a_slot(0)});
    asp -= 4 * 10;
    EXPECT_EQ(int_value(value), kMixLazyR + 40000000);
    // Through the strict entry, the arguments placed by the register rule:
    // B1 a, B0 b, then c and d on the BC stack (c on top); F1 x, F0 y, z on
    // the BC stack below them; A1 p, A0 q, r on the A stack.
    MixArguments m;
    push_a(delayed_int(m.p));  // lazy: the strict entry evaluates it
    push_a(make_int(m.q));
    push_a(make_closure(e__ModuleTest__nanswer, {}));
    uint32_t depth = asp - stack_p;
    int32_t bc_depth = int32_t(bsp);
    A1 = a_slot(2);
    A0 = a_slot(1);
    push_a(a_slot(0));
    uint64_t z_bits = std::bit_cast<uint64_t>(m.z);
    push_b(int32_t(z_bits >> 32));
    push_b(int32_t(uint32_t(z_bits)));
    push_b(m.d);
    push_b(m.c);
    B1 = m.a;
    B0 = m.b;
    F1 = m.x;
    F0 = m.y;
    e__ModuleTest__smix();
    EXPECT_EQ(B0, kMixLazyR);
    EXPECT_EQ(asp - stack_p, depth);  // r taken off the A stack
    EXPECT_EQ(int32_t(bsp), bc_depth);  // c, d and z taken off the BC stack
    asp -= 4 * 3;
  });
  EXPECT_EQ(r.out, "");
}

TEST(ModuleHelpers, ResultsOfEveryShape) {
  RunOutput r = run_checked([] {
    // An arity-0 function: a closure and the strict entry.
    addr_t value = eval(make_closure(e__ModuleTest__nanswer, {}));
    EXPECT_EQ(int_value(value), 42);
    e__ModuleTest__sanswer();
    EXPECT_EQ(B0, 42);
    // A Real result boxed in place and by the lazy entry.
    value = eval(make_closure(e__ModuleTest__nhalve, {make_real(3.0)}));
    EXPECT_EQ(word(value), REAL + 2);
    EXPECT_EQ(real_value(value), 1.5);
    value = apply(static_node(e__ModuleTest__dhalve), make_real(5.0));
    EXPECT_EQ(real_value(value), 2.5);
    // A Node result, neither argument evaluated: copied over the root.
    push_a(make_closure(e__StdMisc__nundef, {}));
    addr_t tuple = eval(make_closure(e__ModuleTest__npair, {a_slot(0), make_int(7)}));
    EXPECT_EQ(word(tuple), hnf_word(_Tuple, 2));
    EXPECT_EQ(word(word(tuple, 1)), e__StdMisc__nundef);
    EXPECT_EQ(int_value(word(tuple, 2)), 7);
    // The exported eval-args entry: A1 = x, A0 = y, the root below.
    push_a(make_closure(_reserve, {}));
    push_a(a_slot(0));  // the entry takes the root off; the copy below follows it
    A1 = make_int(8);
    A0 = a_slot(2);
    e__ModuleTest__eapair();
    EXPECT_EQ(A0, pop_a());
    EXPECT_EQ(int_value(word(A0, 1)), 8);
    EXPECT_EQ(word(word(A0, 2)), e__StdMisc__nundef);
    pop_a();
  });
  EXPECT_EQ(r.out, "");
}

}  // namespace
