// Benchmark: StdList written in C++ (the library's) against StdList written
// in Tirel and compiled by tirelc (module StdListTl), in one run.
//
// Each operation runs on the same input through the node entries of either
// module, and its result is walked to the end (every element evaluated); the
// two versions take turns, one round each, so that a change in the
// machine's load falls on both alike.  Prints per operation the median time
// of each version and the ratio Tirel / C++ (above 1: the Tirel version is
// slower), and fails when the two versions' results differ.
//
//   bench_stdlist_versions [-h heap] [ROUNDS]     ROUNDS defaults to 5
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ways_in_turns.h"
#include "tirel/console.h"
#include "tirel/module.hpp"
#include "tirel/stdlib/StdInt.h"
#include "tirel/stdlib/StdList.h"

using namespace tirel;

// The Tirel version's exports used here.
extern "C" {
extern uint32_t e__StdListTl__nsort_A_L_P_L_G, e__StdListTl__nmap, e__StdListTl__nfilter,
    e__StdListTl__nsum_A_L_P_A_C_Pzero_G, e__StdListTl__nreverse, e__StdListTl__ntake, e__StdListTl__ndrop,
    e__StdListTl__nremoveDup_A_L_P_E_E_G, e__StdListTl__ndiag2, e__StdListTl__nlength_Al;
}

