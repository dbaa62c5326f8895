// The builders over node addresses: the one implementation behind the
// builders of compiled.hpp (which take node addresses or A stack slots) and
// those of the C interface (which take A stack slots).  The nodes given must
// have been read since the last allocation; the builders protect them on the
// A stack while they allocate.
#pragma once

#include <cstddef>

#include "tirel/compiled.hpp"

namespace tirel {

// The most node arguments a builder takes: a tuple's components.  Larger
// nodes are built by compiled code from the A stack, not through these.
constexpr size_t kMaxBuilderArgs = 32;

// Stops the process with a message when a builder is given more than
// kMaxBuilderArgs node arguments.
void check_builder_args(size_t count);

addr_t build_nodes(uint32_t w0, const addr_t *nodes, size_t count, uint32_t min_words);
addr_t make_closure_nodes(addr_t code, const addr_t *nodes, size_t count);
addr_t make_constructor_nodes(addr_t descriptor, const addr_t *nodes, size_t count);
// `pointer_fields` holds as many nodes as the record has pointer fields,
// `basic_words` the rest of its words.
addr_t make_record_nodes(addr_t record_descriptor, const addr_t *pointer_fields, const uint32_t *basic_words);
// f applied to the arguments one at a time, left to right; the result in HNF.
addr_t apply_nodes(addr_t f, const addr_t *args, size_t count);

}  // namespace tirel
