/* Entries of the run-time core that compiled code calls, the code addresses
 * of code-addressable routines, and the library's descriptors.  Compiles as C
 * and as C++.
 *
 * Code addresses and descriptors live in the machine image; the variables
 * below hold their machine addresses. */
#ifndef TIREL_RUNTIME_H
#define TIREL_RUNTIME_H

#include <stdint.h>

#include "tirel/machine.h"

#ifdef __cplusplus
extern "C" {
#define TIREL_NORETURN [[noreturn]]
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define TIREL_NORETURN _Noreturn
#else
#define TIREL_NORETURN __attribute__((noreturn))
#endif

/* --- Descriptors (machine addresses) ----------------------------------- */
extern uint32_t _ARRAY__, _STRING__, REAL, INT, BOOL, CHAR;
extern uint32_t ARRAY, _Nil, _Cons, _Tuple, _ind, _Defer, _Select, _HnfReducer;
extern uint32_t tirel_FILE __asm__("FILE");
extern uint32_t tirel_EMPTY __asm__("EMPTY");
extern uint32_t e__system__dAP, e__system__dif;
extern uint32_t d__S_P1, d__S_P2, d__S_P3, d__S_P4, d__S_P5, d__S_P6;

/* Static node tables: 33 INT nodes (0 ... 32) and 256 CHAR nodes, 2 words
 * each; and the static strings "", "True", "False". */
extern uint32_t small_integers, static_characters;
extern uint32_t empty_string, true_string, false_string;

/* --- Code addresses ---------------------------------------------------- */
extern uint32_t _reserve, _cycle__in__spine, _indirection, _eaind;
extern uint32_t c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17, c18, c19, c20, c21,
    c22, c23, c24, c25, c26, c27, c28, c29, c30, c31, c32;
extern uint32_t _hnf, _select__code, _defer__code, _hnf__reducer, _channel__code;
extern uint32_t yet_args_needed_0, yet_args_needed_1, yet_args_needed_2, yet_args_needed_3,
    yet_args_needed_4, yet_args_needed;
extern uint32_t e__system__nAP, e__system__lAP, e__system__nif, e__system__lif;
extern uint32_t n__S_P1, n__S_P2, n__S_P3, n__S_P4, n__S_P5, n__S_P6;

/* --- Evaluation and update --------------------------------------------- */
void eval_fill(void);
void eval_upd_0(void), eval_upd_1(void), eval_upd_2(void), eval_upd_3(void), eval_upd_4(void),
    eval_upd_5(void), eval_upd_6(void), eval_upd_7(void), eval_upd_8(void), eval_upd_9(void),
    eval_upd_10(void), eval_upd_11(void), eval_upd_12(void), eval_upd_13(void), eval_upd_14(void),
    eval_upd_15(void), eval_upd_16(void), eval_upd_17(void), eval_upd_18(void), eval_upd_19(void),
    eval_upd_20(void), eval_upd_21(void), eval_upd_22(void), eval_upd_23(void), eval_upd_24(void),
    eval_upd_25(void), eval_upd_26(void), eval_upd_27(void), eval_upd_28(void), eval_upd_29(void),
    eval_upd_30(void), eval_upd_31(void), eval_upd_32(void);
void e__system__eaAP(void);
void e__system__eaif(void);
void e__system__sif(void);
void ea__S_P1(void), ea__S_P2(void), ea__S_P3(void), ea__S_P4(void), ea__S_P5(void), ea__S_P6(void);
void repl_args_b(void);
void push_arg_b(void);
void push_t_r_args(void);
void push_a_r_args(void);
void del_args(void);

/* --- Strings and arrays ------------------------------------------------ */
void catAC(void);
void sliceAC(void);
void updateAC(void);
void eqAC(void);
void cmpAC(void);
void string_to_string_node(void);
void create_array(void);
void create_arrayI(void);
void create_arrayB(void);
void create_arrayC(void);
void create_arrayR(void);
void create_r_array(void);
void eqD(void);

/* --- Allocation -------------------------------------------------------- */
void collect_0(void), collect_1(void), collect_2(void);
void collect_0l(uint32_t end_minus_32), collect_1l(uint32_t end_minus_32),
    collect_2l(uint32_t end_minus_32);

/* --- Numbers ------------------------------------------------------------ */
/* Text of a value as a string node in A0: BtoAC from the low byte of B0
 * (the static "True" or "False"), ItoAC from B0, RtoAC from F0 (the real
 * registers hold 0.0 afterwards). */
void BtoAC(void), ItoAC(void), RtoAC(void);
/* Real functions on F0, result in F0; entier_real also leaves the floor as
 * an integer in B0.  pow_real: F1 to the power F0.  r_to_i_real: F0 rounded
 * to the nearest integer (ties to even) in B0. */
void tan_real(void), asin_real(void), acos_real(void), atan_real(void), ln_real(void),
    log10_real(void), exp_real(void), entier_real(void), pow_real(void), r_to_i_real(void);

/* --- Errors, halting and printing -------------------------------------- */
TIREL_NORETURN void halt(void);
void print(void);
void print_sc(void);
TIREL_NORETURN void dump(void);
TIREL_NORETURN void stack_overflow(void);
TIREL_NORETURN void out_of_memory_4(void);
TIREL_NORETURN void IO_error(const char *message);
TIREL_NORETURN void _match__error(void);
TIREL_NORETURN void selector__m__error(void);
TIREL_NORETURN void _type__error(void);
TIREL_NORETURN void index__error(void);
void print_int(void);
void print_char(void);
void print__string__(void);
void printD(void);
void print_symbol(void);
void print_symbol_sc(void);
void _print__graph(void);
void _eval__to__nf(void);
void _driver(void);

#ifdef __cplusplus
}
#endif

#endif
