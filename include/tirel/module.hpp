// Module helpers: a compiled library module written by hand in C++.
//
// One definition of a function gives all its entries under the encoded
// export names of the library's naming scheme:
//
//   TIREL_MODULE(StdInt, "StdInt");          // the name record, first in the module's data
//
//   int32_t add_int(int32_t x, int32_t y) { return x + y; }
//   TIREL_FUNCTION(StdInt, _A_Ai, "++i", add_int);
//
// gives the descriptor e__StdInt__d_A_Ai (curry table ending in the lazy
// entry), the node entry e__StdInt__n_A_Ai (a code address), the strict
// entry e__StdInt__s_A_Ai (an exported host routine) and the eval-args and
// lazy entries behind them.  The encoded name is written as a C token (the
// symbols must be named at compile time); a static assertion checks it
// against the encoding of the source name, so the two cannot drift apart.
//
// The parameter and result types of the definition say how each argument
// is passed and how far it is evaluated:
//
//   int32_t        Int, strict, unboxed               register class B
//   unsigned char  Char, strict, unboxed              register class B
//   bool           Bool, strict, unboxed              register class B
//   double         Real, strict, unboxed              register class F
//   String         String, strict: the string object  register class A
//                  (an ARRAY box is taken apart)
//   Node           any value, evaluated to head normal form   class A
//   Lazy           any value, passed as it is (not evaluated) class A
//   File           File, strict, unboxed: two basic words,    class B
//                  the file number then the second word (-1 for a
//                  unique file, the read position of a shared one)
//
// Strict entries: the arguments of each register class are passed by the
// machine's one rule for register pairs: one in register 0 (A0, B0, F0); with
// two or more the first in register 1 and the second in register 0; the
// third and further on the stack of their class, the third on top (node
// arguments on the A stack; basic ones on the BC stack, reals there too, two
// words each, below the basic ones).  A File takes two places of class B,
// its number first.  The strict entry takes its stack arguments off.  The
// result is in B0 (Int, Char, Bool), B1 and B0 (File: number, second word),
// F0 (Real) or A0 (String: the string object; Node: a node in head normal
// form).
//
// A function on host values gets its node arguments as addresses, which are
// stale after anything that allocates: it may evaluate or allocate once, as
// its last use of them, and no more.  A function whose strict entry works on
// the registers itself (it keeps nodes on the A stack across allocations,
// calls other entries, …) names its signature with the same types and
// writes the body of its strict entry:
//
//   TIREL_STRICT(StdList, map, "map", Node(Lazy, Node)) {
//     … A1 = f, A0 = the list in head normal form; the result in A0 …
//   }
//
// The generated entries:
//   node entry  black-holes the closure, loads its arguments and continues in
//               the eval-args entry (the update stub runs eval_upd_N with it);
//   eval-args   evaluates the strict arguments left to right, unboxes them,
//               calls the strict entry and boxes the result in place into
//               the root: an INT, CHAR, BOOL or REAL node, an ARRAY node
//               holding a String result, or a copy of a Node result;
//   lazy entry  (last curry position, arity >= 1) the same from a partial
//               application and its last argument, into a new node.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tirel/compiled.hpp"

namespace tirel {

// ---------------------------------------------------------------------------
// Export names: e__ + encoded module + __ + entry kind + encoded function.
// Letters and digits stand for themselves; the other characters of a name
// are replaced by the table below.

// Appends the encoding of `name` to `out` (anything with push_back(char)).
// False when the name holds a character without an encoding.
template <class Out>
constexpr bool encode_name_into(std::string_view name, Out &out) {
  for (char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
      continue;
    }
    const char *code = nullptr;
    switch (c) {
      case '_': code = "__"; break;
      case '.': code = "_P"; break;
      case '+': code = "_A"; break;
      case ':': code = "_C"; break;
      case '-': code = "_S"; break;
      case '#': code = "_H"; break;
      case '*': code = "_M"; break;
      case '~': code = "_T"; break;
      case '/': code = "_D"; break;
      case '|': code = "_O"; break;
      case '=': code = "_E"; break;
      case '^': code = "_NC"; break;
      case '<': code = "_L"; break;
      case '%': code = "_NP"; break;
      case '>': code = "_G"; break;
      case '!': code = "_NE"; break;
      case '&': code = "_NA"; break;
      default: return false;
    }
    for (; *code; ++code) out.push_back(*code);
  }
  return true;
}

