// Console streams: line ends on output and the number of writes, reading
// characters, integers, reals and text from standard input with the
// push-back character.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tirel/console.h"

namespace {

using namespace tirel;

// The writes that `body` makes to descriptor `fd`, one string per write: the
// descriptor is pointed at a pipe in packet mode, where every write stays a
// packet of its own and every read returns one packet.
std::vector<std::string> writes_to(int fd, const std::function<void()> &body) {
  int pipe_ends[2];
  EXPECT_EQ(pipe2(pipe_ends, O_DIRECT), 0);
  int saved = dup(fd);
  dup2(pipe_ends[1], fd);
  body();
  dup2(saved, fd);
  close(saved);
  close(pipe_ends[1]);
  std::vector<std::string> packets;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) packets.emplace_back(buffer, size_t(n));
  close(pipe_ends[0]);
  return packets;
}

using Writes = std::vector<std::string>;

TEST(ConsoleOutput, EachLineEndIsCarriageReturnAndLineFeed) {
  EXPECT_EQ(writes_to(1, [] { w_print_string("one\ntwo\n"); }), (Writes{"one", "\r", "\ntwo", "\r", "\n"}));
  EXPECT_EQ(writes_to(2, [] { ew_print_string("one\ntwo\n"); }),
            (Writes{"one", "\r", "\ntwo", "\r", "\n"}));
  EXPECT_EQ(writes_to(1, [] { w_print_text("a\nb", 3); }), (Writes{"a", "\r", "\nb"}));
  EXPECT_EQ(writes_to(1, [] { w_print_char('\n'); }), (Writes{"\r\n"}));
  EXPECT_EQ(writes_to(2, [] { ew_print_char('x'); }), (Writes{"x"}));
}

TEST(ConsoleOutput, TextWithoutLineEndsIsOneWrite) {
  EXPECT_EQ(writes_to(1, [] { w_print_string("no line end in here"); }), (Writes{"no line end in here"}));
  EXPECT_EQ(writes_to(1, [] { w_print_text("with\0nul", 8); }), (Writes{std::string("with\0nul", 8)}));
  EXPECT_EQ(writes_to(1, [] { w_print_string(""); }), Writes{});
  EXPECT_EQ(writes_to(1, [] { w_print_int(-2147483647 - 1); }), (Writes{"-2147483648"}));
  EXPECT_EQ(writes_to(2, [] { ew_print_int(0); }), (Writes{"0"}));
  EXPECT_EQ(writes_to(1, [] { w_print_real(0.5); }), (Writes{".5"}));
  EXPECT_EQ(writes_to(2, [] { ew_print_real(-std::numeric_limits<double>::infinity()); }),
            (Writes{"-#INF"}));
  EXPECT_EQ(writes_to(1, [] { w_print_real(-1.7976931348623157e308); }), (Writes{"-1.797693e+308"}));
}

TEST(ConsoleOutput, MessagesOfARunReachTheirStreams) {
  auto output = test::run_machine([] {
    w_print_string("result ");
    w_print_int(42);
    w_print_char(' ');
    w_print_real(12345678.0);
    w_print_char('\n');
    ew_print_string("error\n");
    ew_print_real(1e-5);
  });
  EXPECT_EQ(output.out, "result 42 1.234568e+07\r\n");
  EXPECT_EQ(output.err, "error\r\n1e-05");
}

// Runs `body` with `input` on standard input.
void with_input(const std::string &input, const std::function<void()> &body) {
  test::RunOptions options;
  options.input = input;
  auto output = test::run_machine(body, options);
  EXPECT_EQ(output.status, 0);
}

TEST(ConsoleInput, CharactersSkipCarriageReturnsAndEndWithMinusOne) {
  std::vector<int32_t> chars;
  with_input("a\r\nb\xff\r", [&] {
    for (int i = 0; i < 6; ++i) chars.push_back(w_get_char());
  });
  EXPECT_EQ(chars, (std::vector<int32_t>{'a', '\n', 'b', 255, -1, -1}));
}

struct IntCase {
  const char *input;
  int32_t returned, value, next;  // next: the character w_get_char gives after
};

