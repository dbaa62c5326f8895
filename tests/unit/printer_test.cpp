// Result printing, normal-form evaluation, the printing entries and the
// run-time error entries.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/state.h"
#include "support/lazy_values.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

// --- A small module of test descriptors and closures -----------------------

void node_fail();

// Descriptors shared by the tests below, built on first use by m() and reused by later runs. In a
// record's type string a letter stands for one field and is printed in that order, while the node
// holds the pointer fields ('a') ahead of the basic words. So Mixed, "iaca", stores its two
// pointers first and still prints as int, list, char, Just.
struct TestModule {
  addr_t just, nothing, triple;                                // constructors
  addr_t point, mixed, handle, pair, real_box, measure, bad;  // records
  addr_t fail;                                                 // closure code
  addr_t module_name, rule_name;
  TestModule() {
    just = define_constructor("Just", 1);
    nothing = define_constructor("Nothing", 0);
    triple = define_constructor("Triple", 3);
    point = define_record("Point", "ii");
    mixed = define_record("Mixed", "iaca");  // pointer fields first in the node
    handle = define_record("Handle", "fb");
    pair = define_record("Pair", "ia");
    real_box = define_record("RealBox", "r");
    measure = define_record("Measure", "ri");  // the real spans node and block
    // The letter 'x' is no field type the printer knows; UnknownFieldLetterHaltsSilently relies on
    // that. The 'i' before it shows how far printing gets.
    bad = define_record("Bad", "ix");
    // The code takes no arguments, so a closure of it is built with an empty argument list and
    // fails as soon as it is evaluated.
    fail = make_code(node_fail, 0);
    module_name = define_name_record("deltaControls");
    rule_name = define_name_record("ScrollLook");
  }
};
// The function-local static delays the definitions until a test first asks for them and makes them
// once per process, so the addresses stay the same in each run.
const TestModule &m() {
  static TestModule module;
  return module;
}

// A rule that does not match.
void node_fail() {
  // _match__error takes the rule name in B1 and the module name in B0; swapping them would swap
  // the two names in the message.
  B1 = int32_t(m().rule_name);
  B0 = int32_t(m().module_name);
  _match__error();
}

// --- Stack-style builders: each pushes its node on the A stack ---------------

void push_int(int32_t v) { push_a(make_int(v)); }
void push_char(char c) { push_a(make_char(uint8_t(c))); }
void push_string(std::string_view text) { push_a(make_string(text)); }
void push_bool(bool b) { push_a(make_bool(b)); }
void push_static(addr_t descriptor) { push_a(static_node(descriptor)); }
// Takes 0, 1 or 2 arguments from the A stack, the first pushed becoming argument 1. With two, the
// first pushed lies deeper, at a_slot(1), and so is listed first. The arguments are popped only
// after the closure holds them.
void push_closure(addr_t code, int args) {
  addr_t c = make_closure(code, {});
  if (args == 1) c = make_closure(code, {a_slot(0)});
  if (args == 2) c = make_closure(code, {a_slot(1), a_slot(0)});
  for (int i = 0; i < args; ++i) pop_a();
  push_a(c);
}

// Pops k nodes (the first pushed is argument 1) and pushes the node of
// `descriptor` holding them.
void push_node(addr_t descriptor, int k) {
  addr_t n = 0;
  if (k == 1) n = make_constructor(descriptor, {a_slot(0)});
  if (k == 2) n = make_constructor(descriptor, {a_slot(1), a_slot(0)});
  if (k == 3) n = make_constructor(descriptor, {a_slot(2), a_slot(1), a_slot(0)});
  for (int i = 0; i < k; ++i) pop_a();
  push_a(n);
}

// Pops n elements (the first pushed is the head) and pushes their list,
// consing from the last element on.
void push_list(int n) {
  push_a(nil_node());
  for (int i = 0; i < n; ++i) {
    // At each step the tail built so far is on top and the element that goes before it lies just
    // below.
    addr_t cell = make_cons(a_slot(1), a_slot(0));
    pop_a(), pop_a();
    push_a(cell);
  }
}

