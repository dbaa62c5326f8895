// The run-time options and the rewriting of the command line: tirel_main
// with a fuzzed argument vector and fuzzed default sizes and flags, checked
// against a model of the option rules (the sizes, the flags, the arguments
// left to the program, the messages of wrong options).
//
// Input: the default heap size and A stack size (4 bytes each, as signed
// values), the default flags (1 byte), then the arguments separated by NUL
// bytes.
#include <optional>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tirel/compiled.hpp"

using namespace tirel;
using namespace tirel::fuzz;

namespace {

constexpr size_t kMostArguments = 24;
constexpr uint64_t kLargestSize = 0x7fffffff;

struct Outcome {
  int status = 0;
  std::string message;  // written to standard output by an error
  uint32_t heap = 0, stack = 0;
  int32_t flags = 0;
  std::vector<std::string> program_args;  // after the program name
};

// A size: digits, then k/K or m/M; nullopt with a message when malformed;
// a value beyond 2^31 - 1 gives kLargestSize + 1.
std::optional<uint64_t> model_size(const std::string &text, std::string &message) {
  if (text.empty() || text[0] < '0' || text[0] > '9') {
    message = "Digit expected in argument\r\n";
    return std::nullopt;
  }
  size_t i = 0;
  uint64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(v * 10 + uint64_t(text[i] - '0'), kLargestSize + 1);
  if (i < text.size() && (text[i] == 'k' || text[i] == 'K')) {
    v *= 1024, ++i;
  } else if (i < text.size() && (text[i] == 'm' || text[i] == 'M')) {
    v *= 1048576, ++i;
  }
  if (i != text.size()) {
    message = "Error in argument\r\n";
    return std::nullopt;
  }
  return v;
}

Outcome model(int32_t heap, int32_t stack, int32_t flags, const std::vector<std::string> &args) {
  Outcome o;
  o.status = -1;
  if (heap < 0) return o.message = "Heap size out of range\r\n", o;
  if (stack < 0) return o.message = "Stack size out of range\r\n", o;
  o.heap = uint32_t(heap), o.stack = uint32_t(stack), o.flags = flags;
  struct Flag {
    const char *name;
    int32_t bit;
    bool set;
  };
  static const Flag kFlags[] = {
      {"-b", TIREL_FLAG_BASIC_ONLY, true}, {"-sc", TIREL_FLAG_BASIC_ONLY, false},
      {"-t", TIREL_FLAG_SHOW_TIME, true},  {"-nt", TIREL_FLAG_SHOW_TIME, false},
      {"-gc", TIREL_FLAG_SHOW_GC, true},   {"-ngc", TIREL_FLAG_SHOW_GC, false},
      {"-st", TIREL_FLAG_SHOW_STACK, true}, {"-nst", TIREL_FLAG_SHOW_STACK, false},
      {"-nr", TIREL_FLAG_NO_RESULT, true},
  };
  size_t i = 0;
  for (; i < args.size() && !args[i].empty() && args[i][0] == '-';) {
    const std::string &a = args[i];
    if (a == "-h" || a == "-s") {
      bool is_heap = a == "-h";
      if (i + 1 == args.size()) return o.message = is_heap ? "Heapsize missing\r\n" : "Stacksize missing\r\n", o;
      std::optional<uint64_t> size = model_size(args[i + 1], o.message);
      if (!size || *size > kLargestSize) return o;
      (is_heap ? o.heap : o.stack) = uint32_t(*size);
      i += 2;
      continue;
    }
    const Flag *found = nullptr;
    for (const Flag &f : kFlags)
      if (a == f.name) found = &f;
    if (!found) break;
    o.flags = found->set ? (o.flags | found->bit) : (o.flags & ~found->bit);
    ++i;
  }
  o.status = 0;
  o.program_args.assign(args.begin() + ptrdiff_t(i), args.end());
  return o;
}

// What the start rule saw.
struct Seen {
  bool ran = false;
  uint32_t heap = 0, stack = 0;
  int32_t flags = 0;
  std::vector<std::string> argv;
};
Seen seen;

void start_rule() {
  seen.ran = true;
  seen.heap = heap_size;
  seen.stack = stack_size;
  seen.flags = flags;
  seen.argv.assign(global_argv, global_argv + global_argc);
  // A small result for the driver to print under the flags: [1000, 2000].
  push_a(make_cons(make_int(2000), nil_node()));
  A0 = make_int(1000);
  A0 = make_cons(A0, ASlot{0});
  pop_a();
  _driver();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Bytes bytes(data, size);
  RunSetup setup;
  setup.heap_size = int32_t(bytes.word());
  setup.stack_size = int32_t(bytes.word());
  setup.flags = bytes.byte() & 31;
  std::string rest = bytes.rest();
  for (size_t start = 0; start <= rest.size() && setup.args.size() < kMostArguments;) {
    size_t end = rest.find('\0', start);
    if (end == std::string::npos) end = rest.size();
    if (start < rest.size()) setup.args.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  Outcome expected = model(setup.heap_size, setup.stack_size, setup.flags, setup.args);
  seen = Seen{};
  RunResult run = run_machine(start_rule, setup);

  FUZZ_CHECK(run.status == expected.status, "status %d, expected %d", run.status, expected.status);
  if (run.status != 0) {
    FUZZ_CHECK(run.out == expected.message, "message \"%s\", expected \"%s\"", run.out.c_str(),
               expected.message.c_str());
    FUZZ_CHECK(!seen.ran, "the start rule ran after a wrong option");
    return 0;
  }
  if (!seen.ran) {
    // Only a heap and stacks that do not fit the image keep a run from starting.
    FUZZ_CHECK(run.err == "Not enough memory to allocate heap and stack\r\n", "run did not start: \"%s\"",
               run.err.c_str());
    return 0;
  }
  FUZZ_CHECK(seen.heap == ((uint64_t(expected.heap) + 7) & ~uint64_t(7)), "heap %u, expected %u", seen.heap,
             expected.heap);
  FUZZ_CHECK(seen.stack == expected.stack, "stack %u, expected %u", seen.stack, expected.stack);
  FUZZ_CHECK(seen.flags == expected.flags, "flags %d, expected %d", seen.flags, expected.flags);
  FUZZ_CHECK(seen.argv.size() == expected.program_args.size() + 1 && seen.argv[0] == "fuzz",
             "%zu arguments seen, expected %zu", seen.argv.size(), expected.program_args.size() + 1);
  for (size_t i = 0; i < expected.program_args.size(); ++i)
    FUZZ_CHECK(seen.argv[i + 1] == expected.program_args[i], "argument %zu", i + 1);
  if (!run.failed && !(expected.flags & TIREL_FLAG_NO_RESULT))
    FUZZ_CHECK(run.out.find("2000") != std::string::npos, "result not printed: \"%s\"", run.out.c_str());
  return 0;
}
