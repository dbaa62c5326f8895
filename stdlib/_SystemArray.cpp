// _SystemArray: the array class instances select, uselect, size, usize,
// update and createArray for every kind of array, the default element
// values and the error entry for unboxed arrays without an instance.
//
// An array value arrives as its object (an ARRAY box is taken apart): a
// string for `#` of Char, an _ARRAY__ node for every other kind.  Both keep
// the element count in word 1.  Boxed arrays (`a`, `!` and every <.X_u>
// instance, whose dictionary is evaluated and not used) hold node
// pointers; unboxed ones hold their elements as the array layouts give.
//
// select, uselect and update check the index: outside 0 … size − 1 the run
// ends with "Run Time Error: index <i> out of range in <member>\n" and the
// array is left as it was.  The check is one unsigned comparison.
#include "tirel/stdlib/_SystemArray.h"

#include <cstdio>

#include "tirel/file_entries.h"
#include "tirel/module.hpp"

using namespace tirel;

TIREL_MODULE(__SystemArray, "_SystemArray");

namespace {

// An array object: the helpers' String kind takes any string or array
// object apart from its ARRAY box and boxes one as a result.
using Array = String;

// --- Index checks -------------------------------------------------------------

[[noreturn]] [[gnu::noinline, gnu::cold]] void index_out_of_range(int32_t index, const char *member) {
  char message[80];
  std::snprintf(message, sizeof message, "Run Time Error: index %d out of range in %s\n", index, member);
  run_time_error(message);
}

// The element count of a string or an array.
uint32_t element_count(Array a) { return word(a.node, 1); }

// Ends the run unless i is an index of a.
inline void check_index(Array a, int32_t i, const char *member) {
  if (uint32_t(i) >= element_count(a)) [[unlikely]]
    index_out_of_range(i, member);
}

// --- Element layouts ------------------------------------------------------------
//
// Each layout reads and writes element i of an array object, and boxes an
// element as a node (for the tuples of uselect).

struct Ints {
  using Value = int32_t;
  static Value get(addr_t a, uint32_t i) { return sword(array_elements(a) + 4 * i); }
  static void put(addr_t a, uint32_t i, Value v) { sword(array_elements(a) + 4 * i) = v; }
  static addr_t box(Value v) { return make_int(v); }
  static addr_t create(int32_t n, Value v) { return make_int_array(v, uint32_t(n)); }
};

// A string: the characters follow the length word.
struct Chars {
  using Value = unsigned char;
  static Value get(addr_t s, uint32_t i) { return byte_at(string_chars(s) + i); }
  static void put(addr_t s, uint32_t i, Value v) { byte_at(string_chars(s) + i) = v; }
  static addr_t box(Value v) { return make_char(v); }
  static addr_t create(int32_t n, Value v) { return make_char_array(v, uint32_t(n)); }
};

struct Reals {
  using Value = double;
  static Value get(addr_t a, uint32_t i) { return read_double(array_elements(a) + 8 * i); }
  static void put(addr_t a, uint32_t i, Value v) { write_double(array_elements(a) + 8 * i, v); }
  static addr_t box(Value v) { return make_real(v); }
  static addr_t create(int32_t n, Value v) { return make_real_array(v, uint32_t(n)); }
};

// One byte per element, 0 or 1.
struct Bools {
  using Value = bool;
  static void put(addr_t a, uint32_t i, Value v) { byte_at(array_elements(a) + i) = v ? 1 : 0; }
  static addr_t create(int32_t n, Value v) { return make_bool_array(v, uint32_t(n)); }
};

// The two words of the File record per element.
struct Files {
  using Value = File;
  static void put(addr_t a, uint32_t i, Value v) {
    sword(array_elements(a) + 8 * i) = v.number;
    sword(array_elements(a) + 8 * i + 4) = v.second;
  }
  static addr_t create(int32_t n, Value v) {
    return make_record_array(tirel_FILE, uint32_t(n), {}, {uint32_t(v.number), uint32_t(v.second)});
  }
};

// Node pointers.  A selected element is evaluated (a lazy array may hold a
// closure; in a strict array it is already in head normal form).
struct Nodes {
  using Value = Node;
  static addr_t element(addr_t a, uint32_t i) { return word(array_elements(a) + 4 * i); }
  static void put(addr_t a, uint32_t i, Value v) { word(array_elements(a) + 4 * i) = v.node; }
  static addr_t create(int32_t n, Value v) { return make_array(v.node, uint32_t(n)); }
};

// --- The members ----------------------------------------------------------------

template <class E>
typename E::Value select(Array a, int32_t i) {
  check_index(a, i, "select");
  return E::get(a.node, uint32_t(i));
}

Node select_node(Array a, int32_t i) {
  check_index(a, i, "select");
  return {eval(Nodes::element(a.node, uint32_t(i)))};
}

// The pair (element, array); the element of a lazy array unevaluated.
template <class E>
Node uselect(Array a, int32_t i) {
  check_index(a, i, "uselect");
  typename E::Value v = E::get(a.node, uint32_t(i));
  push_a(a.node);
  addr_t element = E::box(v);
  addr_t pair = make_constructor(_Tuple, {element, a_slot(0)});
  asp -= 4;
  return {pair};
}

Node uselect_node(Array a, int32_t i) {
  check_index(a, i, "uselect");
  return {make_constructor(_Tuple, {Nodes::element(a.node, uint32_t(i)), a.node})};
}

int32_t size(Array a) { return int32_t(element_count(a)); }

// The pair (size, array).
Node usize(Array a) {
  int32_t n = size(a);
  push_a(a.node);
  addr_t count = make_int(n);
  addr_t pair = make_constructor(_Tuple, {count, a_slot(0)});
  asp -= 4;
  return {pair};
}

// Overwrites element i in place and gives back the same array.
template <class E>
Array update(Array a, int32_t i, typename E::Value v) {
  check_index(a, i, "update");
  E::put(a.node, uint32_t(i), v);
  return a;
}

template <class E>
Array create_array(int32_t n, typename E::Value v) {
  return {E::create(n, v)};
}

// A lazy array's elements are not evaluated when it is created.
Array create_lazy_array(int32_t n, Lazy e) { return {make_array(e.node, uint32_t(n))}; }

// The instances with a class dictionary, evaluated first and not used.
template <auto F>
struct IgnoringDictionary;
template <class R, class... Args, R (*F)(Args...)>
struct IgnoringDictionary<F> {
  static R call(Node, Args... args) { return F(args...); }
};
template <auto F>
constexpr auto with_dictionary = &IgnoringDictionary<F>::call;

// --- Default element values and the unboxed array error -------------------------

const StaticString undefined_element{"defaultArrayvalue: undefined array element"};
const StaticString illegal_unboxed_array{"Illegal unboxed array"};

int32_t default_int() { return 0; }
double default_real() { return 0.0; }
unsigned char default_char() { return 0; }
bool default_bool() { return false; }
File default_file() {
  stderrF();
  return {B1, B0};
}
[[noreturn]] Node default_undefined() { abort_with(undefined_element.node); }
[[noreturn]] Node abort_array() { abort_with(illegal_unboxed_array.node); }

}  // namespace

