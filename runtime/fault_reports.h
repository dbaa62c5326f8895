// Reports of the faults that a broken program causes inside the machine:
// an access to the old semispace after a collection (a node pointer kept
// across an allocation), to the guard page of one of the stacks, or to any
// other inaccessible machine address.  Each report names what was touched,
// shows the host backtrace and ends the process with a failure status.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tirel {

// Installs the SIGSEGV / SIGBUS handler for the lifetime of the object (a
// run of tirel_main); faults outside the machine's ranges go to the handler
// that was there before.
class FaultReports {
 public:
  FaultReports();
  ~FaultReports();
  FaultReports(const FaultReports &) = delete;
  FaultReports &operator=(const FaultReports &) = delete;
};

// On the machine thread: gives the thread an alternate signal stack (so that
// an overflow of its own stack can be reported) and names the guard page of
// its host stack.  Undone by machine_thread_faults_end.
void machine_thread_faults_begin(const void *host_guard, size_t guard_bytes);
void machine_thread_faults_end();

// Writes `message` (and a newline) and the host backtrace to standard error
// and ends the process with a failure status (SIGABRT).  Safe in a signal
// handler.
[[noreturn]] void end_with_fault(const char *message);

// Appends text and hexadecimal numbers to a fixed buffer without allocating
// (usable in a signal handler).
class FaultText {
 public:
  FaultText &add(const char *text);
  FaultText &hex(uint64_t value, int digits = 8);
  FaultText &number(uint64_t value);
  const char *c_str() const { return text_; }

 private:
  char text_[512] = {};
  size_t length_ = 0;
};

}  // namespace tirel