// The encoded name, or "" when the name cannot be encoded.
std::string encode_name(std::string_view name);
// The exported symbol of entry `kind` ("d", "n", "ea", "s", "l", "r") of a
// function of a module: export_name("StdInt", "s", "==+i") is
// "e__StdInt__s_E_E_Ai".
std::string export_name(std::string_view module, std::string_view kind, std::string_view function);

namespace module_detail {
// Compares what encode_name_into produces with an expected text.
struct EncodingCheck {
  std::string_view expected;
  size_t at = 0;
  bool equal = true;
  constexpr void push_back(char c) {
    if (at >= expected.size() || expected[at] != c) equal = false;
    ++at;
  }
};
}  // namespace module_detail

// Whether `encoded` is the encoding of `name` (for static assertions).
constexpr bool encodes_as(std::string_view name, std::string_view encoded) {
  module_detail::EncodingCheck check{encoded};
  return encode_name_into(name, check) && check.equal && check.at == encoded.size();
}

// ---------------------------------------------------------------------------
// Values of nodes in head normal form.

inline int32_t int_value(addr_t n) { return tirel_int_value(n); }
inline unsigned char char_value(addr_t n) { return tirel_char_value(n); }
inline bool bool_value(addr_t n) { return tirel_bool_value(n); }
inline double real_value(addr_t n) { return tirel_real_value(n); }
// The string or array object of an evaluated String value: a _STRING__ or
// _ARRAY__ node itself, or the object an ARRAY box holds.
inline addr_t string_object(addr_t n) { return word(n) == hnf_word(ARRAY, 1) ? word(n, 1) : n; }

// ---------------------------------------------------------------------------
// Argument and result kinds.

struct String {
  addr_t node;
};
struct Node {
  addr_t node;
};
struct Lazy {
  addr_t node;
};
// A File value: a record node of descriptor FILE with two basic fields.
struct File {
  int32_t number;
  int32_t second;  // -1 for a unique file; the read position of a shared one
};

enum class Kind : uint8_t { Int, Char, Bool, Real, String, Node, Lazy, File };
enum class RegisterClass : uint8_t { A, B, F };

template <class T>
constexpr Kind kind_of() {
  if constexpr (std::is_same_v<T, int32_t>) return Kind::Int;
  else if constexpr (std::is_same_v<T, unsigned char>) return Kind::Char;
  else if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
  else if constexpr (std::is_same_v<T, double>) return Kind::Real;
  else if constexpr (std::is_same_v<T, String>) return Kind::String;
  else if constexpr (std::is_same_v<T, Node>) return Kind::Node;
  else if constexpr (std::is_same_v<T, File>) return Kind::File;
  else {
    static_assert(std::is_same_v<T, Lazy>, "a library function takes and returns Int (int32_t), Char "
                                           "(unsigned char), Bool, Real (double), String, Node, Lazy or File");
    return Kind::Lazy;
  }
}

constexpr RegisterClass register_class(Kind k) {
  return k == Kind::Real ? RegisterClass::F
         : (k == Kind::String || k == Kind::Node || k == Kind::Lazy) ? RegisterClass::A
                                                                       : RegisterClass::B;
}
constexpr bool is_strict(Kind k) { return k != Kind::Lazy; }
// The places a value of kind k takes in its register class.
constexpr int places_taken(Kind k) { return k == Kind::File ? 2 : 1; }

// The signature of a function: the kinds of its arguments and its result.
template <class F>
struct Signature;
template <class R, class... Args>
struct Signature<R(Args...)> {
  static constexpr int arity = int(sizeof...(Args));
  static constexpr Kind result = kind_of<R>();
  static constexpr std::array<Kind, sizeof...(Args)> args{kind_of<Args>()...};
};
template <class R, class... Args>
struct Signature<R (*)(Args...)> : Signature<R(Args...)> {};

// ---------------------------------------------------------------------------
// Moving arguments and results between host values and the registers.  An
// argument travels as 64 bits: a node address, a basic value, or the bits
// of a double.

