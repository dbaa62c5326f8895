// Writing values as text on standard output: the pieces the printing entries
// and the result printer share.  Texts written "sc" are left out in
// basic-only mode (-b).
#pragma once

#include "runtime/state.h"

namespace tirel {

// The characters of a name record (length word, then the text).
void write_name_record(addr_t record);
// A text, unless in basic-only mode.
void write_sc(const char *text);
// "True" or "False".
void write_boolean(bool value);
// The characters of a _STRING__ node.
void write_string_chars(addr_t string_node);
// The symbol of an HNF node: INT, CHAR (quoted), BOOL and REAL by value,
// anything else by its descriptor's name.  With `sc`, a character goes
// unquoted and a non-basic node writes nothing in basic-only mode.
void write_symbol(addr_t node, bool sc);

}  // namespace tirel
