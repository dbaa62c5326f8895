// The fault handler of a run and the end of the process after a report.
#include "runtime/fault_reports.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "runtime/image.h"

namespace tirel {
namespace {

// The dispositions that the FaultReports constructor replaced: pass_on forwards foreign faults to
// them and the destructor puts them back.
struct sigaction previous_segv, previous_bus;
// The machine thread's host stack guard page (host addresses).
volatile uintptr_t host_guard_low, host_guard_bytes;
// Null while no alternate stack is installed; machine_thread_faults_end tests it before undoing
// anything.
void *alternate_stack;
stack_t previous_alternate_stack;
constexpr size_t kAlternateStackSize = 64 * 1024;

// write may accept only part of the text, so the loop continues with the rest; an error ends it
// silently, as there is nowhere left to report to.
void write_all(const char *text, size_t length) {
  while (length) {
    ssize_t n = write(2, text, length);
    if (n <= 0) return;
    text += n;
    length -= size_t(n);
  }
}

size_t text_length(const char *text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Hands a fault that is not the machine's to the handler installed before.
void pass_on(int signal, siginfo_t *info, void *context) {
  const struct sigaction &previous = signal == SIGBUS ? previous_bus : previous_segv;
  // SA_SIGINFO decides which of the two handler fields is in use, and with it the arguments the
  // handler expects.
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  // The default action: the faulting access runs again and ends the process.
  sigaction(signal, &previous, nullptr);
}

void on_fault(int signal, siginfo_t *info, void *context) {
  uintptr_t a = reinterpret_cast<uintptr_t>(info->si_addr);
  uintptr_t base = reinterpret_cast<uintptr_t>(image_base);
  FaultText text;
  // The subtraction is unsigned: an address just below base wraps to a huge value, so one
  // comparison checks both ends of the image.
  if (image_base && a - base < kImageSize) {
    addr_t m = addr_t(a - base);
    switch (image_range_kind(m)) {
      case RangeKind::kOldHeap:
        text.add("access to the old heap at machine address ")
            .hex(m)
            .add(" after a collection: a node pointer was kept across an allocation");
        break;
      case RangeKind::kAStackGuard:
        text.add("access to the guard page of the A stack at machine address ").hex(m).add(": the A stack overflowed");
        break;
      case RangeKind::kBcStackGuard:
        text.add("access to the guard page of the BC stack at machine address ").hex(m).add(": the BC stack overflowed");
        break;
      default:
        text.add("access to the inaccessible machine address ").hex(m).add(": a node pointer that points at no node");
        break;
    }
  } else if (a - host_guard_low < host_guard_bytes) {
    // A host_guard_bytes of 0 makes the range test fail for every address. Host addresses need 16
    // digits, machine addresses only the default 8.
    text.add("access to the guard page of the host stack at host address ")
        .hex(a, 16)
        .add(": the host stack overflowed");
  } else {
    pass_on(signal, info, context);
    return;
  }
  end_with_fault(text.c_str());
}

}  // namespace

// Text that does not fit is cut off: at most 511 characters are kept, leaving the last byte for
// the terminating NUL.
FaultText &FaultText::add(const char *text) {
  while (*text && length_ + 1 < sizeof text_) text_[length_++] = *text++;
  text_[length_] = 0;
  return *this;
}

// Pads with zeros and drops higher digits: hex(0x2a, 4) adds "0x002a". The buffer limits digits to
// 16.
FaultText &FaultText::hex(uint64_t value, int digits) {
  char d[17];
  for (int i = digits - 1; i >= 0; --i, value >>= 4) d[i] = "0123456789abcdef"[value & 15];
  d[digits] = 0;
  return add("0x").add(d);
}

// The digits come out lowest first, 907 as 7, 0, 9, and are then reversed. The do loop gives 0 its
// one digit; the largest value has 20, plus the NUL.
FaultText &FaultText::number(uint64_t value) {
  char d[21];
  int n = 0;
  do {
    d[n++] = char('0' + value % 10);
    value /= 10;
  } while (value);
  char out[21];
  for (int i = 0; i < n; ++i) out[i] = d[n - 1 - i];
  out[n] = 0;
  return add(out);
}

void end_with_fault(const char *message) {
  // The message goes out before the backtrace is attempted, so it is not lost if unwinding fails.
  write_all(message, text_length(message));
  write_all("\n", 1);
  void *frames[64];
  int count = backtrace(frames, 64);
  if (count > 0) {
    const char header[] = "Host backtrace:\n";
    write_all(header, sizeof header - 1);
    backtrace_symbols_fd(frames, count, 2);
  }
  // With the default action restored, abort ends the process without running a SIGABRT handler
  // installed by the host program.
  signal(SIGABRT, SIG_DFL);
  abort();
}

FaultReports::FaultReports() {
  // backtrace loads its unwinder when first called: not in a signal handler.
  void *frame;
  backtrace(&frame, 1);
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  // SA_ONSTACK runs the handler on the alternate stack; after a host stack overflow there is no
  // room for its frame on the normal one.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &previous_segv);
  sigaction(SIGBUS, &action, &previous_bus);
}

FaultReports::~FaultReports() {
  sigaction(SIGSEGV, &previous_segv, nullptr);
  sigaction(SIGBUS, &previous_bus, nullptr);
}

void machine_thread_faults_begin(const void *host_guard, size_t guard_bytes) {
  host_guard_low = reinterpret_cast<uintptr_t>(host_guard);
  host_guard_bytes = guard_bytes;
  alternate_stack = std::malloc(kAlternateStackSize);
  if (!alternate_stack) return;
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = kAlternateStackSize;
  // sigaltstack applies to the calling thread only, so begin and end must both run on the machine
  // thread.
  sigaltstack(&stack, &previous_alternate_stack);
}

void machine_thread_faults_end() {
  if (!alternate_stack) return;
  if (previous_alternate_stack.ss_flags & SS_DISABLE) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  } else {
    sigaltstack(&previous_alternate_stack, nullptr);
  }
  // Freed only after sigaltstack has switched away from it, since a signal could otherwise be
  // delivered onto released memory.
  std::free(alternate_stack);
  alternate_stack = nullptr;
  host_guard_bytes = 0;
}

}  // namespace tirel
