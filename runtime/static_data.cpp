// The library's static data, laid out once per process when the library is
// loaded: code records first (their own area), then descriptors in a fixed
// order: _ARRAY__, _STRING__, REAL, INT, BOOL, CHAR, then every other one.
// The collector and the printer classify argumentless HNF nodes by comparing
// descriptor addresses against this order.
#include "runtime/code.h"
#include "runtime/curry.h"
#include "runtime/eval.h"
#include "runtime/layout.h"
#include "runtime/state.h"
#include "runtime/system_module.h"

extern "C" {
uint32_t _ARRAY__, _STRING__, REAL, INT, BOOL, CHAR;
uint32_t ARRAY, _Nil, _Cons, _Tuple, _ind, _Defer, _Select, _HnfReducer;
uint32_t tirel_FILE __asm__("FILE");
uint32_t tirel_EMPTY __asm__("EMPTY");
uint32_t small_integers, static_characters;
uint32_t empty_string, true_string, false_string;
}

namespace tirel {

addr_t int_array_descriptor, real_array_descriptor;

namespace {

addr_t basic(const char *name) { return layout_descriptor(name, 0, nullptr); }

// A descriptor of arity `arity` whose last curry position is _hnf: a full
// application never happens.
addr_t hnf_ended(const char *name, int arity) { return define_descriptor(name, arity, _hnf); }

void lay_out_library() {
  image_init();
  define_curry_codes();
  define_eval_codes();
  define_system_codes();

  _ARRAY__ = basic("_ARRAY_");
  _STRING__ = basic("_STRING_");
  REAL = basic("REAL");
  INT = basic("INT");
  BOOL = basic("BOOL");
  CHAR = basic("CHAR");

  ARRAY = hnf_ended("ARRAY", 1);
  int_array_descriptor = hnf_ended("IntArray", 1);
  real_array_descriptor = hnf_ended("RealArray", 1);
  _Nil = define_constructor("Nil", 0);
  _Cons = define_constructor("Cons", 2);
  _Tuple = hnf_ended("_Tuple", 32);
  tirel_FILE = define_record("File", "ii");
  tirel_EMPTY = define_constructor("EMPTY", 0);
  _ind = basic("_ind");
  word(ind_indirection - 8) = _ind;
  _Defer = hnf_ended("_Defer", 1);
  _Select = hnf_ended("_Select", 2);
  _HnfReducer = basic("HnfReducer");
  define_system_descriptors();

  small_integers = static_alloc(33 * 8);
  static_characters = static_alloc(256 * 8);
  empty_string = layout_static_string("");
  true_string = layout_static_string("True");
  false_string = layout_static_string("False");
  caf_list_head = static_alloc(4);
}

}  // namespace

// The library's data is laid out before any compiled module's.
__attribute__((constructor(101))) static void library_start() { lay_out_library(); }

}  // namespace tirel