namespace {

int rounds = 5;

// The node entries of one version.
struct Version {
  const char *name;
  addr_t sort, map, filter, sum, reverse, take, drop, remove_dup, diag2, length;
};

Version cpp_version() {
  return {"C++", e__StdList__nsort_A_L_P_L_G, e__StdList__nmap, e__StdList__nfilter,
          e__StdList__nsum_A_L_P_A_C_Pzero_G, e__StdList__nreverse, e__StdList__ntake, e__StdList__ndrop,
          e__StdList__nremoveDup_A_L_P_E_E_G, e__StdList__ndiag2, e__StdList__nlength_Al};
}
Version tirel_version() {
  return {"Tirel", e__StdListTl__nsort_A_L_P_L_G, e__StdListTl__nmap, e__StdListTl__nfilter,
          e__StdListTl__nsum_A_L_P_A_C_Pzero_G, e__StdListTl__nreverse, e__StdListTl__ntake,
          e__StdListTl__ndrop, e__StdListTl__nremoveDup_A_L_P_E_E_G, e__StdListTl__ndiag2,
          e__StdListTl__nlength_Al};
}

// --- Inputs, built in C++ -------------------------------------------------------

// The list of f(i) for i = 0 … n − 1, built from the end.
addr_t int_list(int32_t n, const std::function<int32_t(int32_t)> &f) {
  push_a(nil_node());
  for (int32_t i = n - 1; i >= 0; --i) {
    addr_t cell = make_cons(make_int(f(i)), ASlot{0});
    a_slot(0) = cell;
  }
  return pop_a();
}

uint32_t random_state = 12345;
int32_t random_int(int32_t) {
  random_state = random_state * 1103515245u + 12345u;
  return int32_t((random_state >> 8) % 1000000u);
}

addr_t static_function(uint32_t descriptor) { return static_node(descriptor); }

// The dictionary record {+, 0} of sum over Int.
addr_t sum_dictionary() {
  static addr_t r2 = define_record("_R2", "aa");
  addr_t zero = make_int(0);
  push_a(zero);
  addr_t record = build(r2 + 2, {static_function(e__StdInt__d_A_Ai), ASlot{0}});
  pop_a();
  return record;
}

// --- Results, walked to the end -------------------------------------------------

// A checksum of a list of Ints or of pairs of Ints: every element evaluated.
int32_t walk(addr_t list) {
  push_a(list);
  int32_t sum = 0, count = 0;
  for (addr_t l = eval(a_slot(0)); word(l) == hnf_word(_Cons, 2); l = eval(word(a_slot(0), 2))) {
    a_slot(0) = l;
    addr_t x = eval(word(l, 1));
    if (word(x) == hnf_word(_Tuple, 2)) {
      push_a(x);
      int32_t a = int_value(eval(word(a_slot(0), 1)));
      int32_t b = int_value(eval(word(a_slot(0), 2)));
      pop_a();
      sum = sum * 31 + a * 1000 + b;
    } else {
      sum = sum * 31 + int_value(x);
    }
    ++count;
  }
  pop_a();
  return sum ^ count;
}

// --- Operations: each builds its input, then times the call and the walk --------

struct Operation {
  const char *name;
  // Builds the input on the A stack (one node), untimed.
  std::function<void()> input;
  // Builds the closure over the input (at a_slot(0)) with the version's entries.
  std::function<addr_t(const Version &)> call;
};

constexpr int32_t kLong = 200000;

std::vector<Operation> operations() {
  return {
      {"sort of 200k ascending Ints", [] { push_a(int_list(kLong, [](int32_t i) { return i; })); },
       [](const Version &v) { return make_closure(v.sort, {static_function(e__StdInt__d_L_Ai), ASlot{0}}); }},
      {"sort of 3k random Ints", [] { push_a(int_list(3000, random_int)); },
       [](const Version &v) { return make_closure(v.sort, {static_function(e__StdInt__d_L_Ai), ASlot{0}}); }},
      {"sum (map (+ 1) (filter isEven [0..1M)))", [] { push_a(int_list(1000000, [](int32_t i) { return i; })); },
       [](const Version &v) {
         addr_t even = make_closure(v.filter, {static_function(e__StdInt__disEven), ASlot{0}});
         push_a(even);
         addr_t increment = make_constructor(e__StdInt__d_A_Ai, {make_int(1)});
         push_a(increment);
         addr_t mapped = make_closure(v.map, {ASlot{0}, ASlot{1}});
         a_slot(1) = mapped;
         addr_t dictionary = sum_dictionary();
         a_slot(0) = dictionary;
         addr_t sum = make_closure(v.sum, {ASlot{0}, ASlot{1}});
         asp -= 8;
         return make_cons(sum, nil_node());
       }},
      {"reverse of 1M", [] { push_a(int_list(1000000, [](int32_t i) { return i; })); },
       [](const Version &v) { return make_closure(v.reverse, {ASlot{0}}); }},
      {"take 500k (drop 250k) of 1M", [] { push_a(int_list(1000000, [](int32_t i) { return i; })); },
       [](const Version &v) {
         addr_t dropped = make_closure(v.drop, {make_int(250000), ASlot{0}});
         push_a(dropped);
         addr_t taken = make_closure(v.take, {make_int(500000), ASlot{0}});
         pop_a();
         return taken;
       }},
      {"removeDup of 5k", [] { push_a(int_list(5000, [](int32_t i) { return i % 2500; })); },
       [](const Version &v) { return make_closure(v.remove_dup, {static_function(e__StdInt__d_E_E_Ai), ASlot{0}}); }},
      {"diag2 of 1000 x 1000", [] { push_a(int_list(1000, [](int32_t i) { return i; })); },
       [](const Version &v) { return make_closure(v.diag2, {ASlot{0}, ASlot{0}}); }},
  };
}

double median(std::vector<double> v) { return bench::median(std::move(v)); }

bool compare() {
  Version versions[] = {cpp_version(), tirel_version()};
  bool same = true;
  char line[256];
  ew_print_string("| operation | C++ s | Tirel s | Tirel / C++ |\n|---|---|---|---|\n");
  for (const Operation &op : operations()) {
    std::vector<double> seconds[2];
    int32_t results[2] = {0, 0};
    for (int round = 0; round < rounds; ++round)
      for (int k = 0; k < 2; ++k) {
        random_state = 12345;
        op.input();
        auto begin = std::chrono::steady_clock::now();
        addr_t closure = op.call(versions[k]);
        int32_t result = walk(closure);
        seconds[k].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        pop_a();
        if (round == 0) results[k] = result;
      }
    double c = median(seconds[0]), t = median(seconds[1]);
    std::snprintf(line, sizeof line, "| %s | %.4f | %.4f | %.2f |\n", op.name, c, t, t / c);
    ew_print_string(line);
    if (results[0] != results[1]) {
      std::snprintf(line, sizeof line, "%s: the versions' results differ (%d, %d)\n", op.name, results[0], results[1]);
      ew_print_string(line);
      same = false;
    }
  }
  return same;
}

void start() {
  if (global_argc > 1) rounds = std::atoi(global_argv[1]);
  A0 = make_bool(compare());
  _driver();
}

}  // namespace

int main(int argc, char **argv) { return tirel_main(256 << 20, 0, 64 << 20, start, argc, argv) != 0; }
