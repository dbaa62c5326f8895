#include "support.h"

#include <pthread.h>

#include <cstdio>
#include <functional>

#include "compiler/fixity.h"
#include "compiler/layout.h"
#include "compiler/lexer.h"
#include "compiler/parser.h"

namespace tirelc::testing {

static std::string parsed_tree(const std::string &src, std::string *errors);

static std::string token_text(const Token &t) {
  switch (t.kind) {
    case Tok::Ident: case Tok::Operator: return t.text;
    case Tok::Int: return std::to_string(t.int_value);
    case Tok::Real: {
      char buf[40];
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
  auto run = [](void *p) -> void * {
    (*static_cast<const std::function<void()> *>(p))();
    return nullptr;
  };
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
  FixityTable fixities = FixityTable::library();
  fixities.declare_module(m, diags);
  resolve_fixities(m, fixities, diags);
  if (errors) *errors = diags.format_all();
  return print(m);
}

std::string first_error(const std::string &src) {
  std::string errors;
  tree_of(src, &errors);
  return errors.substr(0, errors.find('\n'));
}

}  // namespace tirelc::testing
