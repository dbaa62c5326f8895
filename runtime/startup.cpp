// Start-up: tirel_main reads the run-time options and runs abc_main on the
// machine's own host thread; abc_main sizes and allocates heap and stacks,
// runs the start rule and reports at the end of the run.
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include <cstdlib>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define TIREL_ASAN 1
#endif
#endif

#include "platform/dos.h"
#include "runtime/collector.h"
#include "runtime/fault_reports.h"
#include "runtime/state.h"

using namespace tirel;
using namespace tirel::platform;

namespace tirel {
namespace {

// The machine's host stack: a large mapping, committed as it is touched,
// with an inaccessible guard page at its low end.  Evaluation stops with
// "Stack overflow.\n" once less than kHostStackReserve bytes remain.
constexpr size_t kHostStackSize = size_t(1) << 30;
constexpr size_t kHostStackReserve = size_t(16) << 20;
constexpr size_t kHostStackSmallPages = size_t(8) << 20;
// Heaps from this size on ask for huge pages; smaller ones keep small pages,
// so that a small heap's untouched part costs no memory.
constexpr uint32_t kHugePageHeap = 32u << 20;
constexpr uint32_t kBcStackSize = 16u << 20;
// Slack beyond stack_size, for the registers the collect_ entries push
// before they check the A stack.
constexpr uint32_t kAStackSlack = 64;

// Whether the last run ended through halt (a run-time error) or could not
// start.
bool last_run_failed;

std::vector<void (*)()> &run_start_hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

// --- Option parsing --------------------------------------------------------

// The largest heap or A stack size: a size is a positive 32-bit signed
// value.  The heap size is then rounded up to a multiple of 8, so it can
// reach 2^31, which the unsigned size variables hold.
constexpr uint32_t kMaxSize = 0x7fffffff;

enum class SizeParse { kDone, kMalformed, kOutOfRange };

// Parses a size: digits, then optionally k/K or m/M.  Prints the message of a
// malformed size.  A value above kMaxSize (negative as a 32-bit signed value,
// or beyond 32 bits) is out of range, without a message.
SizeParse parse_size(const char *s, uint32_t &out) {
  if (*s < '0' || *s > '9') {
    write_out("Digit expected in argument\n");
    return SizeParse::kMalformed;
  }
  uint64_t v = 0;
  while (*s >= '0' && *s <= '9') {
    v = v * 10 + uint64_t(*s++ - '0');
    if (v > kMaxSize) v = uint64_t(kMaxSize) + 1;  // saturates: stays out of range
  }
  if (*s == 'k' || *s == 'K') {
    v *= 1024;
    ++s;
  } else if (*s == 'm' || *s == 'M') {
    v *= 1048576;
    ++s;
  }
  if (*s != '\0') {
    write_out("Error in argument\n");
    return SizeParse::kMalformed;
  }
  if (v > kMaxSize) return SizeParse::kOutOfRange;
  out = uint32_t(v);
  return SizeParse::kDone;
}

struct FlagOption {
  const char *name;
  int32_t bit;
  bool set;
};
constexpr FlagOption kFlagOptions[] = {
    {"-b", TIREL_FLAG_BASIC_ONLY, true},   {"-sc", TIREL_FLAG_BASIC_ONLY, false},
    {"-t", TIREL_FLAG_SHOW_TIME, true},    {"-nt", TIREL_FLAG_SHOW_TIME, false},
    {"-gc", TIREL_FLAG_SHOW_GC, true},     {"-ngc", TIREL_FLAG_SHOW_GC, false},
    {"-st", TIREL_FLAG_SHOW_STACK, true},  {"-nst", TIREL_FLAG_SHOW_STACK, false},
    {"-nr", TIREL_FLAG_NO_RESULT, true},
};

bool same(const char *a, const char *b) { return __builtin_strcmp(a, b) == 0; }

// Returns the index of the first argument that is not a run-time option, or
// -1 after an error.
int parse_options(int argc, char **argv) {
  int i = 1;
  while (i < argc && argv[i][0] == '-') {
    const char *arg = argv[i];
    if (same(arg, "-h") || same(arg, "-s")) {
      bool heap = arg[1] == 'h';
      if (i + 1 >= argc) {
        write_out(heap ? "Heapsize missing\n" : "Stacksize missing\n");
        return -1;
      }
      uint32_t size;
      if (parse_size(argv[i + 1], size) != SizeParse::kDone) return -1;
      (heap ? heap_size : stack_size) = size;
      i += 2;
      continue;
    }
    const FlagOption *option = nullptr;
    for (const FlagOption &f : kFlagOptions)
      if (same(arg, f.name)) option = &f;
    if (!option) break;
    flags = option->set ? (flags | option->bit) : (flags & ~option->bit);
    ++i;
  }
  return i;
}

// --- Broken pipes ----------------------------------------------------------

// Write errors on the console are ignored, and so is a reader that went
// away: for the run SIGPIPE is ignored, so that such a write fails with
// EPIPE instead of ending the process.  The caller's disposition comes back
// when tirel_main returns.
class BrokenPipesIgnored {
 public:
  BrokenPipesIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    changed_ = sigaction(SIGPIPE, &ignore, &caller_) == 0;
  }
  ~BrokenPipesIgnored() {
    if (changed_) sigaction(SIGPIPE, &caller_, nullptr);
  }
  BrokenPipesIgnored(const BrokenPipesIgnored &) = delete;
  BrokenPipesIgnored &operator=(const BrokenPipesIgnored &) = delete;

