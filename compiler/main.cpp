// tirelc: the Tirel compiler.
#include <pthread.h>

#include <iostream>
#include <string>
#include <vector>

#include "compiler/driver.h"

namespace {

struct Job {
  std::vector<std::string> args;
  int status = 1;
};

void *run_job(void *p) {
  Job *job = static_cast<Job *>(p);
  job->status = tirelc::run(job->args, std::cout, std::cerr);
  return nullptr;
}

}  // namespace

// The stages recurse over the syntax tree, whose depth the input decides:
// they run on a thread with a large stack (committed only as it is used).
int main(int argc, char **argv) {
  Job job;
  job.args.assign(argv + 1, argv + argc);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size_t(1) << 30);
  pthread_t thread;
  if (pthread_create(&thread, &attr, run_job, &job) != 0) run_job(&job);
  else pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return job.status;
}
