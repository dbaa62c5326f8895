#include "compiler/export_names.h"

namespace tirelc {

static const char *code_of(char c) {
  switch (c) {
    case '_': return "__";
    case '+': return "_A";
    case '-': return "_S";
    case '*': return "_M";
    case '/': return "_D";
    case '=': return "_E";
    case '<': return "_L";
    case '>': return "_G";
    case '.': return "_P";
    case ':': return "_C";
    case '#': return "_H";
    case '~': return "_T";
    case '|': return "_O";
    case '^': return "_NC";
    case '%': return "_NP";
    case '!': return "_NE";
    case '&': return "_NA";
    case '\'': return "_Q";
    case '$': return "_ND";
    case '?': return "_NQ";
    case '@': return "_NT";
    case '\\': return "_NB";
    default: return nullptr;
  }
}

std::string encode_name(const std::string &name) {
  std::string out;
  for (char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += c;
      continue;
    }
    const char *code = code_of(c);
    if (!code) return {};
    out += code;
  }
  return out;
}

std::string export_symbol(const std::string &module, const std::string &kind, const std::string &name) {
  return "e__" + encode_name(module) + "__" + kind + encode_name(name);
}

}  // namespace tirelc
