/*
 * Builds the names under which compiled code is exported. instance_export_name and with_classes
 * compose readable names from members, types and classes; export_symbol encodes such a name,
 * together with its module, into letters, digits and underscores.
 */
#include "compiler/export_names.h"

#include <algorithm>
#include <vector>

namespace tirelc {

// Each code starts with an underscore, and no one-letter code is N, so encoded text can be split
// in only one way: `a+` gives a_A, while `a_A` gives a__A. A new code must keep to this.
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
    // One character without a code empties the whole result, not just its own place.
    if (!code) return {};
    out += code;
  }
  return out;
}

// Module `List`, kind `n` and name `++` give e__List__n_A_A. The kind goes in unencoded.
std::string export_symbol(const std::string &module, const std::string &kind, const std::string &name) {
  return "e__" + encode_name(module) + "__" + kind + encode_name(name);
}

// The name a user instance is exported under: member+T, T the type's
// name, and its classes for an instance with a context.
std::string instance_export_name(const Decl &d) {
  const Type *head = d.type.get();
  // For a type applied to arguments, only the type being applied gives the code.
  if (head->kind == TypeKind::App) head = head->args[0].get();
  std::string code;
  switch (head->kind) {
    case TypeKind::List: code = "l"; break;
    case TypeKind::Tuple: code = "t" + std::to_string(head->args.size()); break;
    case TypeKind::Array: code = head->array_kind == ArrayKind::Lazy ? "a" : head->array_kind == ArrayKind::Strict ? "!" : "#"; break;
    case TypeKind::Name:
      code = head->name == "Int" ? "i" : head->name == "Char" ? "c" : head->name == "Bool" ? "b" : head->name == "Real" ? "r"
           : head->name == "File" ? "f" : head->name == "String" ? "#" : head->name;
      break;
    default: code = "?"; break;
  }
  std::vector<std::string> classes;
  for (const Constraint &c : d.context) classes.push_back(c.class_name);
  // Sorted so that the order in which the context is written does not change the name. Member `==`
  // for lists with class `==` gives `==+l+<.==>`.
  std::sort(classes.begin(), classes.end());
  return with_classes(d.names[0] + "+" + code, classes);
}

std::string with_classes(const std::string &name, const std::vector<std::string> &context) {
  if (context.empty()) return name;
  std::string out = name + "+<";
  // The classes `<` and `+` after `sort` give `sort+<.<:.+>`; the order is kept as passed in.
  for (size_t i = 0; i < context.size(); ++i) out += (i ? ":." : ".") + context[i];
  return out + ">";
}

}  // namespace tirelc