namespace module_detail {

template <size_t N>
struct Places {
  // the first place of each argument within its register class, and the
  // places of each class
  std::array<int, N> index{};
  int count_a = 0, count_b = 0, count_f = 0;
};

template <size_t N>
constexpr Places<N> places_of(const std::array<Kind, N> &kinds) {
  Places<N> p;
  for (size_t i = 0; i < N; ++i) {
    switch (register_class(kinds[i])) {
      case RegisterClass::A: p.index[i] = p.count_a++; break;
      case RegisterClass::B:
        p.index[i] = p.count_b;
        p.count_b += places_taken(kinds[i]);
        break;
      case RegisterClass::F: p.index[i] = p.count_f++; break;
    }
  }
  return p;
}

inline uint64_t real_bits(double d) { return std::bit_cast<uint64_t>(d); }
inline double bits_real(uint64_t b) { return std::bit_cast<double>(b); }

// Register j (0 or 1) of a class, as 64 bits.
inline uint64_t read_register(RegisterClass c, int j) {
  switch (c) {
    case RegisterClass::A: return j ? A1 : A0;
    case RegisterClass::B: return uint32_t(j ? B1 : B0);
    case RegisterClass::F: return real_bits(j ? F1 : F0);
  }
  return 0;
}
inline void write_register(RegisterClass c, int j, uint64_t v) {
  switch (c) {
    case RegisterClass::A: (j ? A1 : A0) = uint32_t(v); break;
    case RegisterClass::B: (j ? B1 : B0) = int32_t(uint32_t(v)); break;
    case RegisterClass::F: (j ? F1 : F0) = bits_real(v); break;
  }
}

// The register of the j-th of m places of one class: 0 or 1, or -1 for a
// place on the stack.
constexpr int register_of(int j, int m) { return m == 1 ? 0 : j == 0 ? 1 : j == 1 ? 0 : -1; }

// Part h of a value that takes several places (a File: its number, then
// its second word); the whole value when it takes one.
inline uint64_t place_part(Kind k, uint64_t v, int h) { return places_taken(k) == 1 ? v : uint32_t(v >> (32 * h)); }
inline uint64_t with_part(Kind k, uint64_t v, int h, uint64_t part) {
  return places_taken(k) == 1 ? part : v | (uint64_t(uint32_t(part)) << (32 * h));
}

}  // namespace module_detail

// Puts the arguments where a strict entry of signature Sig expects them.
template <class Sig>
void pass_arguments(const uint64_t *values) {
  using namespace module_detail;
  constexpr auto places = places_of(Sig::args);
  constexpr int n = Sig::arity;
  // Stack arguments first, the last deepest and the third on top; reals
  // below the basic ones on the BC stack.
  for (int i = n - 1; i >= 0; --i)
    if (register_class(Sig::args[i]) == RegisterClass::F && places.index[i] >= 2) {
      push_b(int32_t(uint32_t(values[i] >> 32)));
      push_b(int32_t(uint32_t(values[i])));
    }
  for (int i = n - 1; i >= 0; --i) {
    for (int h = places_taken(Sig::args[i]) - 1; h >= 0; --h) {
      if (places.index[i] + h < 2) continue;
      uint64_t part = place_part(Sig::args[i], values[i], h);
      if (register_class(Sig::args[i]) == RegisterClass::B) push_b(int32_t(uint32_t(part)));
      if (register_class(Sig::args[i]) == RegisterClass::A) push_a(uint32_t(part));
    }
  }
  for (int i = 0; i < n; ++i) {
    RegisterClass c = register_class(Sig::args[i]);
    int m = c == RegisterClass::A ? places.count_a : c == RegisterClass::B ? places.count_b : places.count_f;
    for (int h = 0; h < places_taken(Sig::args[i]); ++h) {
      int r = register_of(places.index[i] + h, m);
      if (r >= 0) write_register(c, r, place_part(Sig::args[i], values[i], h));
    }
  }
}

