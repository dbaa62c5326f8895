/* StdBool: equality, conversions and the connectives of Bool.
 * Each function: its Tirel type (! marks a strict argument), then the
 * registers of its strict entry: the arguments; the result.  See
 * tirel/stdlib/library.h for the conventions.  Compiles as C and as C++. */
#ifndef TIREL_STDLIB_STDBOOL_H
#define TIREL_STDLIB_STDBOOL_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ==+b       :: !Bool !Bool -> Bool      B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdBool, _E_E_Ab)
/* toBool+b   :: !Bool -> Bool            B0; B0 */
TIREL_LIBRARY_FUNCTION(StdBool, toBool_Ab)
/* toString+b :: !Bool -> String          B0; A0 = "True" or "False" */
TIREL_LIBRARY_FUNCTION(StdBool, toString_Ab)
/* fromBool+b :: !Bool -> Bool            B0; B0 */
TIREL_LIBRARY_FUNCTION(StdBool, fromBool_Ab)
/* fromBool+# :: !Bool -> String          B0; A0 */
TIREL_LIBRARY_FUNCTION(StdBool, fromBool_A_H)
/* not        :: !Bool -> Bool            B0; B0 */
TIREL_LIBRARY_FUNCTION(StdBool, not)
/* &&         :: !Bool Bool -> Bool       B0 = x, A0 = y (not evaluated); B0 */
TIREL_LIBRARY_FUNCTION(StdBool, _NA_NA)
/* ||         :: !Bool Bool -> Bool       B0 = x, A0 = y (not evaluated); B0 */
TIREL_LIBRARY_FUNCTION(StdBool, _O_O)

#ifdef __cplusplus
}
#endif

#endif
