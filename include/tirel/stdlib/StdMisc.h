/* StdMisc: stopping the program.
 * Each function: its Tirel type (! marks a strict argument), then the
 * registers of its strict entry.  See tirel/stdlib/library.h for the
 * conventions.  Compiles as C and as C++. */
#ifndef TIREL_STDLIB_STDMISC_H
#define TIREL_STDLIB_STDMISC_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* abort :: !String -> a     A0 = the string; writes its characters to
 *                           standard output and halts (never returns) */
TIREL_LIBRARY_FUNCTION(StdMisc, abort)
/* undef :: a                no arguments; abort with "Run-time error!
 *                           Program evaluated undefined value!" */
TIREL_LIBRARY_FUNCTION(StdMisc, undef)

#ifdef __cplusplus
}
#endif

#endif