// Takes the arguments of a strict entry of signature Sig off the registers
// and stacks.
template <class Sig>
void take_arguments(uint64_t *values) {
  using namespace module_detail;
  constexpr auto places = places_of(Sig::args);
  constexpr int n = Sig::arity;
  constexpr int stacked_a = places.count_a > 2 ? places.count_a - 2 : 0;
  constexpr int stacked_b = places.count_b > 2 ? places.count_b - 2 : 0;
  constexpr int stacked_f = places.count_f > 2 ? places.count_f - 2 : 0;
  for (int i = 0; i < n; ++i) {
    RegisterClass c = register_class(Sig::args[i]);
    int m = c == RegisterClass::A ? places.count_a : c == RegisterClass::B ? places.count_b : places.count_f;
    values[i] = 0;
    for (int h = 0; h < places_taken(Sig::args[i]); ++h) {
      int j = places.index[i] + h;
      int r = register_of(j, m);
      uint64_t part;
      if (r >= 0) part = read_register(c, r);
      else if (c == RegisterClass::A) part = a_slot(j - 2);
      else if (c == RegisterClass::B) part = uint32_t(sword(bsp + 4 * uint32_t(j - 2)));
      else part = real_bits(read_double(bsp + 4 * stacked_b + 8 * uint32_t(j - 2)));
      values[i] = with_part(Sig::args[i], values[i], h, part);
    }
  }
  asp -= 4 * stacked_a;
  bsp += 4 * stacked_b + 8 * stacked_f;
}

namespace module_detail {

template <class T>
T from_bits(uint64_t v) {
  if constexpr (std::is_same_v<T, double>) return bits_real(v);
  else if constexpr (std::is_same_v<T, bool>) return uint32_t(v) != 0;
  else if constexpr (std::is_same_v<T, unsigned char>) return static_cast<unsigned char>(v);
  else if constexpr (std::is_same_v<T, int32_t>) return int32_t(uint32_t(v));
  else if constexpr (std::is_same_v<T, File>) return File{int32_t(uint32_t(v)), int32_t(uint32_t(v >> 32))};
  else return T{uint32_t(v)};
}

template <class T>
void give_result(T r) {
  if constexpr (std::is_same_v<T, double>) F0 = r;
  else if constexpr (std::is_same_v<T, bool>) B0 = r ? 1 : 0;
  else if constexpr (std::is_same_v<T, unsigned char>) B0 = r;
  else if constexpr (std::is_same_v<T, int32_t>) B0 = r;
  else if constexpr (std::is_same_v<T, File>) {
    B1 = r.number;
    B0 = r.second;
  } else A0 = r.node;
}

// The 64-bit form of an evaluated (or, for Lazy, unevaluated) argument node.
inline uint64_t unbox(Kind k, addr_t n) {
  switch (k) {
    case Kind::Int: return uint32_t(int_value(n));
    case Kind::Char: return char_value(n);
    case Kind::Bool: return bool_value(n) ? 1 : 0;
    case Kind::Real: return real_bits(real_value(n));
    case Kind::String: return string_object(n);
    case Kind::Node:
    case Kind::Lazy: return n;
    case Kind::File: return word(n, 1) | uint64_t(word(n, 2)) << 32;
  }
  return 0;
}

template <auto F, class R, class... Args, size_t... I>
void call_with_values(R (*)(Args...), const uint64_t *values, std::index_sequence<I...>) {
  if constexpr (sizeof...(Args) == 0) {
    (void)values;
    give_result<R>(F());
  } else {
    give_result<R>(F(from_bits<Args>(values[I])...));
  }
}

}  // namespace module_detail

// The strict entry of a function written on host values: takes the
// arguments from the registers, calls F, gives its result.
template <auto F>
void strict_from_value() {
  using Sig = Signature<decltype(F)>;
  uint64_t values[Sig::arity > 0 ? Sig::arity : 1];
  take_arguments<Sig>(values);
  module_detail::call_with_values<F>(F, values, std::make_index_sequence<size_t(Sig::arity)>{});
}

// The arguments lie on the A stack, argument 1 on top and the last deepest:
// evaluates the strict ones in place, left to right, then takes all of them
// off and calls the strict entry with them.
template <class Sig, Routine Strict>
void call_strict_from_frame() {
  constexpr int n = Sig::arity;
  for (int i = 0; i < n; ++i) {
    if (!is_strict(Sig::args[i])) continue;
    addr_t value = eval(a_slot(i));
    a_slot(i) = value;
  }
  uint64_t values[n > 0 ? n : 1];
  for (int i = 0; i < n; ++i) values[i] = module_detail::unbox(Sig::args[i], a_slot(i));
  asp -= 4 * n;
  pass_arguments<Sig>(values);
  Strict();
}

