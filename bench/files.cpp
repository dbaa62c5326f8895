// Reading and writing files: the library's file functions against C stdio,
// both timed in the same run, row by row:
//
//   bench_files [RUN-TIME OPTIONS] [MEGABYTES [ROUNDS [DIRECTORY]]]
//
// Every row moves the same logical content both ways: characters (one call
// per character), lines (one call per line of 64 characters), integers and
// reals (one call per number) and large strings (1 MB per call), each in
// text mode (files 1 and 0: "\n" is carriage return and line feed in the
// file) and in data mode (files 4 and 3).  The C versions use fputc/fgetc,
// fputs/fgets, fprintf/fscanf ("%d", "%.7g", the library's real format),
// fwrite/fread of the text or of 1 MB, and fwrite/fread of 4 and 8 bytes for
// numbers in data mode.
//
// Both versions move the same bytes: C stdio on Linux does not translate
// line ends, so in text mode the C versions do it themselves, as a C program
// reading and writing such files must: a "\n" goes out as carriage return
// and line feed (fputc of both, or fwrite of the run before it and of the
// pair), and a carriage return read is joined with a line feed after it
// (getc and ungetc; memchr and memmove over what fread gave; fgets's line
// end shortened).  Each version reads back the file it wrote itself; a read
// row checks that both versions read the same values, so that the two do
// the same work.
//
// Figures are the processor time of the machine's thread (user + system),
// medians over the rounds; the versions take turns within a round, the
// first of a row alternating between rounds.  A write row removes the file
// and lets the system write back what is pending before each version
// starts.  Lines cannot be read from a data file (file_read_line refuses
// it), so that row is only written.
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tirel/files.h"
#include "tirel/machine.h"