// Pops the record's pointer fields (the first pushed is field 1) and pushes
// the record of descriptor r with them and the basic words after them.
void push_record(addr_t r, std::initializer_list<uint32_t> basic_words) {
  int s = record_size(r), p = record_pointers(r);
  uint32_t block_words = s > 2 ? uint32_t(s - 1) : 0;
  // One request covers both parts, so no collection can come between the block and the node that
  // refers to it.
  addr_t block = allocate(block_words + 3);  // the block, then the node
  addr_t node = block + 4 * block_words;
  std::vector<uint32_t> fields;
  // The slots are read after the allocation, so the addresses copied here are those that hold once
  // any collection in it is over.
  for (int i = 1; i <= p; ++i) fields.push_back(a_slot(p - i));  // field 1 deepest
  for (int i = 0; i < p; ++i) pop_a();
  fields.insert(fields.end(), basic_words);
  word(node, 0) = r + 2;
  word(node, 1) = fields[0];
  if (s == 2) word(node, 2) = fields[1];
  // Field i, counted from 1, goes to block word i - 2, because field 1 is in the node. Without a
  // block the loop does not run.
  for (int i = 2; i <= s && block_words; ++i) word(block, uint32_t(i - 2)) = fields[size_t(i - 1)];
  if (block_words) word(node, 2) = block;
  push_a(node);
}

// Marks a word of push_array that is a node taken from the A stack.
constexpr uint32_t P = 0xA0A0A0A0;

// An array node of `count` elements of element descriptor word `e` whose
// element words are `words`; where `words` holds P, a node popped from the
// A stack stands (the first pushed first): boxed elements (e = 0) and the
// pointer fields of record elements.
void push_array(uint32_t e, uint32_t count, std::vector<uint32_t> words) {
  addr_t n = allocate(3 + uint32_t(words.size()));
  // Runs from the last word to the first because the last pushed node is on top. For {P, 1, P, 3}
  // with [2] and then [] pushed, index 2 takes [] and index 0 takes [2].
  for (size_t i = words.size(); i-- > 0;)
    if (words[i] == P) words[i] = pop_a();
  word(n, 0) = _ARRAY__ + 2;
  word(n, 1) = count;
  word(n, 2) = e;
  for (size_t i = 0; i < words.size(); ++i) word(n, uint32_t(3 + i)) = words[i];
  push_a(n);
}

// Runs `build` (which pushes one node) as the start rule and hands its
// node to _driver.
RunOutput print_result(const std::function<void()> &build, std::vector<std::string> args = {},
                       RunOptions options = {}) {
  options.args = std::move(args);
  return run_machine(
      [&] {
        build();
        // _driver expects the result in A0, and popping it leaves the A stack as it was before
        // `build`.
        A0 = pop_a();
        _driver();
      },
      options);
}

// One value with its text in both modes. As the table shows, -b drops brackets, quotes and
// constructor names, but a record that is an array element keeps its name and the spaces between
// its fields.
struct PrintCase {
  const char *name;
  std::function<void()> build;
  std::string normal;  // without the line end
  std::string basic;   // with -b
};

