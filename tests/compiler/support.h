// Helpers of the compiler's unit tests: run a stage over a snippet.
#pragma once

#include <string>
#include <vector>

#include "compiler/ast.h"
#include "compiler/source.h"
#include "compiler/token.h"

namespace tirelc::testing {

// The tokens of src, one string each: names and operators as written,
// literals by value, reserved words as written; the layout's braces and
// semicolons as v{ v} v; and a negation as neg.
std::string tokens_of(const std::string &src, bool with_layout, std::string *errors = nullptr);

// The module parsed and its fixities resolved, printed as an S-expression.
std::string tree_of(const std::string &src, std::string *errors = nullptr);

// The first line of the first error for src ("" when there is none).
std::string first_error(const std::string &src);

}  // namespace tirelc::testing

namespace tirelc::testing {

// A directory of source files for one test, removed at the end.
class SourceTree {
 public:
  SourceTree();
  ~SourceTree();
  // Writes a file (the path relative to the tree) and returns its full path.
  std::string write(const std::string &path, const std::string &text);
  const std::string &root() const { return root_; }

 private:
  std::string root_;
};

// Runs tirelc with these arguments; the status, and what it wrote.
struct Outcome {
  int status;
  std::string out, err;
  std::string first_line() const { return err.substr(0, err.find('\n')); }
};
Outcome run_tirelc(const std::vector<std::string> &args);

}  // namespace tirelc::testing
