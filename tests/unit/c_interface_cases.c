/* The C interface exercised from C: every builder, the definitions, the
 * generic node entry, evaluation and application.  Each case runs as a
 * start rule and collects on purpose, so that every node it keeps must be
 * on the A stack; the suite's stress runs collect at every allocation too. */
#include "support/c_interface_cases.h"

#include <stdio.h>
#include <string.h>

#include "tirel/compiled.h"

/* --- Checks ----------------------------------------------------------------- */

static int failures;
static char report[4096];

static void check(int ok, const char *what, int line) {
  size_t used = strlen(report);
  if (ok) return;
  ++failures;
  snprintf(report + used, sizeof report - used, "line %d: %s\n", line, what);
}
#define CHECK(condition) check((condition) != 0, #condition, __LINE__)

int c_case_failures(void) { return failures; }
const char *c_case_report(void) { return report; }

static void pop_a_slots(int n) {
  while (n-- > 0) tirel_pop_a();
}

static void fill_int(uint32_t root, int32_t v) {
  tirel_set_word(root, 0, INT + 2);
  tirel_set_word(root, 1, (uint32_t)v);
}

/* --- Functions of the cases --------------------------------------------------- */

static uint32_t d_add, n_add, d_digits, n_digits, d_seven, n_seven, d_numbers, n_numbers;
static uint32_t d_triple, r_pair, r_big, name_record, static_text, caf_block, d_four, four_last_entry;
static int seven_calls;

/* add :: !Int !Int -> Int, strict entry: B1 = x, B0 = y; the sum in B0. */
static void s_add(void) { B0 = B1 + B0; }
/* x (below) and y (on top) on the A stack. */
static void add_of_stack(void) {
  int32_t x = tirel_int_value(tirel_eval_slot(1));
  int32_t y = tirel_int_value(tirel_eval_slot(0));
  pop_a_slots(2);
  B1 = x;
  B0 = y;
  s_add();
}
static void ea_add(void) {
  tirel_push_a(A1);
  tirel_push_a(A0);
  add_of_stack();
  fill_int(tirel_a_slot(0), B0);
  A0 = tirel_pop_a();
}
static void l_add(void) {
  tirel_push_a(tirel_arg(A1, 1, 1));
  tirel_push_a(A0);
  add_of_stack();
  A0 = tirel_make_int(B0);
}

/* digits :: !Int !Int !Int -> Int, digits a b c = 100 a + 10 b + c: tells
 * the order in which the node entry passes three arguments. */
static int32_t digits_of_stack(void) {
  int32_t a = tirel_int_value(tirel_eval_slot(2));
  int32_t b = tirel_int_value(tirel_eval_slot(1));
  int32_t c = tirel_int_value(tirel_eval_slot(0));
  pop_a_slots(3);
  return 100 * a + 10 * b + c;
}
/* The root, then c, on the A stack; A1 = a, A0 = b. */
static void ea_digits(void) {
  int32_t value;
  uint32_t c = tirel_pop_a();
  tirel_push_a(A1);
  tirel_push_a(A0);
  tirel_push_a(c);
  value = digits_of_stack();
  fill_int(tirel_a_slot(0), value);
  A0 = tirel_pop_a();
}
/* A1 = digits a b, A0 = c. */
static void l_digits(void) {
  tirel_push_a(tirel_arg(A1, 2, 1));
  tirel_push_a(tirel_arg(A1, 2, 2));
  tirel_push_a(A0);
  A0 = tirel_make_int(digits_of_stack());
}

/* seven :: Int, a function of no arguments that counts its evaluations.
 * A1 = the closure itself, A0 = the root. */
static void ea_seven(void) {
  ++seven_calls;
  fill_int(A0, 7);
}

/* numbers :: !Int !Int -> [Int], numbers a b = [add 1000 a : numbers (a + 1) b]
 * for a <= b: a lazy list of lazy applications. */
