/* The command line as Tirel programs see it, for the interface
 * CommandLine.tli: the program's name and the arguments that were not
 * run-time options (global_argc, global_argv).  Compiles as C and C++. */
#ifndef TIREL_COMMAND_LINE_H
#define TIREL_COMMAND_LINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The number of words of the command line, the program's name included. */
int32_t tirel_argument_count(void);

/* Word i of the command line (0 the program's name) as a string record
 * {32-bit length, characters}; the empty string for any other i.  The
 * record stays valid until the next call. */
const uint32_t *tirel_argument(int32_t i);

#ifdef __cplusplus
}
#endif

#endif