namespace {

size_t megabytes = 16;
int rounds = 5;
std::string directory;

double thread_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A {32-bit length, characters} record in host memory: a file name or a
// string body.
struct Record {
  std::vector<uint32_t> words;
  explicit Record(const std::string &text, size_t room = 0) : words(1 + (std::max(room, text.size()) + 3) / 4) {
    words[0] = uint32_t(text.size());
    std::memcpy(&words[1], text.data(), text.size());
  }
  uint32_t *get() { return words.data(); }
  char *characters() { return reinterpret_cast<char *>(&words[1]); }
};

// --- The content ---------------------------------------------------------------

constexpr size_t kLineLength = 64;  // with its "\n"
constexpr size_t kStringPiece = 1 << 20;

uint32_t random_state = 12345;
uint32_t next_random() {
  random_state = random_state * 1664525u + 1013904223u;
  return random_state >> 8;
}

// Lines of 63 printable characters and a "\n".
std::string make_text(size_t bytes) {
  std::string text(bytes / kLineLength * kLineLength, ' ');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = i % kLineLength == kLineLength - 1 ? '\n' : char(' ' + next_random() % 95);
  return text;
}

std::string text;            // characters and lines
std::string large_text;      // large strings
std::vector<int32_t> ints;
std::vector<double> reals;   // of at most 7 significant digits

void make_content() {
  text = make_text(megabytes << 20);
  large_text = make_text(megabytes << 22);
  ints.resize((megabytes << 20) / 8);
  for (auto &i : ints) i = int32_t(next_random() * 2654435761u);
  reals.resize((megabytes << 20) / 32);
  for (auto &x : reals) x = double(int32_t(next_random() % 20000000) - 10000000) / double(1 << (next_random() % 20));
  for (auto &x : reals) {
    char s[32];
    std::snprintf(s, sizeof s, "%.7g", x);
    x = std::strtod(s, nullptr);
  }
}

// The separator written after the i-th number: a line end after every tenth.
char separator(size_t i) { return i % 10 == 9 ? '\n' : ' '; }

uint64_t mix(uint64_t sum, uint64_t value) { return (sum ^ value) * 0x100000001b3ull; }

// A real read from text may differ from strtod's in its last bit (the
// library converts in extended precision): the check compares the nearest
// float.
uint64_t real_check(double x) {
  float f = float(x);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// --- Text mode in C ---------------------------------------------------------------
//
// What a C program does to read and write files whose line ends are carriage
// return and line feed.

void c_put_text_char(int ch, FILE *f) {
  if (ch == '\n') std::fputc('\r', f);
  std::fputc(ch, f);
}

int c_get_text_char(FILE *f) {
  int ch = std::getc(f);
  if (ch != '\r') return ch;
  int next = std::getc(f);
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, f);
  return '\r';
}

// The n characters at `text`, each "\n" as carriage return and line feed.
void c_write_text(const char *text, size_t n, FILE *f) {
  for (const char *end = text + n; text < end;) {
    const char *line_end = static_cast<const char *>(std::memchr(text, '\n', size_t(end - text)));
    if (!line_end) {
      std::fwrite(text, 1, size_t(end - text), f);
      return;
    }
    std::fwrite(text, 1, size_t(line_end - text), f);
    std::fwrite("\r\n", 1, 2, f);
    text = line_end + 1;
  }
}

// Fills `room` characters at `out` (fewer at the end of the file), joining
// carriage return and line feed into "\n"; the number stored.
size_t c_read_text(char *out, size_t room, FILE *f) {
  size_t stored = 0;
  while (stored < room) {
    size_t got = std::fread(out + stored, 1, room - stored, f);
    if (got == 0) break;
    char *p = out + stored, *end = p + got, *o = p;
    while (p < end) {
      char *cr = static_cast<char *>(std::memchr(p, '\r', size_t(end - p)));
      char *run_end = cr ? cr : end;
      std::memmove(o, p, size_t(run_end - p));
      o += run_end - p;
      p = run_end;
      if (!cr) break;
      // The byte after the carriage return decides; the last one read is
      // followed by the next byte of the file.
      int next = p + 1 < end ? uint8_t(p[1]) : std::getc(f);
      if (p + 1 == end && next != '\n' && next != EOF) std::ungetc(next, f);
      *o++ = next == '\n' ? '\n' : '\r';
      p += next == '\n' && p + 1 < end ? 2 : 1;
    }
    stored = size_t(o - out);
  }
  return stored;
}

// --- The two versions of each row ---------------------------------------------

struct Version {
  std::function<uint64_t(const std::string &path)> run;  // returns a check value
};

struct Row {
  std::string what;
  bool text_mode;
  bool reading;
  Version ours, c;
};

int32_t open_ours(const std::string &path, bool text_mode, bool reading) {
  Record name(path);
  int32_t mode = reading ? (text_mode ? TIREL_FILE_READ_TEXT : TIREL_FILE_READ_DATA)
                         : (text_mode ? TIREL_FILE_WRITE_TEXT : TIREL_FILE_WRITE_DATA);
  int32_t file = open_file(name.get(), mode);
  if (file < 0) {
    std::fprintf(stderr, "bench_files: cannot open %s\n", path.c_str());
    std::exit(1);
  }
  return file;
}

FILE *open_c(const std::string &path, bool text_mode, bool reading) {
  FILE *f = std::fopen(path.c_str(), reading ? (text_mode ? "r" : "rb") : (text_mode ? "w" : "wb"));
  if (!f) {
    std::fprintf(stderr, "bench_files: cannot open %s\n", path.c_str());
    std::exit(1);
  }
  return f;
}

void close_ours(int32_t file) {
  if (close_file(file) != 1) {
    std::fprintf(stderr, "bench_files: a write failed\n");
    std::exit(1);
  }
}

std::vector<Row> make_rows() {
  std::vector<Row> rows;
  for (bool text_mode : {true, false}) {
    // Characters.
    rows.push_back({"characters", text_mode, false,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, false);
                      for (char ch : text) file_write_char(uint8_t(ch), f);
                      close_ours(f);
                      return uint64_t(text.size());
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, false);
                      for (char ch : text) {
                        if (text_mode) {
                          c_put_text_char(ch, f);
                        } else {
                          std::fputc(ch, f);
                        }
                      }
                      std::fclose(f);
                      return uint64_t(text.size());
                    }}});
    rows.push_back({"characters", text_mode, true,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, true);
                      uint64_t sum = 0;
                      for (int32_t ch; (ch = file_read_char(f)) >= 0;) sum = mix(sum, uint64_t(ch));
                      close_file(f);
                      return sum;
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, true);
                      uint64_t sum = 0;
                      for (int ch; (ch = text_mode ? c_get_text_char(f) : std::fgetc(f)) != EOF;) sum = mix(sum, uint64_t(ch));
                      std::fclose(f);
                      return sum;
                    }}});
    // Lines.
    rows.push_back({"lines", text_mode, false,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, false);
                      Record line(std::string(kLineLength, ' '));
                      for (size_t at = 0; at < text.size(); at += kLineLength) {
                        std::memcpy(line.characters(), text.data() + at, kLineLength);
                        file_write_string(line.get(), f);
                      }
                      close_ours(f);
                      return uint64_t(text.size());
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, false);
                      char line[kLineLength + 1] = {};
                      for (size_t at = 0; at < text.size(); at += kLineLength) {
                        std::memcpy(line, text.data() + at, kLineLength);
                        if (text_mode) {
                          c_write_text(line, kLineLength, f);
                        } else {
                          std::fputs(line, f);
                        }
                      }
                      std::fclose(f);
                      return uint64_t(text.size());
                    }}});
    if (text_mode)
      rows.push_back({"lines", text_mode, true,
                      {[=](const std::string &p) {
                        int32_t f = open_ours(p, text_mode, true);
                        char line[256];
                        uint64_t sum = 0;
                        for (int32_t n; (n = file_read_line(f, sizeof line, line)) > 0;) sum = mix(sum, uint64_t(n) ^ uint8_t(line[n / 2]));
                        close_file(f);
                        return sum;
                      }},
                      {[=](const std::string &p) {
                        FILE *f = open_c(p, text_mode, true);
                        char line[256];
                        uint64_t sum = 0;
                        while (std::fgets(line, sizeof line, f)) {
                          size_t n = std::strlen(line);
                          if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
                            line[n - 2] = '\n';
                            --n;
                          }
                          sum = mix(sum, uint64_t(n) ^ uint8_t(line[n / 2]));
                        }
                        std::fclose(f);
                        return sum;
                      }}});
    // Integers.
    rows.push_back({"integers", text_mode, false,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, false);
                      for (size_t i = 0; i < ints.size(); ++i) {
                        file_write_int(ints[i], f);
                        if (text_mode) file_write_char(separator(i), f);
                      }
                      close_ours(f);
                      return uint64_t(ints.size());
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, false);
                      for (size_t i = 0; i < ints.size(); ++i) {
                        if (text_mode) {
                          std::fprintf(f, "%d", ints[i]);
                          c_put_text_char(separator(i), f);
                        } else {
                          std::fwrite(&ints[i], 4, 1, f);
                        }
                      }
                      std::fclose(f);
                      return uint64_t(ints.size());
                    }}});
    rows.push_back({"integers", text_mode, true,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, true);
                      uint64_t sum = 0;
                      for (size_t i = 0; i < ints.size(); ++i) {
                        int32_t v;
                        file_read_int(f, &v);
                        sum = mix(sum, uint32_t(v));
                      }
                      close_file(f);
                      return sum;
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, true);
                      uint64_t sum = 0;
                      for (size_t i = 0; i < ints.size(); ++i) {
                        int32_t v = 0;
                        if (text_mode ? std::fscanf(f, "%d", &v) != 1 : std::fread(&v, 4, 1, f) != 1) break;
                        sum = mix(sum, uint32_t(v));
                      }
                      std::fclose(f);
                      return sum;
                    }}});
    // Reals.
    rows.push_back({"reals", text_mode, false,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, false);
                      for (size_t i = 0; i < reals.size(); ++i) {
                        file_write_real(reals[i], f);
                        if (text_mode) file_write_char(separator(i), f);
                      }
                      close_ours(f);
                      return uint64_t(reals.size());
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, false);
                      for (size_t i = 0; i < reals.size(); ++i) {
                        if (text_mode) {
                          std::fprintf(f, "%.7g", reals[i]);
                          c_put_text_char(separator(i), f);
                        } else {
                          std::fwrite(&reals[i], 8, 1, f);
                        }
                      }
                      std::fclose(f);
                      return uint64_t(reals.size());
                    }}});
    rows.push_back({"reals", text_mode, true,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, true);
                      uint64_t sum = 0;
                      for (size_t i = 0; i < reals.size(); ++i) {
                        double x;
                        file_read_real(f, &x);
                        sum = mix(sum, real_check(x));
                      }
                      close_file(f);
                      return sum;
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, true);
                      uint64_t sum = 0;
                      for (size_t i = 0; i < reals.size(); ++i) {
                        double x = 0;
                        if (text_mode ? std::fscanf(f, "%lf", &x) != 1 : std::fread(&x, 8, 1, f) != 1) break;
                        sum = mix(sum, real_check(x));
                      }
                      std::fclose(f);
                      return sum;
                    }}});
    // Large strings.
    rows.push_back({"large strings", text_mode, false,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, false);
                      // Room for a piece, made as the C version makes its own.
                      Record piece("", kStringPiece);
                      piece.get()[0] = uint32_t(kStringPiece);
                      for (size_t at = 0; at < large_text.size(); at += kStringPiece) {
                        std::memcpy(piece.characters(), large_text.data() + at, kStringPiece);
                        file_write_string(piece.get(), f);
                      }
                      close_ours(f);
                      return uint64_t(large_text.size());
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, false);
                      std::vector<char> piece(kStringPiece);
                      for (size_t at = 0; at < large_text.size(); at += kStringPiece) {
                        std::memcpy(piece.data(), large_text.data() + at, kStringPiece);
                        if (text_mode) {
                          c_write_text(piece.data(), kStringPiece, f);
                        } else {
                          std::fwrite(piece.data(), 1, kStringPiece, f);
                        }
                      }
                      std::fclose(f);
                      return uint64_t(large_text.size());
                    }}});
    rows.push_back({"large strings", text_mode, true,
                    {[=](const std::string &p) {
                      int32_t f = open_ours(p, text_mode, true);
                      Record piece("", kStringPiece);
                      uint64_t sum = 0;
                      for (int32_t n; (n = file_read_string(f, int32_t(kStringPiece), piece.get())) > 0;)
                        sum = mix(sum, uint64_t(n) ^ uint8_t(piece.characters()[n - 1]) ^ uint8_t(piece.characters()[n / 3]));
                      close_file(f);
                      return sum;
                    }},
                    {[=](const std::string &p) {
                      FILE *f = open_c(p, text_mode, true);
                      std::vector<char> piece(kStringPiece);
                      uint64_t sum = 0;
                      auto read_piece = [&] {
                        return text_mode ? c_read_text(piece.data(), kStringPiece, f) : std::fread(piece.data(), 1, kStringPiece, f);
                      };
                      for (size_t n; (n = read_piece()) > 0;)
                        sum = mix(sum, uint64_t(n) ^ uint8_t(piece[n - 1]) ^ uint8_t(piece[n / 3]));
                      std::fclose(f);
                      return sum;
                    }}});
  }
  return rows;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The file a row's version writes, or reads back.
