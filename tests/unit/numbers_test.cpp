// Numbers as text and the real functions: the text of integers and reals,
// reading a real, the string-node entries, power, rounding and floor.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "support/test_support.h"
#include "tirel/numbers.h"

namespace {

using namespace tirel;

// Checks number text, number reading and real arithmetic by comparing results with tables of
// expected values. Plain conversions are called directly with buffers, while the register entries
// take their operands in F1, F0 or B0 and leave results in F0, B0 or A0. Those registers are
// shared by all the entries, so operands are loaded right before a call and results read before
// the next one. The entries that build string nodes run inside run_machine, where nodes that must
// outlive a later conversion are kept on the A stack.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// The smallest integer doubles as the answer for NaN and out-of-range reals, so a result of
// -2147483648 alone does not tell an error from a true value.
constexpr int32_t kIndefinite = std::numeric_limits<int32_t>::min();

std::string real_text(double x) {
  // The longest texts, such as "-1.797693e+308", have 14 characters and need 15 bytes with the
  // terminating zero.
  char buffer[16];  // the size the conversion promises to stay within
  char *end = convert_real_to_string(x, buffer);
  EXPECT_EQ(*end, '\0');
  return std::string(buffer, end);
}

std::string int_text(int32_t i) {
  // The longest text, "-2147483648", needs 12 bytes with its terminating zero. The buffer is the
  // first argument here, unlike in the real conversion.
  char buffer[23];
  char *end = convert_int_to_string(buffer, i);
  EXPECT_EQ(*end, '\0');
  return std::string(buffer, end);
}

// The text held by a string node.
std::string string_node_text(addr_t node) {
  // The first word identifies a string node, the second holds the length in bytes, and the
  // characters start at byte 8. The stored length ends the copy, not a terminating zero.
  EXPECT_EQ(word(node, 0), _STRING__ + 2);
  return std::string(reinterpret_cast<const char *>(host(node + 8)), word(node, 1));
}

struct RealTextCase {
  double value;
  const char *text;
};

TEST(RealText, PrintsSevenSignificantDigitsByTheFixedRules) {
  const RealTextCase cases[] = {
      // The listed edge cases.
      {1.0, "1"},
      {0.5, ".5"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {1234567.0, "1234567"},
      {12345678.0, "1.234568e+07"},
      {1e7, "1e+07"},
      {0.0001, ".0001"},
      {0.00001, "1e-05"},
      {1.0 / 3, ".3333333"},
      {2.0 / 3, ".6666667"},
      {0.3, ".3"},
      {1e100, "1e+100"},
      {9999999.5, "1e+07"},
      {kNan, "#NAN"},
      {-kNan, "#NAN"},
      {kInf, "#INF"},
      {-kInf, "-#INF"},
      {-0.0, "0"},
      {0.0, "0"},
      // The positional form from e = -4 to e = 6, and its neighbours.
      {0.00012345678, ".0001234568"},
      {0.000099999, "9.9999e-05"},
      {9.999999e-5, "9.999999e-05"},
      {0.0012345, ".0012345"},
      {0.012345678, ".01234568"},
      {0.1, ".1"},
      {1.5, "1.5"},
      {12.25, "12.25"},
      {123.456, "123.456"},
      {1234.5, "1234.5"},
      {12345.67, "12345.67"},
      {123456.7, "123456.7"},
      {1234567.4, "1234567"},
      {1234567.5, "1234568"},
      {9999999.4, "9999999"},
      {1e8, "1e+08"},
      {123456789.0, "1.234568e+08"},
      // Rounding carries, and truncation of the 8-digit mantissa (the double
      // nearest 0.99999995 lies below it, as does the one nearest 999999.95).
      {9.9999996e-5, ".0001"},
      {0.99999995, ".9999999"},
      {0.99999996, "1"},
      {999999.95, "999999.9"},
      {99.999995, "99.99999"},
      {0.00999999951, ".01"},
      {99999999.0, "1e+08"},
      // The exponent form.
      {1.5e-10, "1.5e-10"},
      {1e21, "1e+21"},
      {1e23, "1e+23"},
      {1.234e300, "1.234e+300"},
      {-1e-300, "-1e-300"},
      {12345675000.0, "1.234568e+10"},
      {57018815000000.0, "5.701882e+13"},
      // The largest and smallest doubles, and subnormals.
      {DBL_MAX, "1.797693e+308"},
      {-DBL_MAX, "-1.797693e+308"},
      {DBL_MIN, "2.225074e-308"},
      {2.2250738585072009e-308, "2.225074e-308"},
      {1e-310, "1e-310"},
      {1e-323, "9.881313e-324"},
      {std::numeric_limits<double>::denorm_min(), "4.940656e-324"},
  };
  for (const auto &c : cases) EXPECT_EQ(real_text(c.value), c.text) << "for " << c.value;
}

// The smallest integer has no positive counterpart in 32 bits, so a conversion that simply negated
// negative input would overflow on the last case.
TEST(IntegerText, PrintsDecimalTextWithSign) {
  const std::pair<int32_t, const char *> cases[] = {
      {0, "0"},           {7, "7"},
      {-1, "-1"},         {-100, "-100"},
      {1000000000, "1000000000"},
      {2147483647, "2147483647"},
      {kIndefinite, "-2147483648"},
  };
  for (const auto &[value, text] : cases) EXPECT_EQ(int_text(value), text);
}

struct ReadCase {
  const char *text;
  double value;
  int used;  // characters consumed
};

// The longest prefix that forms a number is used. An exponent counts only when a digit follows it,
// so "1e+" uses one character and gives 1. Without any mantissa digit nothing is used, not even
// the sign, and the value is 0. An exponent too large or too small still uses its whole text and
// gives infinity or zero.
TEST(ReadingReals, StopsAtTheFirstCharacterNotUsed) {
  const ReadCase cases[] = {
      {"0.5", 0.5, 3},
      {".5", 0.5, 2},
      {"5e-1", 0.5, 4},
      {"-x", 0.0, 0},
      {"+x", 0.0, 0},
      {".", 0.0, 0},
      {"", 0.0, 0},
      {"1e", 1.0, 1},
      {"1ex", 1.0, 1},
      {"1e+", 1.0, 1},
      {"1.2.3", 1.2, 3},
      {"0.3", 0.3, 3},
      {"-2.5E+2", -250.0, 7},
      {"12.5e-1z", 1.25, 7},
      {"+7.", 7.0, 3},
      {"0", 0.0, 1},
      {"1e400", kInf, 5},
      {"-1e400", -kInf, 6},
      {"1e-400", 0.0, 6},
      {"1e-310", 1e-310, 6},
  };
  for (const auto &c : cases) {
    // No case expects -99, so a conversion that left the value unwritten would fail, even where it
    // uses no characters.
    double value = -99;
    const char *end = convert_string_to_real(c.text, &value);
    EXPECT_EQ(value, c.value) << "for " << c.text;
    EXPECT_EQ(end - c.text, c.used) << "for " << c.text;
  }
}

TEST(ReadingReals, LongMantissasAndSmallFractionsKeepTheirMagnitude) {
  double value;
  const char *text = "1234567890123456789012345";  // digits beyond 10^18 only scale
  EXPECT_EQ(convert_string_to_real(text, &value), text + 25);
  // The comparison allows a few units in the last place, because the digits past the limit add to
  // the exponent but not to the mantissa.
  EXPECT_DOUBLE_EQ(value, 1.234567890123456789e24);

  text = "0.000000000000000000000000001234";  // leading zeros after the point
  convert_string_to_real(text, &value);
  EXPECT_DOUBLE_EQ(value, 1.234e-27);

  text = "-0";
  convert_string_to_real(text, &value);
  // Negative zero compares equal to zero, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(value == 0 && std::signbit(value));
}

// The texts are compared, not the doubles, since seven digits do not determine a double: 1/3
// prints as ".3333333", which reads back as a slightly smaller number with the same text.
TEST(ReadingReals, PrintedTextReadsBackToTheSameDigits) {
  for (double x : {0.1, 1.0 / 3, 123456.7, 6.02214e23, 1.602177e-19, 4.940656e-324}) {
    std::string text = real_text(x);
    double back;
    convert_string_to_real(text.c_str(), &back);
    EXPECT_EQ(real_text(back), text);
  }
}

// Runs a real entry on F1 = x and F0 = y (or F0 = x alone).
double run_pow(double x, double y) {
  // The base goes in F1 and the exponent in F0, where the result replaces it.
  F1 = x;
  F0 = y;
  pow_real();
  return F0;
}

struct PowCase {
  double x, y, result;  // NaN: the result is NaN
};

// These rules differ from the C library's pow: 0 to the power 0 and 1 to an infinite power are NaN
// here, not 1. A negative base needs an integral exponent, so -8 to the power 1/3 is NaN, while
// -0.5 to the power -3 is 1 / -0.125 = -8.
TEST(Power, FollowsTheRulesForZeroNegativeAndGeneralBases) {
  const PowCase cases[] = {
      {0, 2, 0},        {0, 0, kNan},      {0, -1, kNan},     {-2, 3, -8},
      {-2, 2, 4},       {-2, 0.5, kNan},   {2, -1, 0.5},      {2, 10, 1024},
      {-0.5, -3, -8},   {1.5, 2, 2.25},    {2, kInf, kNan},   {1, kInf, kNan},
      {2, 2000, kInf},  {2, -2000, 0},     {-8, 1.0 / 3, kNan}, {kNan, 1, kNan},
      {10, -2, 0.01},   {9, 0.5, 3},
  };
  for (const auto &c : cases) {
    double r = run_pow(c.x, c.y);
    if (std::isnan(c.result))
      EXPECT_TRUE(std::isnan(r)) << c.x << " ^ " << c.y << " gave " << r;
    else
      EXPECT_DOUBLE_EQ(r, c.result) << c.x << " ^ " << c.y;
    // The C++ form must match the register entry bit for bit. Comparing the bits also works for
    // NaN, which is unequal to itself.
    EXPECT_EQ(std::bit_cast<uint64_t>(c_pow(c.x, c.y)), std::bit_cast<uint64_t>(r));
  }
}

// The range is tested after rounding: 2147483647.5 is a tie that goes to the even 2147483648 and
// no longer fits, while -2147483648.4 rounds back into range. The case just below 0.5 catches
// rounding done by adding 0.5 and truncating, which would give 1.
TEST(RoundingToInteger, TiesGoToEvenAndOutOfRangeIsIndefinite) {
  const std::pair<double, int32_t> cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.49999999999999994, 0},
      {-0.0, 0},
      {2147483647.4, 2147483647},
      {2147483647.5, kIndefinite},
      {-2147483648.4, -2147483648},  // rounds into range
      {-2147483647.5, -2147483648},
      {1e10, kIndefinite},
      {-1e10, kIndefinite},
      {kNan, kIndefinite},
      {kInf, kIndefinite},
  };
  for (const auto &[x, expected] : cases) {
    F0 = x;
    // A value that no case expects, so an entry that failed to write B0 would be noticed.
    B0 = 12345;
    r_to_i_real();
    EXPECT_EQ(B0, expected) << "for " << x;
  }
}