 private:
  struct sigaction caller_ {};
  bool changed_ = false;
};

// --- Times -----------------------------------------------------------------

void report_times() {
  char text[16];
  write_err("Execution: ");
  write_err(format_seconds(execute_time, text));
  write_err("  Garbage collection: ");
  write_err(format_seconds(garbage_collect_time, text));
  write_err("  Total: ");
  write_err(format_seconds(execute_time + garbage_collect_time + IO_time, text));
  write_err("\n");
}

// --- The machine thread ----------------------------------------------------

struct MachineRun {
  void (*start_rule)();
  const void *host_guard;  // the inaccessible page at the low end of its stack
};

void *machine_thread(void *arg) {
  const MachineRun &run = *static_cast<MachineRun *>(arg);
  machine_thread_faults_begin(run.host_guard, kPageSize);
  abc_main(run.start_rule);
  machine_thread_faults_end();
  return nullptr;
}

// Runs abc_main on a thread of its own with a large host stack.
void run_machine(void (*start_rule)()) {
  void *stack = mmap(nullptr, kHostStackSize, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) {
    write_err("Not enough memory to allocate heap and stack\n");
    return;
  }
  mprotect(stack, kPageSize, PROT_NONE);
  // Huge pages mean fewer faults on deep recursion; the top of the stack,
  // which every run uses, keeps small pages so that a shallow run stays small.
  madvise(stack, kHostStackSize - kHostStackSmallPages, MADV_HUGEPAGE);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, kHostStackSize);
  MachineRun run{start_rule, stack};
  pthread_t thread;
  if (pthread_create(&thread, &attr, machine_thread, &run) == 0) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  munmap(stack, kHostStackSize);
}

// The lowest address of the current thread's stack.
uintptr_t current_stack_low() {
  pthread_attr_t attr;
  void *low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
  }
  return reinterpret_cast<uintptr_t>(low);
}

// A halt unwinds the host stack from as deep as evaluation had got.  The
// address sanitizer clears the redzones of the unwound frames only on
// stacks of up to 64 MB, and the machine's is larger: the unused part of
// the stack below the frame that caught the halt is cleared here, or a
// later call reaching that deep would meet stale redzones.
[[gnu::noinline]] void forget_unwound_frames() {
#ifdef TIREL_ASAN
  uintptr_t low = current_stack_low() + kPageSize;  // above the guard page
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (here > low) __asan_unpoison_memory_region(reinterpret_cast<void *>(low), here - low);
#endif
}

// --- Sizing and allocation -------------------------------------------------

// Steps 2 to 5 of the sizing; false when a block cannot be had.
bool allocate_heap_and_stacks() {
  uint32_t size = heap_size;  // at most kMaxSize, so the rounding cannot wrap
  heap_size_33 = size >= 3 ? (size - 3) / 33 : 0;
  heap_size_129 = size >= 3 ? (size - 3) / 129 : 0;
  heap_copied_vector_size = (heap_size_129 + 3) & ~3u;
  size = (size + 7) & ~7u;
  heap_size = size;
  heap_mbp = allocate_memory(size + 7);
  if (!heap_mbp) return false;
  if (size >= kHugePageHeap) image_advise_huge_pages(heap_mbp, size);
  heap_p = heap_p1 = (heap_mbp + 3) & ~3u;
  semi_space_size = 64 * heap_size_129;
  heap_copied_vector = heap_p1 + semi_space_size;
  heap_p2 = heap_copied_vector + heap_copied_vector_size;
  heap_end_after_gc = heap_copied_vector;
  end_heap = heap_end_after_gc - 32;
  hp = heap_p1;

  stack_mbp = allocate_memory(stack_size + 3 + kAStackSlack);
  if (!stack_mbp) {
    free_memory(heap_mbp);
    return false;
  }
  stack_p = (stack_mbp + 3) & ~3u;
  asp = stack_p;
  tirel_a_stack_limit = stack_p + stack_size;
  return true;
}