std::string file_of(const Row &row, const char *version) {
  std::string name = row.what;
  std::replace(name.begin(), name.end(), ' ', '_');
  return directory + "/" + version + "_" + name + (row.text_mode ? "_text" : "_data");
}

int status = 0;

void run_rows() {
  make_content();
  std::vector<Row> rows = make_rows();
  std::vector<std::vector<double>> ours(rows.size()), c(rows.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < rows.size(); ++i) {
      // Runs one version; its processor time.
      uint64_t ours_check = 0, c_check = 0;
      // A write starts from no file, with the earlier rounds' data on the
      // disk, so that neither version pays for emptying its old file or
      // meets the kernel's writing back of the other's.
      auto timed = [&](const Version &version, const char *name, uint64_t &check) {
        std::string path = file_of(rows[i], name);
        if (!rows[i].reading) {
          std::filesystem::remove(path);
          sync();
        }
        double start = thread_seconds();
        check = version.run(path);
        return thread_seconds() - start;
      };
      if (round % 2 == 0) {
        ours[i].push_back(timed(rows[i].ours, "ours", ours_check));
        c[i].push_back(timed(rows[i].c, "c", c_check));
      } else {
        c[i].push_back(timed(rows[i].c, "c", c_check));
        ours[i].push_back(timed(rows[i].ours, "ours", ours_check));
      }
      if (ours_check != c_check) {
        std::fprintf(stderr, "bench_files: %s (%s, %s): the versions read different values\n", rows[i].what.c_str(),
                     rows[i].text_mode ? "text" : "data", rows[i].reading ? "read" : "write");
        status = 1;
      }
    }
  }
  std::printf("Files, %zu MB of characters, lines and numbers and %zu MB of large strings per row; median of %d rounds\n\n",
              megabytes, megabytes * 4, rounds);
  std::printf("| row | mode | ours s | C stdio s | ours / C |\n|---|---|---|---|---|\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    double o = median(ours[i]), s = median(c[i]);
    std::printf("| %s %s | %s | %.4f | %.4f | %.2f |\n", rows[i].reading ? "read" : "write", rows[i].what.c_str(),
                rows[i].text_mode ? "text" : "data", o, s, o / s);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  int result = tirel_main(1 << 20, 0, 64 << 10, [] {
    if (global_argc > 1) megabytes = size_t(std::max(1, std::atoi(global_argv[1])));
    if (global_argc > 2) rounds = std::max(1, std::atoi(global_argv[2]));
    char pattern[] = "/tmp/tirel-bench-files-XXXXXX";
    if (global_argc > 3) {
      directory = global_argv[3];
    } else if (char *made = mkdtemp(pattern)) {
      directory = made;
    }
    run_rows();
    if (global_argc <= 3) std::filesystem::remove_all(directory);
  }, argc, argv);
  return result != 0 ? result : status;
}
