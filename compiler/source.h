// Source files, positions and the diagnostics every stage reports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tirelc {

// A position in a source file: 1-based line and column (tabs advance to
// the next multiple of 8, as the layout rule counts them).
struct Loc {
  uint32_t file = 0;
  uint32_t line = 0;
  uint32_t col = 0;
};

struct SourceFile {
  std::string path;
  std::string text;
  std::vector<size_t> line_starts;  // byte offset of each line's first byte

  SourceFile(std::string path, std::string text);
  std::string_view line_text(uint32_t line) const;  // without its line end
};

enum class Severity { Error, Warning };

// A further place that an error involves, shown after it with its own
// source line ("first use").
struct Note {
  Loc loc;
  std::string message;
};

struct Diagnostic {
  Severity severity;
  Loc loc;
  std::string message;
  std::vector<Note> notes;
};

// The files of one run and every diagnostic reported against them, kept in
// the order they were reported.
class Diagnostics {
 public:
  uint32_t add_file(std::string path, std::string text);
  const SourceFile &file(uint32_t id) const { return *files_[id]; }

  void error(Loc loc, std::string message, std::vector<Note> notes = {});
  void warning(Loc loc, std::string message);

  const std::vector<Diagnostic> &all() const { return diagnostics_; }
  int error_count() const { return errors_; }

  // "file:line:col: error: message", the source line and a caret under
  // the column.
  std::string format(const Diagnostic &d) const;
  std::string format_all() const;
  // The first line of the first error, as tests compare it.
  std::string first_error_line() const;

 private:
  std::vector<std::unique_ptr<SourceFile>> files_;
  std::vector<Diagnostic> diagnostics_;
  int errors_ = 0;
};

}  // namespace tirelc
