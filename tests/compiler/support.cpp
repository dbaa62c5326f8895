/*
 * Feeds source text through the compiler's stages and renders what comes out as strings a test can
 * compare. Token checks stop after lexing or layout, while tree checks go on through parsing and
 * fixity resolution, and the first-error helper keeps only the diagnostics of that path. Whole
 * runs call the driver in-process on files written to a temporary directory. Parsing and driver
 * runs happen on a second thread that the caller joins, so results come back through captured
 * references.
 */
#include "support.h"

#include <pthread.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "compiler/fixity.h"
#include "compiler/modules.h"
#include "compiler/layout.h"
#include "compiler/lexer.h"
#include "compiler/parser.h"

namespace tirelc::testing {

static std::string parsed_tree(const std::string &src, std::string *errors);

// The fixities of Classes.tli, which every module imports, and the module's own.
static FixityTable fixities_for(const Module &m, Diagnostics &diags) {
  std::ifstream in(std::string(TIRELC_LIBRARY_DIR) + "/Classes.tli");
  std::stringstream text;
  text << in.rdbuf();
  // Kept apart from the caller's diagnostics, so problems in the library file don't show up among
  // the errors of the snippet.
  Diagnostics library_diags;
  uint32_t file = library_diags.add_file("Classes.tli", text.str());
  Module classes = parse_module(library_diags, file, true);
  FixityTable table;
  for (const auto &[op, f] : collect_declarations(classes, "Classes", library_diags).fixities) table.declare(op, f);
  for (const auto &[op, f] : collect_declarations(m, "M", diags).fixities) table.declare(op, f);
  return table;
}

static std::string token_text(const Token &t) {
  switch (t.kind) {
    case Tok::Ident: case Tok::Operator: return t.text;
    case Tok::Int: return std::to_string(t.int_value);
    case Tok::Real: {
      char buf[40];
      // %g keeps six significant digits and drops trailing zeros: 2.0 gives r2, which the prefix
      // keeps distinct from the integer 2.
      snprintf(buf, sizeof buf, "%g", t.real_value);
      return std::string("r") + buf;
    }
    case Tok::Char: return "'" + std::to_string(t.int_value) + "'";
    case Tok::String: return "\"" + t.text + "\"";
    case Tok::LBrace: return t.is_virtual ? "v{" : "{";
    case Tok::RBrace: return t.is_virtual ? "v}" : "}";
    case Tok::Semicolon: return t.is_virtual ? "v;" : ";";
    case Tok::Negate: return "neg";
    case Tok::Select: return "sel";
    case Tok::End: return "end";
    default: {
      std::string name = tok_name(t.kind);
      // Strips the surrounding quotes from a quoted name, so `where` becomes where; other names
      // pass unchanged.
      return name.size() > 2 && name[0] == '`' ? name.substr(1, name.size() - 2) : name;
    }
  }
}

std::string tokens_of(const std::string &src, bool with_layout, std::string *errors) {
  Diagnostics diags;
  uint32_t file = diags.add_file("t.tl", src);
  std::vector<Token> raw = lex(diags, file);
  std::string out;
  auto add = [&](const Token &t) {
    if (!out.empty()) out += ' ';
    out += token_text(t);
  };
  if (with_layout) {
    LayoutStream ts(std::move(raw), diags);
    for (Token t = ts.next();; t = ts.next()) {
      if (t.kind == Tok::End) break;
      add(t);
    }
  } else {
    for (const Token &t : raw)
      if (t.kind != Tok::End) add(t);
  }
  // Formatted only after the loop, because the layout stream shares these diagnostics and is
  // driven by next().
  if (errors) *errors = diags.format_all();
  return out;
}

// The stages recurse as deep as the input nests; tirelc runs them on a
// large stack, and so do the tests.
static void on_large_stack(const std::function<void()> &work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size_t(256) << 20);
  pthread_t thread;
  // Captures nothing, so it converts to the plain function pointer pthread_create takes; the work
  // travels as the argument, which stays valid until the join.
  auto run = [](void *p) -> void * {
    (*static_cast<const std::function<void()> *>(p))();
    return nullptr;
  };
  // Without a thread the work still runs, on the caller's own stack.
  if (pthread_create(&thread, &attr, run, const_cast<std::function<void()> *>(&work)) != 0) work();
  else pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

std::string tree_of(const std::string &src, std::string *errors) {
  std::string out;
  on_large_stack([&] { out = parsed_tree(src, errors); });
  return out;
}

std::string parsed_tree(const std::string &src, std::string *errors) {
  Diagnostics diags;
  uint32_t file = diags.add_file("t.tl", src);
  Module m = parse_module(diags, file, false);
  resolve_fixities(m, fixities_for(m, diags), diags);
  if (errors) *errors = diags.format_all();
  return print(m);
}

std::string first_error(const std::string &src) {
  std::string errors;
  tree_of(src, &errors);
  // With no newline, find gives npos and substr keeps the whole string, so empty stays empty.
  return errors.substr(0, errors.find('\n'));
}

}  // namespace tirelc::testing

#include <unistd.h>

#include <filesystem>

#include "compiler/driver.h"

namespace tirelc::testing {

SourceTree::SourceTree() {
  // A writable array, since mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/tirelc-test-XXXXXX";
  const char *made = mkdtemp(pattern);
  root_ = made ? made : "/tmp";
}

SourceTree::~SourceTree() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string SourceTree::write(const std::string &path, const std::string &text) {
  std::filesystem::path full = std::filesystem::path(root_) / path;
  std::filesystem::create_directories(full.parent_path());
  // The temporary stream closes at the end of this statement, so the contents are flushed before
  // the path is returned; binary mode keeps bytes as given.
  std::ofstream(full, std::ios::binary) << text;
  return full.string();
}

Outcome run_tirelc(const std::vector<std::string> &args) {
  Outcome r{};
  on_large_stack([&] {
    std::ostringstream out, err;
    r.status = run(args, out, err);
    r.out = out.str();
    r.err = err.str();
  });
  return r;
}

}  // namespace tirelc::testing