// Boxes the result that a strict entry left in the registers into the
// root: the node entry's value, written in place.
template <Kind R>
void box_result_into(addr_t root) {
  if constexpr (R == Kind::Int) {
    word(root, 0) = INT + 2;
    sword(root + 4) = B0;
  } else if constexpr (R == Kind::Char) {
    word(root, 0) = CHAR + 2;
    word(root, 1) = uint8_t(B0);
  } else if constexpr (R == Kind::Bool) {
    word(root, 0) = BOOL + 2;
    word(root, 1) = B0 != 0;
  } else if constexpr (R == Kind::Real) {
    word(root, 0) = REAL + 2;
    write_double(root + 4, F0);
  } else if constexpr (R == Kind::String) {
    word(root, 0) = hnf_word(ARRAY, 1);
    word(root, 1) = A0;
  } else if constexpr (R == Kind::File) {
    word(root, 0) = tirel_FILE + 2;
    sword(root + 4) = B1;
    sword(root + 8) = B0;
  } else {
    fill(root, A0);
  }
  A0 = root;
}

// Boxes the result in the registers into a new node in A0 (the lazy entry's
// value).  A Node result is its own box.
template <Kind R>
void box_result_new() {
  if constexpr (R == Kind::Int) A0 = make_int(B0);
  else if constexpr (R == Kind::Char) A0 = make_char(uint8_t(B0));
  else if constexpr (R == Kind::Bool) A0 = make_bool(B0 != 0);
  else if constexpr (R == Kind::Real) A0 = make_real(F0);
  else if constexpr (R == Kind::String) {
    addr_t box = allocate(2, 1);  // keeps the string in A0
    word(box, 0) = hnf_word(ARRAY, 1);
    word(box, 1) = A0;
    A0 = box;
  } else if constexpr (R == Kind::File) {
    addr_t file = allocate(3);
    word(file, 0) = tirel_FILE + 2;
    sword(file + 4) = B1;
    sword(file + 8) = B0;
    A0 = file;
  }
}

// ---------------------------------------------------------------------------
// Modules and their functions.

// A function of a module as the tests and tools see it.
struct LibraryFunction {
  std::string_view name;
  int arity;
  const Kind *argument_kinds;  // arity entries
  Kind result_kind;
  addr_t descriptor;
  addr_t node_entry;
  Routine strict_entry;
};

class Module {
 public:
  // Lays out the module's name record: the first thing in its data.
  explicit Module(std::string_view name);
  std::string_view name() const { return name_; }
  addr_t name_record() const { return name_record_; }
  const std::vector<LibraryFunction> &functions() const { return functions_; }
  const LibraryFunction *function(std::string_view name) const;

  // Lays out a function's descriptor (the lazy entry in its last curry
  // position) and its node entry's code record.  A function that only its
  // own module names (not exported) is not listed among functions().
  void define(std::string_view name, int arity, const Kind *argument_kinds, Kind result_kind, Routine strict,
              Routine eval_args, Routine lazy, Routine node, uint32_t &descriptor, uint32_t &node_entry,
              bool exported = true);

 private:
  std::string_view name_;
  addr_t name_record_;
  std::vector<LibraryFunction> functions_;
};

// The modules laid out so far, in load order; null when there is none of
// that name.
const Module *find_module(std::string_view name);

// The entries generated for a function of signature Sig and strict entry
// Strict.
template <class Sig, Routine Strict>
struct FunctionEntries {
  // A1, A0 and the A stack as eval_upd_N hands them over (see node_entry).
  static void eval_args() {
    constexpr int n = Sig::arity;
    if constexpr (n == 0) {
      push_a(A0);  // the root
    } else if constexpr (n == 1) {
      push_a(A0);  // the root
      push_a(A1);
    } else {
      push_a(A0);
      push_a(A1);
    }
    call_strict_from_frame<Sig, Strict>();
    box_result_into<Sig::result>(pop_a());
  }

  // A1: the partial application holding arity − 1 arguments; A0: the last.
  static void lazy() {
    constexpr int held = Sig::arity - 1;
    push_a(A0);
    addr_t partial = A1;
    for (int i = held; i >= 1; --i) push_a(constructor_arg(partial, held, i));
    call_strict_from_frame<Sig, Strict>();
    box_result_new<Sig::result>();
  }

