// The types of the checker: variables that unification binds in place,
// and constructors applied to arguments.  Basic types are constructors
// without arguments (Int, Char, Bool, Real, File, World); a list is `[]`
// of one argument, a tuple `(,)` of n, a function `->` of two, an array
// `{}` of its kind (lazy, strict, unboxed, or a variable while unknown)
// and its element; a user type is its module and name (`M.Tree`).
// String is the unboxed array of Char.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tirelc {

struct TyNode;
using Ty = std::shared_ptr<TyNode>;

struct TyNode {
  bool is_var = false;
  int id = 0;        // a variable's number
  int level = 0;     // a variable's binding level: deeper ones are generalised
  bool rigid = false;  // a variable of a signature, which only itself matches
  std::string name;  // a rigid variable's name in its signature
  Ty bound;          // a variable's value once unified
  std::string con;   // a constructor's name
  std::vector<Ty> args;
};

Ty prune(const Ty &t);
Ty con(const std::string &name, std::vector<Ty> args = {});
Ty fun(Ty from, Ty to);
Ty list_of(Ty element);
Ty string_type();

extern const char *const array_con, *const list_con, *const fun_con;
std::string tuple_con(size_t n);
bool is_tuple_con(const std::string &c);

// Names the variables of one or more types alike (a, b, …, in order of
// first appearance) so that an expected and a found type read together.
class TypePrinter {
 public:
  std::string print(const Ty &t);
  // Precedence: 0 anywhere, 1 as a function's argument, 2 as an argument
  // of a constructor.
  std::string print(const Ty &t, int precedence);

 private:
  std::map<const TyNode *, std::string> names_;
};

}  // namespace tirelc
