#include "support/test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tirel::test {
namespace {

std::function<void()> current_body;
std::vector<std::string> last_seen;
void body_start_rule() { current_body(); }

std::string read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Redirects a standard descriptor to a file for the lifetime of the object.
class Redirect {
 public:
  Redirect(int fd, const std::string &path, int mode) : fd_(fd) {
    std::fflush(nullptr);
    saved_ = dup(fd);
    int f = open(path.c_str(), mode, 0600);
    dup2(f, fd);
    close(f);
  }
  ~Redirect() {
    dup2(saved_, fd_);
    close(saved_);
  }

 private:
  int fd_, saved_;
};

// AddressSanitizer warns when an exception unwinds a very deep stack (a halt
// from deep recursion); that warning is not the program's output.
std::string without_asan_unwind_warning(std::string err) {
  const std::string marker = "WARNING: ASan is ignoring requested __asan_handle_no_return";
  size_t at = err.find(marker);
  if (at == std::string::npos) return err;
  size_t line_end = err.rfind('\n', at);
  size_t start = line_end == std::string::npos ? 0 : line_end + 1;
  size_t end = err.find("For details see", at);
  end = end == std::string::npos ? err.find('\n', at) : err.find('\n', end);
  return err.erase(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

}  // namespace

RunOutput run_main(void (*start_rule)(), const RunOptions &options) {
  char dir_template[] = "/tmp/tirel-test-XXXXXX";
  std::string dir = mkdtemp(dir_template);
  std::string out_path = dir + "/out", err_path = dir + "/err", in_path = dir + "/in";
  std::ofstream(in_path, std::ios::binary) << options.input;

  std::vector<std::string> storage = {"program"};
  storage.insert(storage.end(), options.args.begin(), options.args.end());
  std::vector<char *> argv;
  for (auto &s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  RunOutput result;
  bool failed_before = ::testing::Test::HasFailure();
  {
    Redirect in(0, in_path, O_RDONLY);
    Redirect out(1, out_path, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect err(2, err_path, O_WRONLY | O_CREAT | O_TRUNC);
    result.status = tirel_main(options.heap_size, options.flags, options.stack_size, start_rule,
                               int(storage.size()), argv.data());
  }
  last_seen.clear();
  if (result.status == 0)
    for (int i = 0; i < global_argc; ++i) last_seen.emplace_back(global_argv[i]);
  result.out = read_file(out_path);
  result.err = without_asan_unwind_warning(read_file(err_path));
  // Failures inside the run were reported while standard output was
  // captured: show them.
  if (!failed_before && ::testing::Test::HasFailure())
    std::fprintf(stderr, "--- output of the failing run ---\n%s\n--- standard error ---\n%s\n",
                 result.out.c_str(), result.err.c_str());
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  std::remove(in_path.c_str());
  rmdir(dir.c_str());
  return result;
}

RunOutput run_machine(const std::function<void()> &body, const RunOptions &options) {
  current_body = body;
  return run_main(body_start_rule, options);
}

// Live data that fills the partial pages at both ends of a semispace: a
// string, copied to the top of to-space, and a boxed array, copied to its
// bottom.  Every node of the body then lies on whole pages, which heap
// verification makes inaccessible after a collection, so that a stale
// address faults.
void push_ballast() {
  constexpr uint32_t kBytes = 8192;
  push_a(make_string(std::string(kBytes, 'b')));
  push_a(make_array(small_integers, kBytes / 4));
}

RunOutput run_checked(const std::function<void()> &body, const RunOptions &options) {
  RunOutput result = run_machine(
      [&] {
        push_ballast();
        body();
      },
      options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  if (::testing::Test::HasFailure()) std::printf("captured standard output:\n%s\n", result.out.c_str());
  return result;
}

std::vector<std::string> seen_arguments() { return last_seen; }

}  // namespace tirel::test