TEST(ConsoleInput, IntegersPushBackTheCharacterAfterThem) {
  const IntCase cases[] = {
      {"12abc", -1, 12, 'a'},
      {"-x", 0, 0, 'x'},
      {"+", 0, 0, -1},
      {" \t\n+42\r\n", -1, 42, '\n'},
      {"-17", -1, -17, -1},
      {"4294967297 ", -1, 1, ' '},  // wraps without a check
      {"-2147483648", -1, -2147483647 - 1, -1},
      {"2147483648", -1, -2147483647 - 1, -1},
      {"\r\n\r\nx", 0, 0, 'x'},
      {"", 0, 0, -1},
  };
  for (const auto &c : cases) {
    int32_t returned = 99, value = 99, next = 99;
    with_input(c.input, [&] {
      returned = w_get_int(&value);
      next = w_get_char();
    });
    EXPECT_EQ(returned, c.returned) << "for " << c.input;
    EXPECT_EQ(value, c.value) << "for " << c.input;
    EXPECT_EQ(next, c.next) << "for " << c.input;
  }
}

struct RealCase {
  std::string input;
  int32_t returned;
  double value;
  int32_t next;
};

TEST(ConsoleInput, RealsAreCollectedThenConverted) {
  const RealCase cases[] = {
      {"1.5e+3", 1, 1500.0, -1},
      {"1.5e+x", 0, 0.0, 'x'},  // the "e" and the "+" are used
      {"1.5e+", 0, 0.0, -1},
      {"1ex", 0, 0.0, 'x'},
      {".5", 1, 0.5, -1},
      {"1.2.3", 1, 1.2, '.'},
      {"1.2.e5", 1, 1.2, '.'},  // no exponent after a second point
      {" \n\t-2.5e-1 ", 1, -0.25, ' '},
      {"+7;", 1, 7.0, ';'},
      {"2E2\n", 1, 200.0, '\n'},
      {"\r\n3\r\n", 1, 3.0, '\n'},
      {"abc", 0, 0.0, 'a'},
      {"-x", 0, 0.0, 'x'},
      {".x", 0, 0.0, 'x'},
      {"", 0, 0.0, -1},
      {std::string(255, '1') + "x", 1, 1.1111111111111111e254, 'x'},
      {std::string(256, '1') + "x", 0, 0.0, 'x'},  // too long: read, not kept
  };
  for (const auto &c : cases) {
    int32_t returned = 99, next = 99;
    double value = 99;
    with_input(c.input, [&] {
      returned = w_get_real(&value);
      next = w_get_char();
    });
    EXPECT_EQ(returned, c.returned) << "for " << c.input;
    EXPECT_DOUBLE_EQ(value, c.value) << "for " << c.input;
    EXPECT_EQ(next, c.next) << "for " << c.input;
  }
}

TEST(ConsoleInput, SuccessiveReadsShareThePushBack) {
  int32_t i = 0, ok_i = 0, ok_r = 0, ok_r2 = 0;
  double r = 0, r2 = 0;
  with_input("10 2.5\n-3e2,", [&] {
    ok_i = w_get_int(&i);
    ok_r = w_get_real(&r);
    ok_r2 = w_get_real(&r2);
  });
  EXPECT_EQ(ok_i, -1);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(ok_r, 1);
  EXPECT_EQ(r, 2.5);
  EXPECT_EQ(ok_r2, 1);
  EXPECT_EQ(r2, -300.0);
}

// Reads w_get_text with room n, after an optional integer read.
std::string read_text(const std::string &input, int32_t n, bool int_first = false) {
  std::string text;
  with_input(input, [&] {
    if (int_first) {
      int32_t ignored;
      w_get_int(&ignored);
    }
    std::vector<char> buffer(size_t(n) + 1, '#');
    int32_t got = w_get_text(buffer.data(), n);
    EXPECT_LE(got, n);
    EXPECT_EQ(buffer[size_t(n)], '#');  // nothing beyond the room
    text.assign(buffer.data(), size_t(got));
  });
  return text;
}

TEST(ConsoleInput, TextDropsCarriageReturnsAndRefillsTheFreedRoom) {
  EXPECT_EQ(read_text("ab\r\ncd\r\n", 100), "ab\ncd\n");
  // The first read fills the room of 4; its carriage return frees one more.
  EXPECT_EQ(read_text("a\r\nbcdef", 4), "a\nbc");
  EXPECT_EQ(read_text("\r\r\r\rxy", 2), "xy");
  EXPECT_EQ(read_text("", 10), "");
  // The character an integer read stopped on comes first.
  EXPECT_EQ(read_text("7x\r\nrest", 100, true), "x\nrest");
  EXPECT_EQ(read_text("7xyz", 1, true), "x");
}

TEST(ConsoleInput, EveryRunStartsWithoutAPushBack) {
  int32_t value = 0, first = 0;
  with_input("5x", [&] { w_get_int(&value); });  // leaves "x" pushed back
  with_input("y", [&] { first = w_get_char(); });
  EXPECT_EQ(value, 5);
  EXPECT_EQ(first, 'y');
}

}  // namespace
