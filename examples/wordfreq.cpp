// Word frequencies of a text file, compiled by hand as the compiler emits it:
//
//   module wordfreq
//   import StdFile, StdString, StdList, StdChar, StdInt, StdMisc
//
//   moreFrequent :: !(Int, String) !(Int, String) -> Bool
//   moreFrequent (m, v) (n, w) = m > n || (m == n && v < w)
//
//   readWords :: !*File ![String] -> [String]   // the words of every line, read with freadline
//   wordsOf   :: !String ![String] -> [String]  // the runs of letters, in lower case, consed on
//   counts    :: ![String] -> [(Int, String)]   // the runs of equal words of a sorted list
//
//   Start = (length ws, length cs)                // after writing the table
//   where ws    = readWords (fopen name FReadText) []
//         cs    = sort moreFrequent (counts (sort (<) ws))
//         table = take n cs, each "count word" on a line of stdio (fwritei, fwritec, fwrites)
//
// examples/WordFreq.tl is this program in Tirel source; the end-to-end tests
// run the two side by side.
//
// The file name is the first argument after the run-time options and n the
// second (10 by default): `build/wordfreq text.txt 5`.  The lines are read
// with the file entries (readLineF), the words sorted by StdList's sort with
// StdString's < as the dictionary, and the counts sorted again with
// moreFrequent; the result tuple is printed by _driver after the table.
#include <cstdlib>
#include <string>

#include "tirel/file_entries.h"
#include "tirel/files.h"
#include "tirel/module.hpp"
#include "tirel/stdlib/StdList.h"
#include "tirel/stdlib/StdString.h"

using namespace tirel;

TIREL_MODULE(wordfreq, "wordfreq");

namespace {

const StaticString usage{"usage: wordfreq [run-time options] file [count]\n"};
const StaticString cannot_open{"wordfreq: can't open the file\n"};

// The count and the word of an evaluated (Int, String) pair.
int32_t count_of(addr_t pair) { return int_value(word(pair, 1)); }
addr_t word_of(addr_t pair) { return string_object(word(pair, 2)); }

bool more_frequent(Node x, Node y) {
  int32_t m = count_of(x.node), n = count_of(y.node);
  return m > n || (m == n && compare_strings(word_of(x.node), word_of(y.node)) < 0);
}

}  // namespace

TIREL_FUNCTION(wordfreq, moreFrequent, "moreFrequent", more_frequent)

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Conses each run of letters of `text` (lower case) onto the list on top of
// the A stack.
void cons_words(std::string_view text) {
  std::string w;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && is_letter(text[i])) {
      w += lower(text[i]);
      continue;
    }
    if (w.empty()) continue;
    push_a(make_string(w));
    addr_t cell = make_cons(a_slot(0), a_slot(1));
    asp -= 4;
    a_slot(0) = cell;
    w.clear();
  }
}

// The words of every line of the file (B1, B0), consed onto the list on top
// of the A stack; the file is closed at the end.
void read_words(int32_t file) {
  for (;;) {
    B1 = file;
    B0 = -1;
    readLineF();
    if (string_length(A0) == 0) break;
    std::string line(string_text(A0));  // the node moves while words are built
    cons_words(line);
  }
  B1 = file;
  B0 = -1;
  closeF();
}

// The next node of a list walked on the A stack: the slot's list is
// evaluated in place; null at its end.
addr_t next_cell(int slot) {
  addr_t cell = eval(a_slot(slot));
  a_slot(slot) = cell;
  return word(cell) == _Nil + 2 ? 0 : cell;
}

// The runs of equal words of the sorted list in A0: a list of (count, word)
// pairs in A0, the number of words in B0 and the number of pairs in B1.
void counts() {
  // A stack: pairs, current word, rest of the list
  push_a(nil_node());
  push_a(nil_node());
  push_a(A0);
  int32_t run = 0, total = 0, distinct = 0;
  for (;;) {
    addr_t cell = next_cell(0);
    bool same = false;
    if (cell) {
      addr_t w = eval(word(cell, 1));
      same = run > 0 && strings_equal(w, a_slot(1));
      if (!same) push_a(w);
    }
    if (run > 0 && !same) {
      // A stack: pairs, current, rest[, next word]
      int depth = cell ? 1 : 0;
      addr_t count = make_int(run);
      addr_t pair = make_constructor(_Tuple, {count, a_slot(depth + 1)});
      addr_t pairs = make_cons(pair, a_slot(depth + 2));
      a_slot(depth + 2) = pairs;
      ++distinct;
    }
    if (!cell) break;
    ++total;
    if (same) {
      ++run;
    } else {
      addr_t w = pop_a();
      a_slot(1) = w;  // the new current word
      run = 1;
    }
    a_slot(0) = word(a_slot(0), 2);
  }
  asp -= 8;
  A0 = pop_a();
  B0 = total;
  B1 = distinct;
}

// Writes "count word" lines for the pairs of the list in A0 to stdio; the
// number of pairs written is returned.
void write_table(int32_t stdio_file) {
  push_a(A0);
  for (addr_t cell; (cell = next_cell(0));) {
    addr_t pair = eval(word(cell, 1));
    push_a(pair);
    B1 = count_of(pair);
    B0 = stdio_file;
    push_b(-1);
    writeFI();
    B1 = ' ';
    B0 = stdio_file;
    push_b(-1);
    writeFC();
    A0 = word_of(pop_a());
    B1 = stdio_file;
    B0 = -1;
    writeFS();
    B1 = '\n';
    B0 = stdio_file;
    push_b(-1);
    writeFC();
    a_slot(0) = word(a_slot(0), 2);
  }
  asp -= 4;
}

void start() {
  if (global_argc < 2) abort_with(usage.node);
  int32_t shown = global_argc > 2 ? std::atoi(global_argv[2]) : 10;

  A0 = make_string(global_argv[1]);
  B0 = TIREL_FILE_READ_TEXT;
  openF();
  if (!B1) abort_with(cannot_open.node);
  int32_t file = B0;
  pop_b();  // the file's second word
  push_a(nil_node());
  read_words(file);

  A1 = static_node(e__StdString__d_L_A_H);  // < on strings
  A0 = pop_a();
  e__StdList__ssort_A_L_P_L_G();
  counts();
  int32_t total = B0, distinct = B1;
  A1 = static_node(e__wordfreq__dmoreFrequent);
  e__StdList__ssort_A_L_P_L_G();
  push_a(A0);  // the counts, most frequent first

  stdioF();
  int32_t stdio_file = B1;
  B0 = shown;
  A0 = pop_a();
  e__StdList__stake();
  write_table(stdio_file);

  push_a(make_int(total));
  push_a(make_int(distinct));
  addr_t result = make_constructor(_Tuple, {a_slot(1), a_slot(0)});
  asp -= 8;
  A0 = result;
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(4 << 20, 0, 64 << 10, start, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