// Real words are given low word first: 1.5 is 0, 0x3FF80000. The builders are called in separate
// statements or joined by the comma operator, which fixes the order of the pushes.
TEST(Printer, ValuesInBothModes) {
  const std::vector<PrintCase> cases = {
      {"list", [] { push_int(1), push_int(2), push_int(3), push_list(3); }, "[1,2,3]", "123"},
      {"pair", [] { push_int(1), push_char('a'), push_node(_Tuple, 2); }, "(1,'a')", "1a"},
      {"just", [] { push_int(3), push_node(m().just, 1); }, "(Just 3)", "3"},
      {"string", [] { push_string("hello"); }, "\"hello\"", "hello"},
      {"int array", [] { push_array(INT + 2, 3, {1, 2, 3}); }, "{1,2,3}", "123"},
      {"integer", [] { push_int(42); }, "42", "42"},
      {"negative", [] { push_int(-7); }, "-7", "-7"},
      {"char", [] { push_char('x'); }, "'x'", "x"},
      {"bool", [] { push_bool(true); }, "True", "True"},
      {"nil", [] { push_static(_Nil); }, "[]", ""},
      {"nullary", [] { push_static(m().nothing); }, "Nothing", ""},
      {"args block", [] { push_int(1), push_int(2), push_int(3), push_node(m().triple, 3); },
       "(Triple 1 2 3)", "123"},
      {"partial", [] { push_int(1), push_int(2), push_node(m().triple, 2); }, "(Triple 1 2)", "12"},
      {"nested",
       [] {
         push_int(1), push_int(2), push_list(1), push_node(_Tuple, 2);
         push_static(m().nothing), push_static(_Nil), push_node(_Tuple, 2);
         push_list(2);
       },
       "[(1,[2]),(Nothing,[])]", "12"},
      {"triple tuple", [] { push_int(1), push_char('b'), push_string("c"), push_node(_Tuple, 3); },
       "(1,'b',\"c\")", "1bc"},
      {"right nested", [] { push_int(1), push_node(m().just, 1), push_node(m().just, 1), push_node(lazy_values().s, 1); },
       "(S (Just (Just 1)))", "1"},
      {"boxed array", [] { push_array(INT + 2, 2, {1, 2}), push_node(ARRAY, 1); }, "{1,2}", "12"},
      {"bool array", [] { push_array(BOOL + 2, 2, {0x0001}); }, "{True,False}", "TrueFalse"},
      {"empty array", [] { push_array(INT + 2, 0, {}); }, "{}", ""},
      {"array of lists",
       [] {
         push_int(1), push_list(1), push_static(_Nil);
         push_array(0, 2, {P, P});
       },
       "{[1],[]}", "1"},
      {"record", [] { push_record(m().point, {3, 4}); }, "(Point 3 4)", "34"},
      {"record with block",
       [] {
         push_int(5), push_list(1), push_int(2), push_node(m().just, 1);
         push_record(m().mixed, {7, 'z'});
       },
       "(Mixed 7 [5] z (Just 2))", "75z2"},
      {"file and bool fields", [] { push_record(m().handle, {3, uint32_t(-1), 1}); }, "(Handle File True)",
       "FileTrue"},
      {"array of records",
       [] {
         push_int(2), push_list(1), push_static(_Nil);
         push_array(m().pair + 2, 2, {P, 1, P, 3});
       },
       "{Pair 1 [2],Pair 3 []}", "Pair 1 2Pair 3 "},
      {"real", [] { push_a(make_real(1.5)); }, "1.5", "1.5"},
      {"real array", [] { push_array(REAL + 2, 2, {0, 0x3FF80000, 0, 0x3FE00000}); }, "{1.5,.5}", "1.5.5"},
      {"real field", [] { push_record(m().real_box, {0, 0x3FF80000}); }, "(RealBox 1.5)", "1.5"},
      {"real across the block", [] { push_record(m().measure, {0, 0xC0040000, 7}); }, "(Measure -2.5 7)",
       "-2.57"},
      {"array of basic records", [] { push_array(m().point + 2, 2, {1, 2, 3, 4}); }, "{Point 1 2,Point 3 4}",
       "Point 1 2Point 3 4"},
  };
  for (const PrintCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The same build function runs twice, each time in a machine of its own, so it must not keep
    // nodes from one run to the next.
    RunOutput normal = print_result(c.build);
    EXPECT_EQ(normal.out, c.normal + "\r\n");
    EXPECT_EQ(normal.err, "");
    EXPECT_EQ(normal.status, 0);
    RunOutput basic = print_result(c.build, {"-b"});
    // With -b the output must end with the value itself; only the normal mode adds a line end.
    EXPECT_EQ(basic.out, c.basic);
    EXPECT_EQ(basic.status, 0);
  }
}

// The list from 1 to 6 is expected to cost one probe per element, so a total above 6 would mean
// that something was evaluated more than once.
TEST(Printer, LazyTailIsPrintedCompletely) {
  // The log is global and adds up over runs, so it is cleared before the run that is measured.
  depth_log = {};
  RunOutput r = print_result([] { push_int(1), push_int(6), push_closure(lazy_values().count_from, 2); });
  EXPECT_EQ(r.out, "[1,2,3,4,5,6]\r\n");
  EXPECT_EQ(depth_log.probes, 6);
}

// The closure sits inside a Just that is itself a record field, so the printer has to evaluate at
// depth, not just at the top of the value.
TEST(Printer, LazyArgumentsAreEvaluated) {
  RunOutput r = print_result([] {
    push_int(2), push_closure(lazy_values().probe, 1), push_node(m().just, 1);
    push_record(m().pair, {9});
  });
  EXPECT_EQ(r.out, "(Pair 9 (Just 2))\r\n");
}

