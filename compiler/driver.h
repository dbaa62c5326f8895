// The command line of tirelc.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tirelc {

// Runs tirelc with the arguments after the program name; diagnostics go
// to err.  Returns the exit status: 0, or 1 after any error.
int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

}  // namespace tirelc