// Names the stacks' guard pages for fault reports: the page behind the A
// stack's block (it grows upwards) and the first page of the BC stack's
// block (it grows downwards).
void name_stack_guards(addr_t bc_block) {
  image_name_range(RangeKind::kAStackGuard, stack_mbp + block_size(stack_mbp), kPageSize);
  image_name_range(RangeKind::kBcStackGuard, bc_block, kPageSize);
}

void fill_static_nodes() {
  for (uint32_t i = 0; i <= 32; ++i) {
    word(small_integers, 2 * i) = INT + 2;
    word(small_integers, 2 * i + 1) = i;
  }
  for (uint32_t c = 0; c < 256; ++c) {
    word(static_characters, 2 * c) = CHAR + 2;
    word(static_characters, 2 * c + 1) = c;
  }
}

}  // namespace

const char *format_seconds(uint32_t ms, char text[16]) {
  char digits[12];
  int n = 0;
  uint32_t seconds = ms / 1000;
  do {
    digits[n++] = char('0' + seconds % 10);
    seconds /= 10;
  } while (seconds);
  char *p = text;
  while (n) *p++ = digits[--n];
  *p++ = '.';
  *p++ = char('0' + (ms % 1000) / 100);
  *p++ = char('0' + (ms % 100) / 10);
  *p = 0;
  return text;
}

RunStartHook::RunStartHook(void (*hook)()) { run_start_hooks().push_back(hook); }

uint32_t read_clock() {
  ULONG ms = 0;
  DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
  return ms;
}

void charge_time(uint32_t &counter) {
  uint32_t now = read_clock();
  counter += now - last_time;
  last_time = now;
}

}  // namespace tirel

extern "C" {

uint32_t allocate_memory(uint32_t size) {
  uint32_t block = 0;
  if (DosAllocMem(&block, size, PAG_READ | PAG_WRITE | PAG_EXECUTE | PAG_COMMIT | OBJ_TILE) != NO_ERROR)
    return 0;
  return block;
}

void free_memory(uint32_t block) { DosFreeMem(block); }

void add_execute_time() { charge_time(execute_time); }
void add_IO_time() { charge_time(IO_time); }

int tirel_main(int heap, int flag_bits, int stack, void (*start_rule)(void), int argc, char **argv) {
  last_run_failed = false;
  BrokenPipesIgnored broken_pipes_ignored;
  FaultReports faults_reported;
  // A program's own default sizes obey the rule of the options; they have
  // no option message of their own, so they get one here.
  if (heap < 0) {
    write_out("Heap size out of range\n");
    return -1;
  }
  if (stack < 0) {
    write_out("Stack size out of range\n");
    return -1;
  }
  heap_size = uint32_t(heap);
  flags = flag_bits;
  stack_size = uint32_t(stack);
  int first = parse_options(argc, argv);
  if (first < 0) return -1;
  argv[first - 1] = argv[0];
  global_argv = &argv[first - 1];
  global_argc = argc - (first - 1);
  run_machine(start_rule);
  return 0;
}

int tirel_run_failed() { return last_run_failed ? 1 : 0; }

void abc_main(void (*start_rule)(void)) {
  last_run_failed = true;  // until the start rule has run
  basic_only = flags & TIREL_FLAG_BASIC_ONLY;
  // The BC stack grows down towards an inaccessible page of its own block.
  addr_t bc_block = block_alloc(kPageSize + kBcStackSize);
  if (!bc_block || !allocate_heap_and_stacks()) {
    if (bc_block) block_free(bc_block);
    write_err("Not enough memory to allocate heap and stack\n");
    return;
  }
  image_protect(bc_block, kPageSize, false);
  name_stack_guards(bc_block);
  tirel_bc_stack_floor = bc_block + kPageSize;
  bsp = tirel_bc_stack_floor + kBcStackSize;
  fill_static_nodes();
  word(caf_list_head) = 0;
  caf_listp = caf_list_head + 4;
  ++tirel_run_serial;
  collector_start_run();
  for (auto hook : run_start_hooks()) hook();
  last_time = read_clock();
  execute_time = garbage_collect_time = IO_time = 0;

  tirel_host_stack_limit = current_stack_low() + kHostStackReserve;
  host_stack_at_start = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  halt_sp = bsp;
  try {
    start_rule();
    last_run_failed = false;
  } catch (const HaltSignal &) {
    forget_unwound_frames();
  }
  charge_time(execute_time);
  if (flags & TIREL_FLAG_SHOW_TIME) report_times();
  collector_end_run();
  image_forget_range(RangeKind::kAStackGuard);
  image_forget_range(RangeKind::kBcStackGuard);
  free_memory(stack_mbp);
  free_memory(heap_mbp);
  block_free(bc_block);
}

}  // extern "C"
