// The machine state: registers, heap and stack variables, settings and
// counters.  Each run of tirel_main sets them afresh.
#include "runtime/state.h"

extern "C" {
uint32_t A0, A1;
int32_t B0, B1;
double F0, F1;
uint32_t asp, hp, bsp;
uint32_t end_heap;

uint32_t heap_p, heap_p1, heap_p2, heap_p3;
uint32_t heap_vector, heap_size_33, heap_size_129, heap_size_32_33;
uint32_t heap_copied_vector, heap_copied_vector_size;
uint32_t heap_end_after_gc, semi_space_size, end_heap_p3;
uint32_t neg_heap_p3, neg_heap_vector_plus_4;
uint32_t vector_p, vector_counter, end_vector;
uint32_t extra_heap, extra_heap_size, alloc_size;
uint32_t heap_mbp, stack_mbp, stack_p, stack_top, halt_sp;

uint32_t heap_size, stack_size;
int32_t flags;
int32_t basic_only;

uint32_t execute_time, garbage_collect_time, IO_time, last_time;

int32_t global_argc;
char **global_argv;

uint32_t caf_listp;
uint32_t tirel_run_serial;

uint32_t tirel_a_stack_limit;
uint32_t tirel_bc_stack_floor;
uintptr_t tirel_host_stack_limit;
}

namespace tirel {

uintptr_t host_stack_at_start;
int8_t collector_mode;
addr_t caf_list_head;

}  // namespace tirel