  FunctionEntries(Module &module, std::string_view name, uint32_t &descriptor, uint32_t &node,
                  bool exported = true) {
    module.define(name, Sig::arity, Sig::args.data(), Sig::result, Strict, eval_args,
                  Sig::arity > 0 ? Routine(lazy) : Routine(nullptr), node_entry<Sig::arity, eval_args>, descriptor,
                  node, exported);
  }
};

// ---------------------------------------------------------------------------
// Static data, applications and stopping.

// A static string node in the module's data (a message, a constant text).
struct StaticString {
  addr_t node;
  explicit StaticString(std::string_view text) : node(define_static_string(text)) {}
};

// StdMisc's abort: writes the characters of the string (a _STRING__ node or
// an ARRAY box of one) to standard output and halts.
[[noreturn]] void abort_with(addr_t string);
// A run-time error: writes the message to standard output and halts.
[[noreturn]] void run_time_error(const char *message);

// An unevaluated application f x is make_application(f, x) of compiled.hpp.
// A function or dictionary argument f is applied to evaluated or lazy
// arguments by apply(f, x) and apply(f, {x, y}) of compiled.hpp, through the
// curry table of its descriptor; the result comes back in head normal form.

}  // namespace tirel

// ---------------------------------------------------------------------------
// Definitions.  `Mod` is the encoded module name and `Enc` the encoded
// function name, as C tokens; `Name` is the source name.

#define TIREL_MODULE(Mod, Name)                                                                 \
  static_assert(::tirel::encodes_as(Name, #Mod), "module " Name " is not encoded as " #Mod); \
  static ::tirel::Module tirel_module_##Mod { Name }

#define TIREL_FUNCTION_ENTRIES_(Mod, Enc, Name, Sig)                                                \
  static_assert(::tirel::encodes_as(Name, #Enc), "function " Name " is not encoded as " #Enc);     \
  extern "C" {                                                                                      \
  uint32_t e__##Mod##__d##Enc, e__##Mod##__n##Enc;                                                  \
  void e__##Mod##__s##Enc();                                                                        \
  }                                                                                                 \
  static ::tirel::FunctionEntries<Sig, e__##Mod##__s##Enc> tirel_function_##Mod##Enc{               \
      tirel_module_##Mod, Name, e__##Mod##__d##Enc, e__##Mod##__n##Enc};

// A function defined on host values: `...` names a function (or a
// captureless lambda) whose parameter and result types give the signature.
#define TIREL_FUNCTION(Mod, Enc, Name, ...)                                        \
  static constexpr auto tirel_value_##Mod##Enc = +(__VA_ARGS__);                   \
  TIREL_FUNCTION_ENTRIES_(Mod, Enc, Name, ::tirel::Signature<std::remove_const_t<decltype(tirel_value_##Mod##Enc)>>) \
  extern "C" void e__##Mod##__s##Enc() { ::tirel::strict_from_value<tirel_value_##Mod##Enc>(); }

// A function whose strict entry is written on the registers: the body of
// the strict entry follows the macro.  Sig is a function type of the kinds
// above, for example Node(Lazy, Node).
#define TIREL_STRICT(Mod, Enc, Name, Sig)                              \
  TIREL_FUNCTION_ENTRIES_(Mod, Enc, Name, ::tirel::Signature<Sig>)     \
  extern "C" void e__##Mod##__s##Enc()

// A function that only its own module names (a helper whose closures a
// library function leaves in its results): the same entries as
// TIREL_FUNCTION, with internal linkage.  `Function` is a function of the
// module written on host values; `Descriptor` and `NodeEntry` are uint32_t
// variables of the module that receive its descriptor and node entry.
#define TIREL_LOCAL_FUNCTION(Mod, Name, Function, Descriptor, NodeEntry)                                  \
  static void tirel_local_strict_##Function() { ::tirel::strict_from_value<&Function>(); }               \
  static ::tirel::FunctionEntries<::tirel::Signature<decltype(&Function)>, tirel_local_strict_##Function> \
      tirel_local_##Function{tirel_module_##Mod, Name, Descriptor, NodeEntry, false};

// Exports the eval-args entry e__Mod__eaEnc of a function defined above.
#define TIREL_EXPORT_EVAL_ARGS(Mod, Enc)                                                  \
  extern "C" void e__##Mod##__ea##Enc() {                                                 \
    [[clang::musttail]] return decltype(tirel_function_##Mod##Enc)::eval_args();          \
  }
