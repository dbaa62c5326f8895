/* The machine state of the graph-reduction machine: registers, heap and
 * stack variables, settings and time counters.  Machine addresses are
 * uint32_t offsets into the machine image whose host address is image_base.
 * Compiles as C and as C++. */
#ifndef TIREL_MACHINE_H
#define TIREL_MACHINE_H

#include <stdint.h>

#include "tirel/image_address.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Host address of machine address 0: TIREL_IMAGE_ADDRESS, where the library
 * reserves the image when it is loaded. */
extern unsigned char *const image_base;
/* The host address of machine address a, with the image's address known to
 * the compiler. */
static inline unsigned char *tirel_host(uint32_t a) { return (unsigned char *)(uintptr_t)TIREL_IMAGE_ADDRESS + a; }

/* Working registers.  One rule for all three pairs: a single value is in
 * register 0; with two, the first is in register 1. */
extern uint32_t A0, A1;
extern int32_t B0, B1;
extern double F0, F1;

/* A stack pointer (next free slot, grows upwards from stack_p), heap pointer
 * (next free byte) and BC stack pointer (grows downwards). */
extern uint32_t asp, hp, bsp;

/* Heap limit: the end of the current allocation area minus 32 bytes. */
extern uint32_t end_heap;

/* Heap block and collector variables. */
extern uint32_t heap_p, heap_p1, heap_p2, heap_p3;
extern uint32_t heap_vector, heap_size_33, heap_size_129, heap_size_32_33;
extern uint32_t heap_copied_vector, heap_copied_vector_size;
extern uint32_t heap_end_after_gc, semi_space_size, end_heap_p3;
extern uint32_t neg_heap_p3, neg_heap_vector_plus_4;
extern uint32_t vector_p, vector_counter, end_vector;
extern uint32_t extra_heap, extra_heap_size, alloc_size;
extern uint32_t heap_mbp, stack_mbp, stack_p, stack_top, halt_sp;

/* Settings of the current run.  The sizes are in bytes, at most 2^31 (a
 * heap size of 2^31 - 7 ... 2^31 - 1 is rounded up to 2^31), so they and
 * every figure derived from them are unsigned. */
extern uint32_t heap_size, stack_size;
extern int32_t flags;
extern int32_t basic_only;

/* Time counters in milliseconds, and the last clock reading. */
extern uint32_t execute_time, garbage_collect_time, IO_time, last_time;

/* The command line the program sees: its name and the arguments that were
 * not run-time options. */
extern int32_t global_argc;
extern char **global_argv;

/* The last CAF root block appended (machine address). */
extern uint32_t caf_listp;

/* Counts the runs of this process (1 during the first): a CAF block that
 * was registered in an earlier run is registered again. */
extern uint32_t tirel_run_serial;

/* Flag bits of tirel_main. */
enum {
  TIREL_FLAG_BASIC_ONLY = 1,
  TIREL_FLAG_SHOW_GC = 2,
  TIREL_FLAG_SHOW_STACK = 4,
  TIREL_FLAG_SHOW_TIME = 8,
  TIREL_FLAG_NO_RESULT = 16
};

/* Start-up entry: parses the run-time options, runs the start rule and
 * returns 0 (or -1 for a wrong option). */
int tirel_main(int heap_size, int flags, int stack_size, void (*start_rule)(void), int argc, char **argv);
/* 1 when the last run of tirel_main ended through halt, after a run-time
 * error ("Heap full.", "Stack overflow.", a match error, abort, ...), or could
 * not allocate its heap and stacks; 0 after a normal run.  tirel_main still
 * returns 0 in those cases, so a program's main ends with
 *   int status = tirel_main(...);
 *   return status != 0 || tirel_run_failed() ? 1 : 0; */
int tirel_run_failed(void);
void abc_main(void (*start_rule)(void));

void add_execute_time(void);
void add_IO_time(void);

/* Memory outside the heap: a block of the image (machine address), or 0. */
uint32_t allocate_memory(uint32_t size);
void free_memory(uint32_t block);

/* Calls the routine at a code address. */
void call_code(uint32_t code_address);

#ifdef __cplusplus
}
#endif

#endif
