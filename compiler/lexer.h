// The lexer: comments, names, operators, literals, with positions.
#pragma once

#include <vector>

#include "compiler/source.h"
#include "compiler/token.h"

namespace tirelc {

// Splits a file into tokens ending with one End token.  Errors are
// reported and the offending characters skipped, so that one run finds
// them all.
std::vector<Token> lex(Diagnostics &diags, uint32_t file);

bool is_operator_char(char c);

}  // namespace tirelc