// The instance table: `#` with i, c, r (b and f only for size, update and
// createArray), `#`, `a` and `!` with a dictionary <.X_u>, `a` and `!` with d.

TIREL_FUNCTION(__SystemArray, select_A_H_Ai, "select+#+i", select<Ints>)
TIREL_FUNCTION(__SystemArray, select_A_H_Ac, "select+#+c", select<Chars>)
TIREL_FUNCTION(__SystemArray, select_A_H_Ar, "select+#+r", select<Reals>)
TIREL_FUNCTION(__SystemArray, select_A_H_A_L_Pselect__u_G, "select+#+<.select_u>", with_dictionary<select_node>)
TIREL_FUNCTION(__SystemArray, select_Aa_Ad, "select+a+d", select_node)
TIREL_FUNCTION(__SystemArray, select_Aa_A_L_Pselect__u_G, "select+a+<.select_u>", with_dictionary<select_node>)
TIREL_FUNCTION(__SystemArray, select_A_NE_Ad, "select+!+d", select_node)
TIREL_FUNCTION(__SystemArray, select_A_NE_A_L_Pselect__u_G, "select+!+<.select_u>", with_dictionary<select_node>)

TIREL_FUNCTION(__SystemArray, uselect_A_H_Ai, "uselect+#+i", uselect<Ints>)
TIREL_FUNCTION(__SystemArray, uselect_A_H_Ac, "uselect+#+c", uselect<Chars>)
TIREL_FUNCTION(__SystemArray, uselect_A_H_Ar, "uselect+#+r", uselect<Reals>)
TIREL_FUNCTION(__SystemArray, uselect_A_H_A_L_Puselect__u_G, "uselect+#+<.uselect_u>", with_dictionary<uselect_node>)
TIREL_FUNCTION(__SystemArray, uselect_Aa_Ad, "uselect+a+d", uselect_node)
TIREL_FUNCTION(__SystemArray, uselect_Aa_A_L_Puselect__u_G, "uselect+a+<.uselect_u>", with_dictionary<uselect_node>)
TIREL_FUNCTION(__SystemArray, uselect_A_NE_Ad, "uselect+!+d", uselect_node)
TIREL_FUNCTION(__SystemArray, uselect_A_NE_A_L_Puselect__u_G, "uselect+!+<.uselect_u>", with_dictionary<uselect_node>)

TIREL_FUNCTION(__SystemArray, size_A_H_Ai, "size+#+i", size)
TIREL_FUNCTION(__SystemArray, size_A_H_Ac, "size+#+c", size)
TIREL_FUNCTION(__SystemArray, size_A_H_Ar, "size+#+r", size)
TIREL_FUNCTION(__SystemArray, size_A_H_Ab, "size+#+b", size)
TIREL_FUNCTION(__SystemArray, size_A_H_Af, "size+#+f", size)
TIREL_FUNCTION(__SystemArray, size_A_H_A_L_Psize__u_G, "size+#+<.size_u>", with_dictionary<size>)
TIREL_FUNCTION(__SystemArray, size_Aa_Ad, "size+a+d", size)
TIREL_FUNCTION(__SystemArray, size_Aa_A_L_Psize__u_G, "size+a+<.size_u>", with_dictionary<size>)
TIREL_FUNCTION(__SystemArray, size_A_NE_Ad, "size+!+d", size)
TIREL_FUNCTION(__SystemArray, size_A_NE_A_L_Psize__u_G, "size+!+<.size_u>", with_dictionary<size>)

