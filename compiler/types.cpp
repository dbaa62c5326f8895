/*
 * Builds type terms and prints them in source notation. Since variables are bound in place, a type
 * may sit behind a chain of bound variables, so the printer prunes each type before it inspects
 * it. Names given to variables last as long as the printer, so types to be read together need the
 * same one.
 */
#include "compiler/types.h"

namespace tirelc {

const char *const array_con = "{}";
const char *const list_con = "[]";
const char *const fun_con = "->";

// n must be at least 1, as n - 1 is unsigned; 3 gives "(,,)".
std::string tuple_con(size_t n) { return "(" + std::string(n - 1, ',') + ")"; }
bool is_tuple_con(const std::string &c) { return c.size() >= 3 && c[0] == '(' && c[1] == ','; }

// The result is a constructor or an unbound variable; the chain itself is left unchanged.
Ty prune(const Ty &t) {
  Ty r = t;
  while (r->is_var && r->bound) r = r->bound;
  return r;
}

Ty con(const std::string &name, std::vector<Ty> args) {
  auto t = std::make_shared<TyNode>();
  t->con = name;
  t->args = std::move(args);
  return t;
}

Ty fun(Ty from, Ty to) { return con(fun_con, {std::move(from), std::move(to)}); }
Ty list_of(Ty element) { return con(list_con, {std::move(element)}); }
Ty string_type() { return con(array_con, {con("unboxed"), con("Char")}); }

std::string TypePrinter::print(const Ty &t) { return print(t, 0); }

// Precedence: 0 anywhere, 1 as a function's argument, 2 as an argument of
// a constructor.
std::string TypePrinter::print(const Ty &type, int precedence) {
  Ty t = prune(type);
  if (t->is_var) {
    if (t->rigid) return t->name;
    // Keyed by the pruned node, so variables unified with each other share a name.
    auto it = names_.find(t.get());
    if (it != names_.end()) return it->second;
    size_t n = names_.size();
    // The 26th variable is z, the next one t26.
    std::string name = n < 26 ? std::string(1, char('a' + n)) : "t" + std::to_string(n);
    names_[t.get()] = name;
    return name;
  }
  if (t->con == fun_con) {
    // Arrows associate to the right: only a function in argument position needs parentheses, as in
    // (a -> b) -> c.
    std::string s = print(t->args[0], 1) + " -> " + print(t->args[1], 0);
    return precedence > 0 ? "(" + s + ")" : s;
  }
  if (t->con == list_con) return "[" + print(t->args[0], 0) + "]";
  if (is_tuple_con(t->con)) {
    std::string s = "(";
    for (size_t i = 0; i < t->args.size(); ++i) s += (i ? ", " : "") + print(t->args[i], 0);
    return s + ")";
  }
  if (t->con == array_con) {
    Ty kind = prune(t->args[0]);
    Ty element = prune(t->args[1]);
    if (!kind->is_var && kind->con == "unboxed" && !element->is_var && element->con == "Char") return "String";
    // Lazy and still unknown kinds both print without a mark.
    std::string mark = kind->is_var ? "" : kind->con == "strict" ? "!" : kind->con == "unboxed" ? "#" : "";
    return "{" + mark + print(element, 0) + "}";
  }
  // Cuts through the first dot: M.Tree prints as Tree.
  std::string name = t->con.substr(t->con.find('.') == std::string::npos ? 0 : t->con.find('.') + 1);
  if (t->args.empty()) return name;
  std::string s = name;
  for (const Ty &a : t->args) s += " " + print(a, 2);
  return precedence > 1 ? "(" + s + ")" : s;
}

}  // namespace tirelc
