// The input script: one action a line (see execute_script_line in
// input_script.cpp for the forms).
#pragma once

#include <string>

namespace tirel::platform {

// Runs one line.  Lines run by the queue's own reading (from_queue) leave the
// waiting and dispatching to the loop that reads; lines run directly (the
// test interface) dispatch themselves.  0 done, -1 malformed (a message on
// standard error).
int execute_script_line(const std::string &line, bool from_queue);

// Runs the open script's next lines while nothing is pending and no wait is
// running; true when it ran one.
bool script_step();
bool script_has_lines();
// Opens a script file for the queue to read (the environment variable
// TIREL_INPUT_SCRIPT names one when the desktop is made); false when it
// cannot be read.
bool open_input_script(const char *path);

}  // namespace tirel::platform
