// Runs a command several times and prints the medians of its wall-clock
// time, its processor time (user + system) and its peak resident memory:
//
//   bench_measure RUNS OUTPUT_FILE COMMAND [ARGUMENTS...]
//
// The command's standard output of the first run goes to OUTPUT_FILE, of
// the others to /dev/null; its standard error is passed through.  Prints one
// line "WALL_SECONDS CPU_SECONDS PEAK_KB" and exits non-zero when a run
// failed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Sample {
  double wall;
  double cpu;
  long peak_kb;
};

double seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One run of argv with standard output to `output`; false when it failed.
bool run_once(char **argv, const char *output, Sample &sample) {
  double start = now();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0) _exit(127);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  sample.wall = now() - start;
  sample.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  sample.peak_kb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS OUTPUT_FILE COMMAND [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  int runs = std::atoi(argv[1]);
  if (runs < 1) runs = 1;
  std::vector<double> wall, cpu;
  std::vector<long> peak;
  for (int i = 0; i < runs; ++i) {
    Sample s;
    if (!run_once(argv + 3, i == 0 ? argv[2] : "/dev/null", s)) {
      std::fprintf(stderr, "%s: run %d of %s failed\n", argv[0], i + 1, argv[3]);
      return 1;
    }
    wall.push_back(s.wall);
    cpu.push_back(s.cpu);
    peak.push_back(s.peak_kb);
  }
  std::printf("%.3f %.3f %ld\n", median(wall), median(cpu), median(peak));
}
