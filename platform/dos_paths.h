// What the path calls know of the process beside the kernel-call surface.
#pragma once

#include <string>

namespace tirel::platform {

// The process's working directory, or "" with errno set when it has none
// (it was removed, or it cannot be reached).
std::string working_directory();

}  // namespace tirel::platform
