// The result printer (_print__graph) and normal-form evaluation
// (_eval__to__nf): one depth-first walk over a value that evaluates every
// node it reaches to head normal form and, when printing, writes it.
//
// The walk is a loop over an agenda of steps kept in host memory, never a
// recursion, so printing a long list or a deeply right-nested value takes
// no more host stack at the millionth node than at the first.  Every node
// that a pending step refers to lies on the A stack, because evaluation
// allocates and a collection moves nodes.  Node steps and their A stack
// slots are stacked in the same order: the topmost node step owns the
// topmost slot.
//
// A node is expanded into its steps in output order, then pushed onto the
// agenda in reverse.  Tail position falls out of this: the last argument of
// an application is visited with only the application's ")" beneath it, and
// a ")" pushed onto another merges with it into one count of parentheses
// owed.  A list keeps a single step for its rest, whose slot moves along
// the tail as the elements are written.
#include <bit>
#include <vector>

#include "runtime/layout.h"
#include "runtime/printing.h"

namespace tirel {
namespace {

enum class StepKind : uint8_t {
  Visit,      // slot: a node to evaluate and walk (value: the node, while planning)
  ListRest,   // slot: the rest of a list whose first elements are done
  ArrayRest,  // slot: an array of boxed values or records; value: next index
  TextSc,     // text, left out in basic-only mode
  Text,       // text
  NameSc,     // value: a name record, left out in basic-only mode
  Name,       // value: a name record
  Close,      // value: the number of ")" owed (left out in basic-only mode)
  Int,        // value: an integer field
  Char,       // value: a character field, written raw
  Bool,       // value: a boolean field
  Real,       // real: a real field
  Halt,       // an unknown letter in a record's type string
};

struct Step {
  StepKind kind;
  uint32_t value = 0;
  const char *text = nullptr;
  double real = 0;
};

bool is_cons(uint32_t p) { return p == hnf_word(_Cons, 2); }
bool is_nil(uint32_t p) { return p == hnf_word(_Nil, 0); }

// Word i (1-based) of a record node of s words: field 1 in the node, the
// rest in the node (s <= 2) or in the record's block.
uint32_t record_node_word(addr_t node, int s, int i) {
  if (i == 1) return word(node, 1);
  if (s <= 2) return word(node, 2);
  return word(word(node, 2), uint32_t(i - 2));
}

// Word i (1-based) of an unboxed record element starting at `element`.
uint32_t record_element_word(addr_t element, int i) { return word(element, uint32_t(i - 1)); }

// `count` times ")", unless in basic-only mode.
void write_closing(uint32_t count) {
  if (basic_only) return;
  static const char parentheses[] = "))))))))))))))))))))))))))))))))";
  constexpr uint32_t chunk = sizeof parentheses - 1;
  for (; count > chunk; count -= chunk) w_print_text(parentheses, chunk);
  w_print_text(parentheses, int32_t(count));
}

double real_of_words(uint32_t low, uint32_t high) {
  return std::bit_cast<double>(uint64_t(high) << 32 | low);
}

class Walk {
 public:
  explicit Walk(bool printing) : printing_(printing) {}

  // Walks the value of `root` to the end.
  void run(addr_t root) {
    push_a(root);
    agenda_.push_back({StepKind::Visit});
    while (!agenda_.empty()) {
      switch (agenda_.back().kind) {
        case StepKind::Visit:
          agenda_.pop_back();
          visit();
          break;
        case StepKind::ListRest:
          list_rest();
          break;
        case StepKind::ArrayRest:
          array_rest();
          break;
        default: {
          Step step = agenda_.back();
          agenda_.pop_back();
          perform(step);
        }
      }
    }
  }

 private:
  // --- Planning: the steps of one node in output order --------------------

