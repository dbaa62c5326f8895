// The compiler's front end: the stages of `tirelc --check` (reading and
// loading the modules, fixities, renaming, types, uniqueness and coverage)
// on a fuzzed source text.  Every text must end in diagnostics or none,
// never in a crash, a hang or a sanitizer report.
//
// Input: the source text of the main module.  Its file is named after the
// module its header names (the front end insists on that), so that mutated
// valid programs get past loading into the later stages.
#include <pthread.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/driver.h"
#include "fuzz/fuzz_support.h"

using namespace tirel::fuzz;

namespace {

// The name after a leading `module`, when it is a plausible module name.
std::string header_module_name(const std::string &source) {
  size_t at = source.find_first_not_of(" \t\r\n");
  if (at == std::string::npos || source.compare(at, 7, "module ") != 0) return "Main";
  at = source.find_first_not_of(' ', at + 7);
  if (at == std::string::npos) return "Main";
  size_t end = at;
  while (end < source.size() && end - at < 40 && (std::isalnum(uint8_t(source[end])) || source[end] == '_')) ++end;
  if (end == at || !std::isupper(uint8_t(source[at]))) return "Main";
  return source.substr(at, end - at);
}

// A directory of this process's own for the source file; each file is
// removed after its run, the directory at exit.
const char *work_directory() {
  static char name[] = "/tmp/fuzz-tirelc-XXXXXX";
  static bool made = [] {
    if (!mkdtemp(name)) fail("mkdtemp failed");
    std::atexit([] { rmdir(name); });
    return true;
  }();
  (void)made;
  return name;
}

struct Job {
  std::vector<std::string> args;
  std::ostringstream out, err;
  int status = -1;
};

void *run_job(void *p) {
  Job *job = static_cast<Job *>(p);
  job->status = tirelc::run(job->args, job->out, job->err);
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string source(reinterpret_cast<const char *>(data), size);
  std::string path = std::string(work_directory()) + "/" + header_module_name(source) + ".tl";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << source;
    if (!file) fail("cannot write %s", path.c_str());
  }
  Job job;
  job.args = {"--check", path};
  // The stages recurse over the syntax tree: they run, as in tirelc itself,
  // on a thread with a large stack.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size_t(1) << 30);
  pthread_t thread;
  if (pthread_create(&thread, &attr, run_job, &job) != 0) fail("pthread_create failed");
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  unlink(path.c_str());
  FUZZ_CHECK(job.status == 0 || job.status == 1, "status %d", job.status);
  // A failure is always explained.
  FUZZ_CHECK(job.status == 0 || !job.err.str().empty(), "status 1 without a diagnostic");
  return 0;
}