// One call leaves the floor as a real in F0 and as an integer in B0. The real stays exact when the
// integer cannot hold it: -2147483648.5 gives -2147483649 in F0 and the indefinite value in B0.
TEST(Floor, GivesTheRealAndTheIntegerTowardsMinusInfinity) {
  struct {
    double x, floor;
    int32_t integer;
  } const cases[] = {
      {-0.5, -1, -1},
      {2.7, 2, 2},
      {-2.0, -2, -2},
      {-2147483648.5, -2147483649.0, kIndefinite},
      {2147483647.9, 2147483647, 2147483647},
      {3e9, 3e9, kIndefinite},
      {kInf, kInf, kIndefinite},
  };
  for (const auto &c : cases) {
    F0 = c.x;
    entier_real();
    EXPECT_EQ(F0, c.floor) << "for " << c.x;
    EXPECT_EQ(B0, c.integer) << "for " << c.x;
    EXPECT_EQ(c_entier(c.x), c.integer) << "for " << c.x;
  }
  // NaN is kept out of the table because the equality check on F0 would fail for it.
  F0 = kNan;
  entier_real();
  EXPECT_TRUE(std::isnan(F0));
  EXPECT_EQ(B0, kIndefinite);
}

double run_real(void (*entry)(), double x) {
  F0 = x;
  entry();
  return F0;
}

