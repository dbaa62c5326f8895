// Turning generated C++ into a program: clang++ with the library's headers,
// linked with libtirel.so, both found where tirelc lies (the build tree or
// an installed prefix).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tirelc {

struct Toolchain {
  std::vector<std::string> include_dirs;  // tirel/program.hpp and tirel/image_address.h
  std::string library_dir;                // libtirel.so
  std::string interface_dir;              // the library's .tli files and Basics.tl
};

// Where the headers, the library and its interfaces are for this tirelc.
Toolchain find_toolchain();

// Compiles cpp into the program `output` at the optimisation level given
// ("-O1").  Returns clang++'s status (0 when it succeeded); its messages go
// to err.
int compile_program(const std::string &cpp, const std::string &output, const std::string &optimisation,
                    const Toolchain &tools, std::ostream &err);

}  // namespace tirelc
