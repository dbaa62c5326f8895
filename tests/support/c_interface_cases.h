/* Cases of the C interface, written in C (unit/c_interface_cases.c) and run
 * by the unit tests as start rules.  A case records every failed check;
 * c_case_report gives them, one a line, with their source lines. */
#ifndef TIREL_TEST_C_INTERFACE_CASES_H
#define TIREL_TEST_C_INTERFACE_CASES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Lays out the cases' descriptors and functions (once per process). */
void c_cases_define(void);

void c_case_basic_builders(void);
void c_case_constructors_and_records(void);
void c_case_closures_and_node_entry(void);
void c_case_application(void);
void c_case_lazy_list(void);
void c_case_stacks(void);
void c_case_static_data(void);
/* A run-time error raised below C frames: ends the run. */
void c_case_error_through_c_frames(void);
/* Give the process a wrong definition or builder call: each stops it. */
void c_case_function_of_arity_33(void);
void c_case_function_without_lazy_entry(void);
void c_case_constructor_of_33_arguments(void);

int c_case_failures(void);
const char *c_case_report(void);

#ifdef __cplusplus
}
#endif

#endif