// Results that must be exact, such as the logarithm of 1, are compared with EXPECT_EQ; the others
// may differ by a few units in the last place. Arguments outside a function's domain give NaN, but
// the logarithm of 0 is minus infinity.
TEST(RealFunctions, TakeAndReturnTheRealRegister) {
  const double pi = 3.14159265358979323846;
  EXPECT_EQ(run_real(tan_real, 0), 0);
  EXPECT_DOUBLE_EQ(run_real(tan_real, pi / 4), 1);
  EXPECT_DOUBLE_EQ(run_real(asin_real, 1), pi / 2);
  EXPECT_DOUBLE_EQ(run_real(asin_real, -1), -pi / 2);
  EXPECT_DOUBLE_EQ(run_real(asin_real, 0.5), pi / 6);
  EXPECT_TRUE(std::isnan(run_real(asin_real, 1.5)));
  EXPECT_EQ(run_real(acos_real, 1), 0);
  EXPECT_DOUBLE_EQ(run_real(acos_real, -1), pi);
  EXPECT_DOUBLE_EQ(run_real(acos_real, 0), pi / 2);
  EXPECT_TRUE(std::isnan(run_real(acos_real, -2)));
  EXPECT_DOUBLE_EQ(run_real(atan_real, 1), pi / 4);
  EXPECT_DOUBLE_EQ(run_real(atan_real, -kInf), -pi / 2);
  EXPECT_EQ(run_real(ln_real, 1), 0);
  EXPECT_DOUBLE_EQ(run_real(ln_real, 2.718281828459045), 1);
  EXPECT_EQ(run_real(ln_real, 0), -kInf);
  EXPECT_TRUE(std::isnan(run_real(ln_real, -1)));
  EXPECT_DOUBLE_EQ(run_real(log10_real, 1000), 3);
  EXPECT_DOUBLE_EQ(run_real(log10_real, 0.001), -3);
  EXPECT_DOUBLE_EQ(c_log10(1e-300), -300);
  EXPECT_EQ(run_real(exp_real, 0), 1);
  EXPECT_DOUBLE_EQ(run_real(exp_real, 1), 2.718281828459045);
  EXPECT_DOUBLE_EQ(run_real(exp_real, -2.5), 0.0820849986238988);
  EXPECT_EQ(run_real(exp_real, 1000), kInf);
  EXPECT_EQ(run_real(exp_real, -1000), 0);
  EXPECT_EQ(run_real(exp_real, kInf), kInf);
  EXPECT_EQ(run_real(exp_real, -kInf), 0);
  EXPECT_TRUE(std::isnan(run_real(exp_real, kNan)));
}