  void plan_text_sc(const char *text) {
    if (printing_) plan_.push_back({StepKind::TextSc, 0, text});
  }
  void plan_text(const char *text) {
    if (printing_) plan_.push_back({StepKind::Text, 0, text});
  }
  void plan_name(StepKind kind, addr_t name_record) {
    if (printing_) plan_.push_back({kind, name_record});
  }
  void plan_basic(StepKind kind, uint32_t value, double real = 0) {
    if (printing_) plan_.push_back({kind, value, nullptr, real});
  }
  void plan_close() {
    if (printing_) plan_.push_back({StepKind::Close, 1});
  }
  void plan_visit(addr_t node) { plan_.push_back({StepKind::Visit, node}); }

  // The fields of a record in the order of its type string; `field(i)`
  // reads word i of the record's layout, where the pointer fields come
  // first.  Each field is preceded by " " (print_sc when `spaces_sc`).
  template <typename Field>
  void plan_fields(addr_t r, bool spaces_sc, Field field) {
    int pointer = 1, basic = record_pointers(r) + 1;
    for (addr_t letter = record_type_string(r); byte_at(letter) != 0; ++letter) {
      if (spaces_sc) plan_text_sc(" ");
      else plan_text(" ");
      switch (byte_at(letter)) {
        case 'a':
          plan_visit(field(pointer++));
          break;
        case 'i':
          plan_basic(StepKind::Int, field(basic++));
          break;
        case 'c':
          plan_basic(StepKind::Char, field(basic++) & 0xFF);
          break;
        case 'b':
          plan_basic(StepKind::Bool, (field(basic++) & 0xFF) != 0);
          break;
        case 'r':
          plan_basic(StepKind::Real, 0, real_of_words(field(basic), field(basic + 1)));
          basic += 2;
          break;
        case 'f':
          plan_text("File");
          basic += 2;
          break;
        default:
          plan_.push_back({StepKind::Halt});
          return;
      }
    }
  }

  // Pushes the plan onto the agenda in reverse, each visited node onto the
  // A stack with its step.
  void commit() {
    for (auto step = plan_.rbegin(); step != plan_.rend(); ++step) {
      if (step->kind == StepKind::Visit) push_a(step->value);
      if (step->kind == StepKind::Close && !agenda_.empty() && agenda_.back().kind == StepKind::Close) {
        agenda_.back().value += step->value;
        continue;
      }
      agenda_.push_back(*step);
    }
    plan_.clear();
  }

  // --- The steps -------------------------------------------------------------

  // Evaluates the node in the top slot and expands it.
  void visit() {
    addr_t node = eval(a_slot(0));
    a_slot(0) = node;
    uint32_t p = word(node);
    if (is_record_word(p)) {
      pop_a();
      plan_record(node, p - 2);
      return commit();
    }
    addr_t d = descriptor_of(p);
    int k = args_held(p);
    if (k == 0) {
      if (d == _ARRAY__) return start_array(node);
      pop_a();
      if (!printing_) return;
      if (d == _STRING__) {
        write_sc("\"");
        write_string_chars(node);
        write_sc("\"");
      } else if (d == _Nil) {
        write_sc("[]");
      } else {
        write_symbol(node, true);
      }
      return;
    }
    if (is_cons(p)) {
      if (printing_) write_sc("[");
      a_slot(0) = word(node, 2);
      agenda_.push_back({StepKind::ListRest});
      push_a(word(node, 1));
      agenda_.push_back({StepKind::Visit});
      return;
    }
    if (d == ARRAY && k == 1) {
      a_slot(0) = word(node, 1);
      agenda_.push_back({StepKind::Visit});
      return;
    }
    pop_a();
    plan_text_sc("(");
    if (d != _Tuple) plan_name(StepKind::NameSc, name_record_of(p));
    for (int i = 1; i <= k; ++i) {
      if (d == _Tuple) {
        if (i > 1) plan_text_sc(",");
      } else {
        plan_text_sc(" ");
      }
      plan_visit(constructor_arg(node, k, i));
    }
    plan_close();
    commit();
  }