static void s_numbers(void) {
  int32_t a = B1, b = B0;
  uint32_t node;
  if (a > b) {
    A0 = tirel_nil();
    return;
  }
  node = tirel_make_int(a + 1);
  tirel_push_a(node);
  node = tirel_make_int(b);
  tirel_push_a(node);
  node = tirel_make_closure(n_numbers, TIREL_SLOTS(1, 0));
  tirel_set_a_slot(1, node); /* the tail, slot 1 */
  node = tirel_make_int(1000);
  tirel_set_a_slot(0, node);
  node = tirel_make_constructor(d_add, TIREL_SLOTS(0)); /* add 1000 */
  tirel_set_a_slot(0, node);
  node = tirel_make_int(a);
  tirel_push_a(node);
  node = tirel_make_application(1, 0); /* add 1000 a */
  tirel_set_a_slot(0, node);
  A0 = tirel_make_cons(0, 2);
  pop_a_slots(3);
}
/* a (below) and b (on top) on the A stack. */
static void numbers_of_stack(void) {
  int32_t a = tirel_int_value(tirel_eval_slot(1));
  int32_t b = tirel_int_value(tirel_eval_slot(0));
  pop_a_slots(2);
  B1 = a;
  B0 = b;
  s_numbers();
}
static void ea_numbers(void) {
  tirel_push_a(A1);
  tirel_push_a(A0);
  numbers_of_stack();
  tirel_fill(tirel_a_slot(0), A0);
  A0 = tirel_pop_a();
}
static void l_numbers(void) {
  tirel_push_a(tirel_arg(A1, 1, 1));
  tirel_push_a(A0);
  numbers_of_stack();
}

static void l_four(void) { A0 = tirel_nil(); }

void c_cases_define(void) {
  static int defined;
  if (defined) return;
  defined = 1;
  tirel_define_function("add", 2, ea_add, l_add, &d_add, &n_add);
  tirel_define_function("digits", 3, ea_digits, l_digits, &d_digits, &n_digits);
  tirel_define_function("seven", 0, ea_seven, NULL, &d_seven, &n_seven);
  tirel_define_function("numbers", 2, ea_numbers, l_numbers, &d_numbers, &n_numbers);
  d_triple = tirel_define_constructor("Triple", 3);
  r_pair = tirel_define_record("Pair", "ai");
  r_big = tirel_define_record("Big", "aairi");
  name_record = tirel_define_name_record("CCases");
  static_text = tirel_define_static_string("static\0text", 11);
  caf_block = tirel_define_caf_block(2);
  four_last_entry = tirel_make_code(l_four, 0, 0, NULL, NULL);
  d_four = tirel_define_descriptor("Four", 4, four_last_entry);
}

/* --- Cases -------------------------------------------------------------------- */

void c_case_basic_builders(void) {
  uint32_t n;
  const uint32_t long_words = 100;
  CHECK(tirel_make_int(0) == small_integers);
  CHECK(tirel_make_int(32) == small_integers + 8 * 32);
  CHECK(tirel_make_char('x') == static_characters + 8 * 'x');
  CHECK(tirel_char_value(tirel_make_char(200)) == 200);

  n = tirel_make_int(-5);
  tirel_push_a(n); /* slot 6 */
  n = tirel_make_int(100000);
  tirel_push_a(n); /* slot 5 */
  n = tirel_make_bool(1);
  tirel_push_a(n); /* slot 4 */
  n = tirel_make_real(-2.5);
  tirel_push_a(n); /* slot 3 */
  n = tirel_make_string("hello\0world", 11);
  tirel_push_a(n); /* slot 2 */
  n = tirel_allocate(2, 0);
  fill_int(n, -77);
  tirel_push_a(n); /* slot 1 */
  /* the long form: a string node of 98 words of characters */
  n = tirel_allocate(long_words, 0);
  tirel_set_word(n, 0, _STRING__ + 2);
  tirel_set_word(n, 1, 4 * (long_words - 2));
  memset(tirel_host(n + 8), 'z', 4 * (long_words - 2));
  tirel_push_a(n); /* slot 0 */
  collect_0();

  CHECK(tirel_word(tirel_a_slot(6), 0) == INT + 2 && tirel_int_value(tirel_a_slot(6)) == -5);
  CHECK(tirel_int_value(tirel_a_slot(5)) == 100000);
  CHECK(tirel_word(tirel_a_slot(4), 0) == BOOL + 2 && tirel_bool_value(tirel_a_slot(4)) == 1);
  CHECK(tirel_bool_value(tirel_make_bool(0)) == 0);
  CHECK(tirel_word(tirel_a_slot(3), 0) == REAL + 2 && tirel_real_value(tirel_a_slot(3)) == -2.5);
  CHECK(tirel_word(tirel_a_slot(2), 0) == _STRING__ + 2 && tirel_string_length(tirel_a_slot(2)) == 11);
  CHECK(memcmp(tirel_string_chars(tirel_a_slot(2)), "hello\0world", 11) == 0);
  CHECK(tirel_int_value(tirel_a_slot(1)) == -77);
  CHECK(tirel_string_length(tirel_a_slot(0)) == 4 * (long_words - 2));
  CHECK(tirel_string_chars(tirel_a_slot(0))[4 * (long_words - 2) - 1] == 'z');
  pop_a_slots(7);
}

