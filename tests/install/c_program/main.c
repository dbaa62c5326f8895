/* A program in C against an installed copy of the library, compiled by
 * hand as a compiler emitting C would write it over tirel/compiled.h:
 *
 *   from_to :: !Int !Int -> [Int]
 *   from_to a b | a > b = []
 *               | otherwise = [a : from_to (a + 1) b]
 *
 *   map :: (a -> b) ![a] -> [b]
 *   map f [x : xs] = [f x : map f xs]
 *   map f [] = []
 *
 *   filter :: (a -> Bool) ![a] -> [a]
 *   filter p [x : xs] | p x = [x : filter p xs]
 *                     | otherwise = filter p xs
 *   filter p [] = []
 *
 *   square :: !Int -> Int
 *   square x = x * x
 *
 *   even :: !Int -> Bool
 *   even x = x rem 2 == 0
 *
 *   sum :: ![Int] -> Int
 *   sum l = loop 0 l   (a strict loop over the list)
 *
 *   Start = sum (filter even (map square (from_to 1 n)))
 *
 * n is the program's first argument (100000 when there is none); with the
 * argument "fail" the run ends in a run-time error instead.  Every list is
 * lazy: the start rule hands the closure of sum to the driver, and each
 * cell is built when the one before it is consumed.  square and even are
 * function values (the static nodes of their descriptors) that map and
 * filter apply through the curry table; map leaves the lazy application
 * `f x` in each cell.  Int is 32 bits and wraps. */
#include <stdlib.h>
#include <string.h>

#include <tirel/compiled.h>

static uint32_t d_from_to, n_from_to, d_map, n_map, d_filter, n_filter;
static uint32_t d_square, n_square, d_even, n_even, d_sum, n_sum;

static int is_cons(uint32_t list) { return tirel_word(list, 0) == tirel_hnf_word(_Cons, 2); }

/* Fills the root on top of the A stack with the node in A0, pops it and
 * leaves it in A0. */
static void fill_root_with_result(void) {
  uint32_t root = tirel_pop_a();
  tirel_fill(root, A0);
  A0 = root;
}

static void pop_a_slots(int n) {
  while (n-- > 0) tirel_pop_a();
}

/* --- from_to -------------------------------------------------------------- */

/* B1 = a, B0 = b; the list in A0. */
static void s_from_to(void) {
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
  node = tirel_make_closure(n_from_to, TIREL_SLOTS(1, 0)); /* from_to (a + 1) b */
  pop_a_slots(2);
  tirel_push_a(node);
  node = tirel_make_int(a);
  tirel_push_a(node);
  A0 = tirel_make_cons(0, 1);
  pop_a_slots(2);
}

/* a (below) and b (on top) on the A stack: evaluates them, left to right,
 * pops them and calls the strict entry. */
static void from_to_of_stack(void) {
  int32_t a = tirel_int_value(tirel_eval_slot(1));
  int32_t b = tirel_int_value(tirel_eval_slot(0));
  pop_a_slots(2);
  B1 = a;
  B0 = b;
  s_from_to();
}

/* The root on the A stack, A1 = a, A0 = b. */
static void ea_from_to(void) {
  tirel_push_a(A1);
  tirel_push_a(A0);
  from_to_of_stack();
  fill_root_with_result();
}

/* A1 = from_to a, A0 = b. */
static void l_from_to(void) {
  tirel_push_a(tirel_arg(A1, 1, 1));
  tirel_push_a(A0);
  from_to_of_stack();
}

/* --- map ------------------------------------------------------------------ */

/* A1 = f, A0 = the list, evaluated; the list in A0. */
static void s_map(void) {
  uint32_t list = A0, node;
  if (!is_cons(list)) {
    A0 = tirel_nil();
    return;
  }
  tirel_push_a(A1);                   /* f, slot 2 */
  tirel_push_a(tirel_word(list, 1));  /* x, slot 1 */
  tirel_push_a(tirel_word(list, 2));  /* xs, slot 0 */
  node = tirel_make_closure(n_map, TIREL_SLOTS(2, 0)); /* map f xs */
  tirel_set_a_slot(0, node);
  node = tirel_make_application(2, 1); /* f x */
  tirel_set_a_slot(1, node);
  A0 = tirel_make_cons(1, 0);
  pop_a_slots(3);
}

/* The root on the A stack, A1 = f, A0 = the list. */
static void ea_map(void) {
  uint32_t list;
  tirel_push_a(A1);
  list = tirel_eval(A0);
  A1 = tirel_pop_a();
  A0 = list;
  s_map();
  fill_root_with_result();
}

/* A1 = map f, A0 = the list. */
static void l_map(void) {
  uint32_t list;
  tirel_push_a(tirel_arg(A1, 1, 1));
  list = tirel_eval(A0);
  A1 = tirel_pop_a();
  A0 = list;
  s_map();
}

/* --- filter --------------------------------------------------------------- */

/* A1 = p, A0 = the list, evaluated; the list in A0.  A rejected element
 * continues with the rest of the list as a loop. */