  // "(", the record's name, its fields, ")".
  void plan_record(addr_t node, addr_t r) {
    int s = record_size(r);
    plan_text_sc("(");
    plan_name(StepKind::NameSc, word(r - 4));
    plan_fields(r, true, [&](int i) { return record_node_word(node, s, i); });
    plan_close();
  }

  // The array in the top slot: basic elements are written at once; boxed
  // elements and records continue in an ArrayRest step on the same slot.
  void start_array(addr_t array) {
    uint32_t count = word(array, 1), e = word(array, 2);
    bool walked = e == 0 || (is_record_word(e) && (printing_ || record_pointers(e - 2) > 0));
    if (printing_) write_sc("{");
    if (walked && count > 0) {
      agenda_.push_back({StepKind::ArrayRest, 0});
      return;
    }
    pop_a();
    if (!printing_) return;
    addr_t elements = array + 12;
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) write_sc(",");
      if (e == INT + 2) w_print_int(sword(elements + 4 * i));
      else if (e == BOOL + 2) write_boolean(byte_at(elements + i) != 0);
      else w_print_real(read_double(elements + 8 * i));
    }
    write_sc("}");
  }

  // The next element of the array in the top slot; after the last, "}".
  void array_rest() {
    addr_t array = a_slot(0);
    uint32_t index = agenda_.back().value, count = word(array, 1), e = word(array, 2);
    bool last = index + 1 == count;
    if (printing_ && index > 0) write_sc(",");
    if (e == 0) {
      addr_t element = word(array, 3 + index);
      if (last) {
        agenda_.pop_back();
        pop_a();
      } else {
        agenda_.back().value = index + 1;
      }
      plan_visit(element);
    } else {
      addr_t r = e - 2;
      addr_t element = array + 4 * (3 + index * uint32_t(record_size(r)));
      plan_name(StepKind::Name, word(r - 4));
      plan_fields(r, false, [&](int i) { return record_element_word(element, i); });
      if (last) {
        agenda_.pop_back();
        pop_a();
      } else {
        agenda_.back().value = index + 1;
      }
    }
    if (last) plan_text_sc("}");
    commit();
  }

  // Evaluates the rest of a list: another element, or the end.
  void list_rest() {
    addr_t rest = eval(a_slot(0));
    a_slot(0) = rest;
    uint32_t p = word(rest);
    if (is_cons(p)) {
      if (printing_) write_sc(",");
      a_slot(0) = word(rest, 2);
      push_a(word(rest, 1));
      agenda_.push_back({StepKind::Visit});
    } else if (is_nil(p)) {
      if (printing_) write_sc("]");
      pop_a();
      agenda_.pop_back();
    } else {
      // Only an ill-typed program ends a list with anything else.
      _type__error();
    }
  }

  void perform(const Step &step) {
    switch (step.kind) {
      case StepKind::TextSc:
        return write_sc(step.text);
      case StepKind::Text:
        return write_out(step.text);
      case StepKind::NameSc:
        if (!basic_only) write_name_record(step.value);
        return;
      case StepKind::Name:
        return write_name_record(step.value);
      case StepKind::Close:
        return write_closing(step.value);
      case StepKind::Int:
        return w_print_int(int32_t(step.value));
      case StepKind::Char:
        return w_print_char(int32_t(step.value));
      case StepKind::Bool:
        return write_boolean(step.value != 0);
      case StepKind::Real:
        return w_print_real(step.real);
      case StepKind::Halt:
        halt();
      default:
        return;
    }
  }

  bool printing_;
  std::vector<Step> agenda_;
  std::vector<Step> plan_;
};

}  // namespace
}  // namespace tirel

using namespace tirel;

extern "C" {

// A0 = the result node: prints the whole value, then a line end unless in
// basic-only mode.
void _print__graph() {
  Walk(true).run(A0);
  if (!basic_only) write_out("\n");
}

// A0 = the result node: evaluates the whole value, printing nothing.
void _eval__to__nf() { Walk(false).run(A0); }

}  // extern "C"