TIREL_FUNCTION(__SystemArray, usize_A_H_Ai, "usize+#+i", usize)
TIREL_FUNCTION(__SystemArray, usize_A_H_Ac, "usize+#+c", usize)
TIREL_FUNCTION(__SystemArray, usize_A_H_Ar, "usize+#+r", usize)
TIREL_FUNCTION(__SystemArray, usize_A_H_A_L_Pusize__u_G, "usize+#+<.usize_u>", with_dictionary<usize>)
TIREL_FUNCTION(__SystemArray, usize_Aa_Ad, "usize+a+d", usize)
TIREL_FUNCTION(__SystemArray, usize_Aa_A_L_Pusize__u_G, "usize+a+<.usize_u>", with_dictionary<usize>)
TIREL_FUNCTION(__SystemArray, usize_A_NE_Ad, "usize+!+d", usize)
TIREL_FUNCTION(__SystemArray, usize_A_NE_A_L_Pusize__u_G, "usize+!+<.usize_u>", with_dictionary<usize>)

TIREL_FUNCTION(__SystemArray, update_A_H_Ai, "update+#+i", update<Ints>)
TIREL_FUNCTION(__SystemArray, update_A_H_Ac, "update+#+c", update<Chars>)
TIREL_FUNCTION(__SystemArray, update_A_H_Ar, "update+#+r", update<Reals>)
TIREL_FUNCTION(__SystemArray, update_A_H_Ab, "update+#+b", update<Bools>)
TIREL_FUNCTION(__SystemArray, update_A_H_Af, "update+#+f", update<Files>)
TIREL_FUNCTION(__SystemArray, update_A_H_A_L_Pupdate__u_G, "update+#+<.update_u>", with_dictionary<update<Nodes>>)
TIREL_FUNCTION(__SystemArray, update_Aa_Ad, "update+a+d", update<Nodes>)
TIREL_FUNCTION(__SystemArray, update_Aa_A_L_Pupdate__u_G, "update+a+<.update_u>", with_dictionary<update<Nodes>>)
TIREL_FUNCTION(__SystemArray, update_A_NE_Ad, "update+!+d", update<Nodes>)
TIREL_FUNCTION(__SystemArray, update_A_NE_A_L_Pupdate__u_G, "update+!+<.update_u>", with_dictionary<update<Nodes>>)

TIREL_FUNCTION(__SystemArray, createArray_A_H_Ai, "createArray+#+i", create_array<Ints>)
TIREL_FUNCTION(__SystemArray, createArray_A_H_Ac, "createArray+#+c", create_array<Chars>)
TIREL_FUNCTION(__SystemArray, createArray_A_H_Ar, "createArray+#+r", create_array<Reals>)
TIREL_FUNCTION(__SystemArray, createArray_A_H_Ab, "createArray+#+b", create_array<Bools>)
TIREL_FUNCTION(__SystemArray, createArray_A_H_Af, "createArray+#+f", create_array<Files>)
TIREL_FUNCTION(__SystemArray, createArray_A_H_A_L_PcreateArray__u_G, "createArray+#+<.createArray_u>", with_dictionary<create_array<Nodes>>)
TIREL_FUNCTION(__SystemArray, createArray_Aa_Ad, "createArray+a+d", create_lazy_array)
TIREL_FUNCTION(__SystemArray, createArray_Aa_A_L_PcreateArray__u_G, "createArray+a+<.createArray_u>", with_dictionary<create_array<Nodes>>)
TIREL_FUNCTION(__SystemArray, createArray_A_NE_Ad, "createArray+!+d", create_array<Nodes>)
TIREL_FUNCTION(__SystemArray, createArray_A_NE_A_L_PcreateArray__u_G, "createArray+!+<.createArray_u>", with_dictionary<create_array<Nodes>>)

TIREL_FUNCTION(__SystemArray, defaultArrayvalue_Ai, "defaultArrayvalue+i", default_int)
TIREL_FUNCTION(__SystemArray, defaultArrayvalue_Ar, "defaultArrayvalue+r", default_real)
TIREL_FUNCTION(__SystemArray, defaultArrayvalue_Ac, "defaultArrayvalue+c", default_char)
TIREL_FUNCTION(__SystemArray, defaultArrayvalue_Ab, "defaultArrayvalue+b", default_bool)
TIREL_FUNCTION(__SystemArray, defaultArrayvalue_Af, "defaultArrayvalue+f", default_file)
TIREL_FUNCTION(__SystemArray, defaultArrayvalue_Ad, "defaultArrayvalue+d", default_undefined)
TIREL_FUNCTION(__SystemArray, __abortArray, "_abortArray", abort_array)
