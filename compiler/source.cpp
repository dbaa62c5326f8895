/*
 * Holds the text of the source files, finds single lines in it and renders diagnostics with the
 * source line and a caret. Reports are only stored as they arrive; their text is built on request.
 * Formatting looks a file up by the id in the position, so that file must have been added first.
 */
#include "compiler/source.h"

namespace tirelc {

SourceFile::SourceFile(std::string p, std::string t) : path(std::move(p)), text(std::move(t)) {
  line_starts.push_back(0);
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') line_starts.push_back(i + 1);
}

// The view points into this file's text and must not outlive it. A line number out of range gives
// an empty view.
std::string_view SourceFile::line_text(uint32_t line) const {
  if (line == 0 || line > line_starts.size()) return {};
  size_t begin = line_starts[line - 1];
  size_t end = line < line_starts.size() ? line_starts[line] - 1 : text.size();
  if (end > begin && text[end - 1] == '\r') --end;
  return std::string_view(text).substr(begin, end - begin);
}

// The id is the index in files_, so entries must keep their order.
uint32_t Diagnostics::add_file(std::string path, std::string text) {
  files_.push_back(std::make_unique<SourceFile>(std::move(path), std::move(text)));
  return uint32_t(files_.size() - 1);
}

void Diagnostics::error(Loc loc, std::string message, std::vector<Note> notes) {
  // The parser may read a form twice when it tries one reading first.
  for (const Diagnostic &d : diagnostics_)
    if (d.loc.file == loc.file && d.loc.line == loc.line && d.loc.col == loc.col && d.message == message) return;
  diagnostics_.push_back({Severity::Error, loc, std::move(message), std::move(notes)});
  // Counts errors only, after duplicates are dropped; warnings leave it alone.
  ++errors_;
}

void Diagnostics::warning(Loc loc, std::string message) {
  diagnostics_.push_back({Severity::Warning, loc, std::move(message), {}});
}

// The caret line copies the tabs of the source line so that it lines up
// under the reported column whatever the reader's tab width.
static std::string caret_line(std::string_view line, uint32_t col) {
  std::string out;
  uint32_t c = 1;
  for (char ch : line) {
    if (c >= col) break;
    // A tab at column 3 moves to ((3 - 1) / 8 + 1) * 8 + 1 = 9.
    uint32_t next = ch == '\t' ? ((c - 1) / 8 + 1) * 8 + 1 : c + 1;
    out += ch == '\t' ? '\t' : ' ';
    c = next;
  }
  // A column past the end of the line is reached with spaces.
  while (c < col) { out += ' '; ++c; }
  return out + "^";
}

std::string Diagnostics::format(const Diagnostic &d) const {
  auto located = [&](Loc loc, const char *kind, const std::string &message) {
    const SourceFile &f = file(loc.file);
    std::string out = f.path + ":" + std::to_string(loc.line) + ":" + std::to_string(loc.col) + ": " + kind + message + "\n";
    if (loc.line >= 1 && loc.line <= f.line_starts.size()) {
      std::string_view line = f.line_text(loc.line);
      out += std::string(line) + "\n" + caret_line(line, loc.col) + "\n";
    }
    return out;
  };
  std::string out = located(d.loc, d.severity == Severity::Error ? "error: " : "warning: ", d.message);
  for (const Note &n : d.notes) out += located(n.loc, "note: ", n.message);
  return out;
}

std::string Diagnostics::format_all() const {
  std::string out;
  for (const Diagnostic &d : diagnostics_) out += format(d);
  return out;
}

std::string Diagnostics::first_error_line() const {
  for (const Diagnostic &d : diagnostics_)
    if (d.severity == Severity::Error) {
      std::string s = format(d);
      return s.substr(0, s.find('\n'));
    }
  return {};
}

}  // namespace tirelc
