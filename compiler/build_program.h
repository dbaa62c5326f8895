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
// ("-O1"), linked with the objects of the modules it imports.  Returns 0
// when clang++ succeeded, 1 otherwise; its messages go to err.
int compile_program(const std::string &cpp, const std::vector<std::string> &objects, const std::string &output,
                    const std::string &optimisation, const Toolchain &tools, std::ostream &err);

// Compiles the C++ of a module compiled by itself into the object file
// `object`, for compile_program to link.
int compile_object(const std::string &cpp, const std::string &object, const std::string &optimisation,
                   const Toolchain &tools, std::ostream &err);

// What the compiler flags of both depend on beyond the optimisation
// level: a module's object is made again when this changes.
std::string object_flags();

}  // namespace tirelc