// The element closures of a long list, and the arguments of a deeply
// right-nested value, are all entered at one host stack depth and one A
// stack depth: the walk does not grow either stack as it goes.
TEST(Printer, LongValuesKeepTheStacksFlat) {
  // Large enough that a walk which recursed per element would record many different depths.
  constexpr int n = 2000;
  const LazyValues &v = lazy_values();
  for (const char *mode : {"", "-b", "-nr"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args;
    if (mode[0]) args.push_back(mode);
    bool basic = std::string(mode) == "-b", no_result = std::string(mode) == "-nr";
    depth_log = {};
    RunOutput list = print_result([] { push_counted_list(0, n); }, args);
    EXPECT_EQ(list.out, no_result ? "" : counted_list_text(0, n, basic));
    // The counted list runs from 0 to n inclusive, hence n + 1 probes. The count is checked before
    // the nested value runs, as the log is not cleared in between.
    EXPECT_EQ(depth_log.probes, n + 1);
    for (addr_t code : {v.probe, v.count_from}) {
      // One entry means that each evaluation of this code started from the same depth, whatever
      // its place in the list.
      EXPECT_EQ(depth_log.frames[code].size(), 1u);
      EXPECT_EQ(depth_log.a_depths[code].size(), 1u);
    }
    RunOutput nested = print_result([] { push_nest(n); }, args);
    EXPECT_EQ(nested.out, no_result ? "" : nest_text(n, basic));
    EXPECT_EQ(depth_log.frames[v.nest].size(), 1u);
    EXPECT_EQ(depth_log.a_depths[v.nest].size(), 1u);
  }
}

// Calls the error entry directly, without the printer. The message goes to the standard output,
// not the error output, and the run still ends with status 0.
TEST(Printer, MatchErrorEndsTheRun) {
  RunOutput r = run_machine([] {
    B1 = int32_t(m().rule_name);
    B0 = int32_t(m().module_name);
    _match__error();
  });
  EXPECT_EQ(r.out, "Run time error, rule 'ScrollLook' in module 'deltaControls' does not match\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// A list of 1, a failing rule and 3.
void push_list_with_failure() {
  push_int(1), push_closure(m().fail, 0), push_int(3), push_list(3);
}

// The printer writes while it evaluates, so "[1," is already out when the second element fails,
// and neither the 3 nor the closing bracket follows. With -nr the same failure is reached, but
// only the message appears.
TEST(Printer, ErrorInsideTheValue) {
  const std::string message = "Run time error, rule 'ScrollLook' in module 'deltaControls' does not match\r\n";
  RunOutput printed = print_result(push_list_with_failure);
  EXPECT_EQ(printed.out, "[1," + message);
  EXPECT_EQ(printed.status, 0);
  RunOutput evaluated = print_result(push_list_with_failure, {"-nr"});
  EXPECT_EQ(evaluated.out, message);
  EXPECT_EQ(evaluated.status, 0);
}

// Places closures in a lazy list, a boxed array and a record inside an array, all under one tuple.
// The expected total is 4 + 2 + 1 = 7 probes, so skipping any of the three shapes would show.
TEST(Printer, NoResultEvaluatesEverythingAndPrintsNothing) {
  depth_log = {};
  RunOutput r = print_result(
      [] {
        push_int(1), push_int(4), push_closure(lazy_values().count_from, 2);  // 4 probes
        push_int(7), push_closure(lazy_values().probe, 1), push_int(8), push_closure(lazy_values().probe, 1);
        push_array(0, 2, {P, P});  // 2 probes
        push_int(9), push_closure(lazy_values().probe, 1), push_array(m().pair + 2, 1, {P, 5});  // 1 probe
        push_node(_Tuple, 3);
      },
      {"-nr"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(depth_log.probes, 7);
}

// The run stops at the unknown letter with no message and status 0. What was written before it
// stays: the list's bracket, the record's name and its first field.
TEST(Printer, UnknownFieldLetterHaltsSilently) {
  for (const char *mode : {"", "-nr"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args;
    if (mode[0]) args.push_back(mode);
    RunOutput r = print_result(
        [] {
          push_record(m().bad, {1, 2});
          push_list(1);
        },
        args);
    EXPECT_EQ(r.out, mode[0] ? "" : "[(Bad 1 ");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// The tail here is the integer 2 instead of a list node. It is noticed only after the head has
// been printed, so the message directly follows "[1".
TEST(Printer, ListEndingInANonListIsATypeError) {
  RunOutput r = print_result([] { push_int(1), push_int(2), push_node(_Cons, 2); });
  EXPECT_EQ(r.out, "[1Run Time Error: type error\r\n");
}

// The halt comes in the middle of the value, so the closing parenthesis and the line end of a
// normal result are missing. -t makes the time report visible, which shows that the halt still
// passes through the end of the run.
TEST(Printer, ResultAfterHaltIsNotPrinted) {
  RunOutput r = print_result([] { push_closure(m().fail, 0), push_node(m().just, 1); }, {"-t"});
  EXPECT_EQ(r.out, "(Just Run time error, rule 'ScrollLook' in module 'deltaControls' does not match\r\n");
  EXPECT_NE(r.err.find("Execution: "), std::string::npos);
}

// --- The small printing entries ------------------------------------------------

struct EntryCase {
  const char *name;
  std::function<void()> call;
  std::string normal, basic;
};

// The cases set apart the entries that follow -b from those that ignore it. print writes its text
// in both modes and print_sc writes nothing with -b; likewise print_symbol keeps the quotes of 'c'
// while print_symbol_sc drops them.
TEST(PrintEntries, Table) {
  const std::vector<EntryCase> cases = {
      {"print_int", [] { B0 = -123; print_int(); }, "-123", "-123"},
      {"print_char", [] { B0 = 'q'; print_char(); }, "q", "q"},
      {"print_char line end", [] { B0 = '\n'; print_char(); }, "\r\n", "\r\n"},
      {"print__string__", [] { A0 = make_string("a b"); print__string__(); }, "a b", "a b"},
      {"printD constructor", [] { B0 = int32_t(hnf_word(m().triple, 2)); printD(); }, "Triple", "Triple"},
      {"printD record", [] { B0 = int32_t(m().point + 2); printD(); }, "Point", "Point"},
      {"printD name record", [] { B0 = int32_t(m().module_name); printD(); }, "deltaControls",
       "deltaControls"},
      {"print", [] { B0 = int32_t(define_static_string("xyz") + 8); print(); }, "xyz", "xyz"},
      {"print_sc", [] { B0 = int32_t(define_static_string("xyz") + 8); print_sc(); }, "xyz", ""},
      {"print_symbol int", [] { A0 = make_int(77); print_symbol(); }, "77", "77"},
      {"print_symbol char", [] { A0 = make_char('c'); print_symbol(); }, "'c'", "'c'"},
      {"print_symbol bool", [] { A0 = make_bool(false); print_symbol(); }, "False", "False"},
      {"print_symbol real", [] { A0 = make_real(0.5); print_symbol(); }, ".5", ".5"},
      {"print_symbol name", [] { A0 = static_node(m().nothing); print_symbol(); }, "Nothing", "Nothing"},
      {"print_symbol record", [] {
         push_record(m().point, {1, 2});
         A0 = pop_a();
         print_symbol();
       },
       "Point", "Point"},
      {"print_symbol_sc int", [] { A0 = make_int(77); print_symbol_sc(); }, "77", "77"},
      {"print_symbol_sc char", [] { A0 = make_char('c'); print_symbol_sc(); }, "'c'", "c"},
      {"print_symbol_sc bool", [] { A0 = make_bool(true); print_symbol_sc(); }, "True", "True"},
      {"print_symbol_sc name", [] { A0 = static_node(m().nothing); print_symbol_sc(); }, "Nothing", ""},
  };
  for (const EntryCase &c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions basic;
    basic.args = {"-b"};
    // The first run has no options and the second has -b, which is the only difference between the
    // two expected texts.
    EXPECT_EQ(run_machine(c.call).out, c.normal);
    EXPECT_EQ(run_machine(c.call, basic).out, c.basic);
  }
}

// --- Error entries ---------------------------------------------------------------

struct ErrorCase {
  const char *name;
  std::function<void()> call;
  std::string out, err;
};

TEST(ErrorEntries, MessagesAndHalt) {
  // Static so that the lambda of the dump case can use it without a capture.
  static addr_t text;
  text = define_static_string("dumped\n") + 8;
  const std::vector<ErrorCase> cases = {
      {"selector", [] { selector__m__error(); }, "Run time error, selector does not match", ""},
      {"type", [] { _type__error(); }, "Run Time Error: type error\r\n", ""},
      {"index", [] { index__error(); }, "Run Time Error: index out of range\r\n", ""},
      {"dump", [] { B0 = int32_t(text); dump(); }, "dumped\r\n", ""},
      {"stack", [] { stack_overflow(); }, "", "Stack overflow.\r\n"},
      {"heap", [] { out_of_memory_4(); }, "", "Heap full.\r\n"},
      {"io", [] { IO_error("cannot open"); }, "", "IO error: cannot open\r\n"},
      {"halt", [] { halt(); }, "", ""},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.name);
    // These two are static for the same reason: the lambda given to run_machine captures nothing.
    // Being initialised only once, they are set anew for each case.
    static bool after_error;
    static std::function<void()> call;
    after_error = false;
    call = c.call;
    RunOutput r = run_machine([] {
      push_b(1);  // halt discards the BC stack down to halt_sp
      call();
      after_error = true;
    });
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 0);
    // A true value would mean that the entry returned to its caller instead of ending the run.
    EXPECT_FALSE(after_error);
    // The word pushed before the call must be gone, although nothing popped it.
    EXPECT_EQ(bsp, halt_sp);
  }
}

}  // namespace