TEST(RealFunctions, TangentBeyondTheUnitsRangeIsTheStaticNan) {
  for (double x : {0x1p63, -0x1p63, 1e300, kInf}) {
    double r = run_real(tan_real, x);
    // The bits are compared because every NaN must be this one, with a clear sign bit even for a
    // negative argument.
    EXPECT_EQ(std::bit_cast<uint64_t>(r), 0x7FFFFFFFFFFFFFFFu) << "for " << x;
  }
  EXPECT_FALSE(std::isnan(run_real(tan_real, 0x1p62)));
}

// A set sign bit adds 2 to the code, for NaN and zero as well: 1.0 gives 4 and -1.0 gives 6.
TEST(RealFunctions, ExaminationCodesClassifyAsTheUnitDoes) {
  const std::pair<double, int32_t> cases[] = {
      {kNan, 1},  {-kNan, 3}, {1.0, 4},   {-1.0, 6}, {kInf, 5}, {-kInf, 7},
      {0.0, 8},   {-0.0, 10},
      // A double's subnormal is a normal number once loaded into the unit.
      {std::numeric_limits<double>::denorm_min(), 4},
  };
  for (const auto &[x, code] : cases) EXPECT_EQ(c_xam(x), code) << "for " << x;
}

// --- The string-node entries, inside a run --------------------------------

