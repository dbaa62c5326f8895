// Run-time internals shared by the files of the core: the collector mode,
// the host stack marks, the CAF list head, and the clock.
#pragma once

#include <cstdint>

#include "runtime/code.h"
#include "runtime/image.h"
#include "tirel/compiled.hpp"
#include "tirel/machine.h"
#include "tirel/runtime.h"
#include "tirel/console.h"

namespace tirel {

// Collector mode: 0 copying; 1 the next request first tries the extra heap,
// then compacts; -1 the next request compacts; 2 copying, and the next
// request first tries the extra heap.
extern int8_t collector_mode;

// Host stack address of the start rule's frame (for the -st figures).
extern uintptr_t host_stack_at_start;

// The image word that heads the CAF list.
extern addr_t caf_list_head;

// Reads the millisecond clock; charges the time since the last reading.
uint32_t read_clock();
void charge_time(uint32_t &counter);
// A time in milliseconds as seconds with hundredths, truncated ("1.23").
const char *format_seconds(uint32_t ms, char text[16]);

// The halt signal: thrown by halt(), caught only by abc_main.
struct HaltSignal {};

// Messages through the console: standard output (handle 1), standard error.
void write_out(const char *text);
void write_err(const char *text);
void write_out_int(int32_t v);
void write_err_int(int32_t v);

}  // namespace tirel

namespace tirel {

// Registers a function that runs at the start of every run, before the start
// rule: per-run state of other subsystems starts afresh there.
struct RunStartHook {
  explicit RunStartHook(void (*hook)());
};

}  // namespace tirel