static void s_filter(void) {
  uint32_t list = A0, node;
  tirel_push_a(A1); /* p */
  for (;;) {
    if (!is_cons(list)) {
      tirel_pop_a();
      A0 = tirel_nil();
      return;
    }
    tirel_push_a(tirel_word(list, 1)); /* x */
    tirel_push_a(tirel_word(list, 2)); /* xs */
    if (tirel_bool_value(tirel_apply(2, 1))) {
      node = tirel_make_closure(n_filter, TIREL_SLOTS(2, 0)); /* filter p xs */
      tirel_set_a_slot(0, node);
      A0 = tirel_make_cons(1, 0);
      pop_a_slots(3);
      return;
    }
    list = tirel_eval_slot(0);
    pop_a_slots(2);
  }
}

/* The root on the A stack, A1 = p, A0 = the list. */
static void ea_filter(void) {
  uint32_t list;
  tirel_push_a(A1);
  list = tirel_eval(A0);
  A1 = tirel_pop_a();
  A0 = list;
  s_filter();
  fill_root_with_result();
}

/* A1 = filter p, A0 = the list. */
static void l_filter(void) {
  uint32_t list;
  tirel_push_a(tirel_arg(A1, 1, 1));
  list = tirel_eval(A0);
  A1 = tirel_pop_a();
  A0 = list;
  s_filter();
}

/* --- square and even ------------------------------------------------------ */

static void s_square(void) { B0 = B0 * B0; }

/* A1 = x, A0 = the root. */
static void ea_square(void) {
  uint32_t root;
  tirel_push_a(A0);
  B0 = tirel_int_value(tirel_eval(A1));
  s_square();
  root = tirel_pop_a();
  tirel_set_word(root, 0, INT + 2);
  tirel_set_word(root, 1, (uint32_t)B0);
  A0 = root;
}

/* A1 = square, holding nothing; A0 = x. */
static void l_square(void) {
  B0 = tirel_int_value(tirel_eval(A0));
  s_square();
  A0 = tirel_make_int(B0);
}

static void s_even(void) { B0 = B0 % 2 == 0; }

static void ea_even(void) {
  uint32_t root;
  tirel_push_a(A0);
  B0 = tirel_int_value(tirel_eval(A1));
  s_even();
  root = tirel_pop_a();
  tirel_set_word(root, 0, BOOL + 2);
  tirel_set_word(root, 1, (uint32_t)B0);
  A0 = root;
}

static void l_even(void) {
  B0 = tirel_int_value(tirel_eval(A0));
  s_even();
  A0 = tirel_make_bool(B0);
}

/* --- sum ------------------------------------------------------------------ */

/* A0 = the list, evaluated; the total in B0. */
static void s_sum(void) {
  int32_t total = 0;
  uint32_t list = A0;
  while (is_cons(list)) {
    tirel_push_a(tirel_word(list, 2));
    total += tirel_int_value(tirel_eval(tirel_word(list, 1)));
    list = tirel_eval_slot(0);
    tirel_pop_a();
  }
  B0 = total;
}

/* A1 = the list, A0 = the root. */
static void ea_sum(void) {
  uint32_t root;
  tirel_push_a(A0);
  A0 = tirel_eval(A1);
  s_sum();
  root = tirel_pop_a();
  tirel_set_word(root, 0, INT + 2);
  tirel_set_word(root, 1, (uint32_t)B0);
  A0 = root;
}

/* A1 = sum, holding nothing; A0 = the list. */
static void l_sum(void) {
  A0 = tirel_eval(A0);
  s_sum();
  A0 = tirel_make_int(B0);
}

/* --- the program ---------------------------------------------------------- */

static void define_functions(void) {
  tirel_define_function("from_to", 2, ea_from_to, l_from_to, &d_from_to, &n_from_to);
  tirel_define_function("map", 2, ea_map, l_map, &d_map, &n_map);
  tirel_define_function("filter", 2, ea_filter, l_filter, &d_filter, &n_filter);
  tirel_define_function("square", 1, ea_square, l_square, &d_square, &n_square);
  tirel_define_function("even", 1, ea_even, l_even, &d_even, &n_even);
  tirel_define_function("sum", 1, ea_sum, l_sum, &d_sum, &n_sum);
}

static void start_rule(void) {
  int32_t n = 100000;
  uint32_t node;
  if (global_argc > 1 && strcmp(global_argv[1], "fail") == 0) stack_overflow();
  if (global_argc > 1) n = atoi(global_argv[1]);
  node = tirel_make_int(1);
  tirel_push_a(node);
  node = tirel_make_int(n);
  tirel_push_a(node);
  node = tirel_make_closure(n_from_to, TIREL_SLOTS(1, 0)); /* from_to 1 n */
  pop_a_slots(2);
  tirel_push_a(node);
  tirel_push_a(tirel_static_node(d_square));
  node = tirel_make_closure(n_map, TIREL_SLOTS(0, 1)); /* map square ... */
  pop_a_slots(2);
  tirel_push_a(node);
  tirel_push_a(tirel_static_node(d_even));
  node = tirel_make_closure(n_filter, TIREL_SLOTS(0, 1)); /* filter even ... */
  pop_a_slots(2);
  tirel_push_a(node);
  A0 = tirel_make_closure(n_sum, TIREL_SLOTS(0)); /* sum ... */
  tirel_pop_a();
  _driver();
}

int main(int argc, char **argv) {
  int status;
  define_functions();
  status = tirel_main(1 << 20, 0, 64 << 10, start_rule, argc, argv);
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