TEST(NumberStrings, EntriesBuildStringNodes) {
  std::vector<std::string> texts;
  // Both start at -1, so the zeros expected at the end can only come from the registers after
  // RtoAC, which clears F0 and F1.
  double f0 = -1, f1 = -1;
  bool true_is_static = false;
  auto output = test::run_machine([&] {
    push_a(make_string("kept across the allocations"));
    B0 = kIndefinite;
    ItoAC();
    // The text is copied out at once, since the next conversion replaces A0 and may move nodes.
    texts.push_back(string_node_text(A0));
    B0 = 0;
    ItoAC();
    texts.push_back(string_node_text(A0));
    F0 = 1e100;
    F1 = 2;
    RtoAC();
    texts.push_back(string_node_text(A0));
    f0 = F0;
    f1 = F1;
    F0 = -0.0001;
    RtoAC();
    texts.push_back(string_node_text(A0));
    B0 = 0x100;  // only the low byte counts
    BtoAC();
    texts.push_back(string_node_text(A0));
    B0 = 1;
    BtoAC();
    // Comparing addresses shows that True yields the static node and not a new one with the same
    // text.
    true_is_static = A0 == true_string;
    texts.push_back(string_node_text(A0));
    texts.push_back(string_node_text(pop_a()));
  });
  EXPECT_EQ(output.status, 0);
  EXPECT_EQ(output.err, "");
  const std::vector<std::string> expected = {"-2147483648", "0",    "1e+100", "-.0001",
                                             "False",       "True", "kept across the allocations"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(f0, 0.0);
  EXPECT_EQ(f1, 0.0);
  EXPECT_TRUE(true_is_static);
}

TEST(NumberStrings, ManyConversionsSurviveCollections) {
  // The list of texts stays live (well below the part of the heap that
  // keeps the copying collector in charge) while garbage texts fill the
  // heap, so that the collector moves it many times.
  std::string joined;
  auto output = test::run_machine(
      [&] {
        push_a(nil_node());
        for (int32_t i = 0; i < 800; ++i) {
          for (int garbage = 0; garbage < 10; ++garbage) {
            // Each conversion overwrites A0, the only reference to the previous text, which
            // thereby becomes garbage.
            B0 = -i;
            ItoAC();
          }
          B0 = i * 7919;
          ItoAC();
          addr_t list = make_cons(A0, a_slot(0));
          // The stack slot is the list's root. It is read again after every conversion, because a
          // collection may have moved the list and left the local address stale.
          a_slot(0) = list;
          F0 = i / 8.0;
          RtoAC();
          list = make_cons(A0, a_slot(0));
          a_slot(0) = list;
        }
        // The list holds the newest text first, so putting each text in front restores the order
        // of creation: integer, then real, for each i.
        for (addr_t l = pop_a(); l != nil_node(); l = word(l, 2))
          joined = string_node_text(word(l, 1)) + " " + joined;
      },
      {.heap_size = 256 << 10, .flags = TIREL_FLAG_SHOW_GC});
  EXPECT_EQ(output.status, 0);
  // This message proves that collections took place; without one the test would show nothing about
  // moved nodes.
  EXPECT_NE(output.err.find("Heap use after garbage collection"), std::string::npos);
  EXPECT_EQ(output.err.find("Heap full"), std::string::npos);
  EXPECT_TRUE(joined.starts_with("0 0 7919 .125 15838 .25 "));
  // The last round has i = 799: 799 * 7919 = 6327281 and 799 / 8 = 99.875.
  EXPECT_NE(joined.find(" 6327281 99.875 "), std::string::npos);
}

}  // namespace
