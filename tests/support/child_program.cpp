// The program that the tests of the process services start.  Its arguments
// are commands, done in order:
//   out N | err N        N bytes a, b, …, z, a, … to standard output | error
//   text WORD            WORD to standard output
//   sleep MS             waits MS milliseconds
//   fds                  the numbers of its open handles above 2, each
//                        followed by a space, to standard output
//   args A …             each remaining argument as <A> to standard output
//   file PATH A …        the remaining arguments joined by | into the file
//                        PATH (written beside it, then renamed into place)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void write_all(int handle, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(handle, bytes.data() + done, bytes.size() - done);
    if (n < 0) std::exit(2);
    done += size_t(n);
  }
}

std::string letters(long n) {
  std::string s(size_t(n), '\0');
  for (long i = 0; i < n; ++i) s[size_t(i)] = char('a' + i % 26);
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    std::string command = argv[i];
    const char *operand = i + 1 < argc ? argv[i + 1] : "";
    if (command == "out" || command == "err") {
      write_all(command == "out" ? 1 : 2, letters(std::atol(operand)));
      ++i;
    } else if (command == "text") {
      write_all(1, operand);
      ++i;
    } else if (command == "sleep") {
      usleep(useconds_t(std::atol(operand)) * 1000);
      ++i;
    } else if (command == "fds") {
      std::string open;
      for (int fd = 3; fd < 1024; ++fd)
        if (fcntl(fd, F_GETFD) >= 0) open += std::to_string(fd) + " ";
      write_all(1, open);
    } else if (command == "args") {
      std::string all;
      for (++i; i < argc; ++i) all += "<" + std::string(argv[i]) + ">";
      write_all(1, all);
    } else if (command == "file") {
      std::string path = operand, joined;
      for (i += 2; i < argc; ++i) joined += (joined.empty() ? "" : "|") + std::string(argv[i]);
      std::string partial = path + ".partial";
      int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) return 2;
      write_all(fd, joined);
      close(fd);
      return rename(partial.c_str(), path.c_str()) == 0 ? 0 : 2;
    } else {
      std::fprintf(stderr, "child: unknown command %s\n", argv[i]);
      return 2;
    }
  }
  return 0;
}