void c_case_constructors_and_records(void) {
  uint32_t n, t, block;
  double real;
  uint32_t real_words[2];
  n = tirel_make_int(1000);
  tirel_push_a(n);
  n = tirel_make_int(2000);
  tirel_push_a(n);
  n = tirel_make_int(3000);
  tirel_push_a(n);
  n = tirel_make_constructor(d_triple, TIREL_SLOTS(2, 1, 0));
  tirel_push_a(n); /* Triple 1000 2000 3000: slot 0; the Ints in slots 3, 2, 1 */
  CHECK(tirel_word(n, 0) == tirel_hnf_word(d_triple, 3));
  collect_0();
  t = tirel_a_slot(0);
  CHECK(tirel_arg(t, 3, 1) == tirel_a_slot(3));
  CHECK(tirel_int_value(tirel_arg(t, 3, 2)) == 2000);
  CHECK(tirel_int_value(tirel_arg(t, 3, 3)) == 3000);
  CHECK(tirel_make_constructor(d_triple, 0, NULL) == tirel_static_node(d_triple));

  n = tirel_make_constructor(_Tuple, TIREL_SLOTS(1, 3)); /* (3000, 1000) */
  tirel_push_a(n);
  n = tirel_make_cons(4, 1); /* [1000 : Triple 1000 2000 3000], a pair */
  tirel_push_a(n);
  collect_0();
  CHECK(tirel_word(tirel_a_slot(1), 0) == tirel_hnf_word(_Tuple, 2));
  CHECK(tirel_int_value(tirel_arg(tirel_a_slot(1), 2, 1)) == 3000);
  CHECK(tirel_arg(tirel_a_slot(1), 2, 2) == tirel_a_slot(5));
  CHECK(tirel_word(tirel_a_slot(0), 0) == tirel_hnf_word(_Cons, 2));
  CHECK(tirel_arg(tirel_a_slot(0), 2, 2) == tirel_a_slot(2));
  pop_a_slots(3);

  /* slots: 1000 (2), 2000 (1), 3000 (0) */
  n = tirel_make_record(r_pair, (const int[]){2}, (const uint32_t[]){42});
  tirel_push_a(n);
  real = 1.5;
  memcpy(real_words, &real, sizeof real);
  n = tirel_make_record(r_big, (const int[]){2, 1},
                        (const uint32_t[]){7, real_words[0], real_words[1], 9});
  tirel_push_a(n);
  collect_0();
  n = tirel_a_slot(1);
  CHECK(tirel_word(n, 0) == r_pair + 2);
  CHECK(tirel_word(n, 1) == tirel_a_slot(4) && tirel_word(n, 2) == 42);
  n = tirel_a_slot(0);
  CHECK(tirel_word(n, 0) == r_big + 2);
  CHECK(tirel_word(n, 1) == tirel_a_slot(3));
  block = tirel_word(n, 2);
  CHECK(tirel_word(block, 0) == tirel_a_slot(2));
  CHECK(tirel_word(block, 1) == 7 && tirel_word(block, 4) == 9);
  memcpy(&real, tirel_host(block + 8), sizeof real);
  CHECK(real == 1.5);
  pop_a_slots(5);
}

