// Results written into the root.  A frame entry entered from its
// eval-args entry has the root, the node its value must be written over,
// just below its frame, and keeps it there through its calls in tail
// position; the eval-args entry says so in `root_below` (tirel/program.hpp),
// which the frame entry takes into its `into_root` on entry and passes on
// to a call in tail position.  A constructor of at most two fields or an Int that such an entry
// builds as its value is then written straight into the root instead of
// being allocated and copied over it: each cell of a lazy list is one node,
// the closure that became it.
//
// The root is read from the A stack after the fields are in frame slots,
// and nothing allocates between the read and the writes.
#include "compiler/codegen_internal.h"

namespace tirelc::codegen {

// The value of the function: the constructor `descriptor` of the fields in
// the frame slots listed (none, one or two).
void BodyEmitter::constructor_result(const std::string &descriptor, const std::vector<int> &fields,
                                     const std::string &allocated) {
  line("if (into_root) {");
  line("  addr_t root = word(fp - 4u);");
  line("  word(root, 0) = hnf_word(" + descriptor + ", " + std::to_string(fields.size()) + ");");
  for (size_t i = 0; i < fields.size(); ++i)
    line("  word(root, " + std::to_string(i + 1) + ") = " + slot(fields[i]) + ";");
  line("  A0 = root;");
  line("} else {");
  line("  A0 = " + allocated + ";");
  line("}");
}

// The value of the function: an Int.
void BodyEmitter::int_result(const std::string &value) {
  line("if (into_root) {");
  line("  addr_t root = word(fp - 4u);");
  line("  word(root, 0) = INT + 2;");
  line("  sword(root + 4) = " + value + ";");
  line("  A0 = root;");
  line("} else {");
  line("  A0 = box_int(" + value + ");");
  line("}");
}

}  // namespace tirelc::codegen
