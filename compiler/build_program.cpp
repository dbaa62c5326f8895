/*
 * Finds the headers and the library that generated C++ needs and runs the C++ compiler on it as a
 * child process. find_toolchain prefers an installed prefix around the running executable and
 * otherwise takes the paths fixed when tirelc was built. The program and object builds differ only
 * in the arguments they append; both end in run_cxx, which waits for the child and turns its
 * status into 0 or 1.
 */
#include "compiler/build_program.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace tirelc {

namespace {

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string executable_dir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink does not terminate the buffer, so the returned length bounds the path.
  std::string path(buf, size_t(n));
  return path.substr(0, path.find_last_of('/'));
}

}  // namespace

Toolchain find_toolchain() {
  Toolchain t;
  // installed: <prefix>/bin/tirelc beside <prefix>/include and <prefix>/lib
  std::string prefix = executable_dir() + "/..";
  if (exists(prefix + "/include/tirel/program.hpp") && exists(prefix + "/lib/libtirel.so")) {
    t.include_dirs = {prefix + "/include"};
    t.library_dir = prefix + "/lib";
    t.interface_dir = prefix + "/share/tirel";
    return t;
  }
  t.include_dirs = {TIRELC_SOURCE_INCLUDE_DIR, TIRELC_BINARY_INCLUDE_DIR};
  t.library_dir = TIRELC_LIBRARY_BINARY_DIR;
  t.interface_dir = TIRELC_LIBRARY_DIR;
  return t;
}

std::string object_flags() {
  // A variable that is set but empty counts as set: no flags are added then, not even the default
  // ones.
  const char *extra = std::getenv("TIRELC_CXXFLAGS");  // for instance the sanitizers of the library's build
  return extra ? extra : TIRELC_DEFAULT_CXXFLAGS;
}

namespace {

// clang++ on cpp with the flags of generated code, then `rest`.
int run_cxx(const std::string &cpp, const std::string &optimisation, const Toolchain &tools,
            const std::vector<std::string> &rest, std::ostream &err) {
  // Position-dependent, as code for the machine is: its registers and
  // variables are then addressed directly, not through the offset table.
  std::vector<std::string> args = {TIRELC_CXX, "-std=c++20", "-fwrapv", "-fno-strict-aliasing", optimisation,
                                   "-w", "-fno-pie", "-no-pie"};
  for (const std::string &dir : tools.include_dirs) args.push_back("-I" + dir);
  std::string flags = object_flags();
  // Splits at spaces only, without quoting, so no single flag can contain a space; runs of spaces
  // give no empty arguments.
  for (size_t i = 0; i < flags.size();) {
    size_t j = flags.find(' ', i);
    if (j == std::string::npos) j = flags.size();
    if (j > i) args.push_back(flags.substr(i, j - i));
    i = j + 1;
  }
  args.push_back(cpp);
  args.insert(args.end(), rest.begin(), rest.end());
  std::vector<char *> argv;
  // These pointers lead into the strings of args, which must not change until the child has called
  // execvp.
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    err << "tirelc: cannot start " << args[0] << "\n";
    return 1;
  }
  if (pid == 0) {
    execvp(argv[0], argv.data());
    // Not exit, which would run the parent's exit handlers and flush its copied buffers in the
    // child. The status 127 makes the check below fail.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    err << "tirelc: " << args[0] << " failed on " << cpp << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int compile_program(const std::string &cpp, const std::vector<std::string> &objects, const std::string &output,
                    const std::string &optimisation, const Toolchain &tools, std::ostream &err) {
  std::vector<std::string> rest = objects;
  rest.insert(rest.end(), {"-o", output, "-L" + tools.library_dir, "-ltirel", "-Wl,-rpath," + tools.library_dir});
  return run_cxx(cpp, optimisation, tools, rest, err);
}

int compile_object(const std::string &cpp, const std::string &object, const std::string &optimisation,
                   const Toolchain &tools, std::ostream &err) {
  return run_cxx(cpp, optimisation, tools, {"-c", "-o", object}, err);
}

}  // namespace tirelc