void c_case_closures_and_node_entry(void) {
  uint32_t n;
  n = tirel_make_int(40);
  tirel_push_a(n);
  n = tirel_make_int(2);
  tirel_push_a(n);
  n = tirel_make_closure(n_add, TIREL_SLOTS(1, 0)); /* add 40 2 */
  tirel_push_a(n);
  CHECK(!tirel_in_hnf(n) && tirel_word(n, 0) == n_add);
  collect_0();
  n = tirel_eval_slot(0);
  CHECK(n == tirel_a_slot(0) && tirel_in_hnf(n));
  CHECK(tirel_int_value(n) == 42);
  pop_a_slots(3);

  tirel_push_a(tirel_make_int(1));
  tirel_push_a(tirel_make_int(2));
  tirel_push_a(tirel_make_int(3));
  n = tirel_make_closure(n_digits, TIREL_SLOTS(2, 1, 0)); /* digits 1 2 3 */
  pop_a_slots(3);
  CHECK(tirel_int_value(tirel_eval(n)) == 123);

  seven_calls = 0;
  n = tirel_make_closure(n_seven, 0, NULL);
  tirel_push_a(n);
  CHECK(tirel_int_value(tirel_eval_slot(0)) == 7);
  CHECK(tirel_int_value(tirel_eval_slot(0)) == 7);
  CHECK(seven_calls == 1); /* the closure was overwritten with its value */
  tirel_pop_a();

  /* The update stub that tirel_define_function lays out: eval_upd_2 turns
   * the closure into an indirection to a root, which receives the value. */
  n = tirel_make_int(40);
  tirel_push_a(n);
  n = tirel_make_int(5);
  tirel_push_a(n);
  n = tirel_make_closure(n_add, TIREL_SLOTS(1, 0));
  tirel_push_a(n);
  n = tirel_make_closure(n_seven, 0, NULL); /* a root of 3 words */
  tirel_push_a(n);
  A1 = tirel_a_slot(1);
  A0 = tirel_a_slot(0);
  tirel_eval_upd_routine(2)();
  CHECK(A0 == tirel_a_slot(0) && tirel_int_value(A0) == 45);
  CHECK(tirel_int_value(tirel_eval_slot(1)) == 45);
  pop_a_slots(4);
}

void c_case_application(void) {
  uint32_t n;
  n = tirel_make_int(40);
  tirel_push_a(n);
  n = tirel_make_constructor(d_add, TIREL_SLOTS(0)); /* add 40 */
  tirel_push_a(n);
  CHECK(tirel_word(n, 0) == tirel_hnf_word(d_add, 1));
  tirel_push_a(tirel_make_int(2));
  collect_0();
  CHECK(tirel_int_value(tirel_apply(1, 0)) == 42);

  n = tirel_make_application(1, 0); /* add 40 2, lazily */
  tirel_push_a(n);
  CHECK(tirel_word(n, 0) == e__system__nAP);
  collect_0();
  CHECK(tirel_int_value(tirel_eval_slot(0)) == 42);
  pop_a_slots(2);

  /* digits 4 5 6 from the function value of digits, and from digits 4 */
  tirel_push_a(tirel_static_node(d_digits));
  tirel_push_a(tirel_make_int(4));
  tirel_push_a(tirel_make_int(5));
  tirel_push_a(tirel_make_int(6));
  CHECK(tirel_int_value(tirel_apply_args(3, TIREL_SLOTS(2, 1, 0))) == 456);
  n = tirel_make_constructor(d_digits, TIREL_SLOTS(2));
  tirel_push_a(n);
  CHECK(tirel_int_value(tirel_apply_args(0, TIREL_SLOTS(2, 1))) == 456);
  pop_a_slots(5);

  /* a constructor applied through its curry table: Cons 40 Nil */
  tirel_push_a(tirel_static_node(_Cons));
  tirel_push_a(tirel_nil());
  n = tirel_apply_args(1, TIREL_SLOTS(3, 0));
  CHECK(tirel_word(n, 0) == tirel_hnf_word(_Cons, 2));
  CHECK(tirel_int_value(tirel_arg(n, 2, 1)) == 40 && tirel_arg(n, 2, 2) == tirel_nil());
  pop_a_slots(4);
}

void c_case_lazy_list(void) {
  /* sum (numbers 1 2000): every cell and every element evaluated lazily */
  const int32_t count = 2000;
  int32_t total = 0, seen = 0;
  uint32_t n = tirel_make_int(1);
  tirel_push_a(n);
  n = tirel_make_int(count);
  tirel_push_a(n);
  n = tirel_make_closure(n_numbers, TIREL_SLOTS(1, 0));
  tirel_pop_a();
  tirel_set_a_slot(0, n);
  for (n = tirel_eval_slot(0); tirel_word(n, 0) == tirel_hnf_word(_Cons, 2); n = tirel_eval_slot(0)) {
    tirel_push_a(tirel_arg(n, 2, 2));
    total += tirel_int_value(tirel_eval(tirel_arg(tirel_a_slot(1), 2, 1)));
    tirel_set_a_slot(1, tirel_a_slot(0));
    tirel_pop_a();
    if (++seen % 100 == 0) collect_0();
  }
  CHECK(seen == count);
  CHECK(total == 1000 * count + count * (count + 1) / 2);
  tirel_pop_a();
}

void c_case_stacks(void) {
  uint32_t a_top = asp, b_top = bsp, low;
  double d = 6.25;
  tirel_push_b(1);
  tirel_push_b(2);
  tirel_push_real(d);
  memcpy(&low, &d, 4);
  CHECK(tirel_word(bsp, 0) == low); /* the low word at the lower address */
  tirel_push_b(3);
  CHECK(bsp == b_top - 20);
  CHECK(tirel_pop_b() == 3 && tirel_pop_real() == 6.25 && tirel_pop_b() == 2 && tirel_pop_b() == 1);
  CHECK(bsp == b_top);

  tirel_push_a(small_integers);
  tirel_push_a(small_integers + 8);
  tirel_push_a(small_integers + 16);
  CHECK(asp == a_top + 12 && tirel_a_slot(0) == small_integers + 16 && tirel_a_slot(2) == small_integers);
  tirel_set_a_slot(1, tirel_nil());
  CHECK(tirel_word(asp - 8, 0) == tirel_nil());
  pop_a_slots(3);
  CHECK(asp == a_top);
}

void c_case_static_data(void) {
  uint32_t n;
  CHECK(tirel_word(static_text, 0) == _STRING__ + 2 && tirel_string_length(static_text) == 11);
  CHECK(memcmp(tirel_string_chars(static_text), "static\0text", 11) == 0);
  CHECK(tirel_word(name_record, 0) == 6 && memcmp(tirel_host(name_record + 4), "CCases", 6) == 0);

  /* Four: arity 4, the library's routines in the curry table, the last
   * entry given; its static node is a value holding no arguments. */
  CHECK(*(uint16_t *)tirel_host(d_four - 6) == 4);
  CHECK(tirel_word(d_four + 4, 0) == yet_args_needed_0);
  CHECK(tirel_word(d_four + 4 + 8 * 2, 0) == yet_args_needed_2);
  CHECK(tirel_word(d_four + 4 + 8 * 3, 0) == four_last_entry);
  CHECK(tirel_word(tirel_static_node(d_four), 0) == tirel_hnf_word(d_four, 0));
  CHECK(tirel_word(tirel_static_node(d_seven), 0) == tirel_hnf_word(d_seven, 0));

  /* A CAF block is a root once registered. */
  tirel_set_word(caf_block, 1, tirel_nil());
  tirel_set_word(caf_block, 2, tirel_nil());
  tirel_register_caf_block(caf_block);
  n = tirel_make_int(12345);
  tirel_set_word(caf_block, 1, n);
  n = tirel_make_string("caf", 3);
  tirel_set_word(caf_block, 2, n);
  collect_0();
  collect_0();
  CHECK(tirel_word(caf_block, 0) == 2);
  CHECK(tirel_int_value(tirel_word(caf_block, 1)) == 12345);
  CHECK(tirel_string_length(tirel_word(caf_block, 2)) == 3);
}

/* A closure whose eval-args entry ends the run, evaluated from C. */
static void ea_fails(void) { stack_overflow(); }

void c_case_error_through_c_frames(void) {
  static uint32_t d_fails, n_fails;
  uint32_t n;
  if (!n_fails) tirel_define_function("fails", 0, ea_fails, NULL, &d_fails, &n_fails);
  n = tirel_make_closure(n_fails, 0, NULL);
  tirel_eval(n);
  CHECK(!"the run went on after a run-time error");
}

void c_case_function_of_arity_33(void) {
  uint32_t d, n;
  tirel_define_function("wide", 33, ea_add, l_add, &d, &n);
}

void c_case_function_without_lazy_entry(void) {
  uint32_t d, n;
  tirel_define_function("half", 2, ea_add, NULL, &d, &n);
}

void c_case_constructor_of_33_arguments(void) {
  int slots[33] = {0};
  tirel_push_a(tirel_nil());
  tirel_make_constructor(d_triple, 33, slots);
}
