/* StdString: comparison, conversion to and from numbers, slicing,
 * concatenation and character update of strings.
 * Each function: its Tirel type (! marks a strict argument), then the
 * registers of its strict entry: the arguments; the result.  A String
 * argument or result is the string object.  See tirel/stdlib/library.h for
 * the conventions.  Compiles as C and as C++. */
#ifndef TIREL_STDLIB_STDSTRING_H
#define TIREL_STDLIB_STDSTRING_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ==+#         :: !String !String -> Bool    A1 = x, A0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdString, _E_E_A_H)
/* <+#          :: !String !String -> Bool    A1 = x, A0 = y; B0 = x sorts before y
 *                                             (unsigned bytes, a proper prefix first) */
TIREL_LIBRARY_FUNCTION(StdString, _L_A_H)
/* toString+#   :: !String -> String          A0; A0 (the same string) */
TIREL_LIBRARY_FUNCTION(StdString, toString_A_H)
/* fromString+# :: !String -> String          A0; A0 (the same string) */
TIREL_LIBRARY_FUNCTION(StdString, fromString_A_H)
/* toInt+#      :: !String -> Int             A0; B0 (0 when malformed) */
TIREL_LIBRARY_FUNCTION(StdString, toInt_A_H)
/* toReal+#     :: !String -> Real            A0; F0 (0.0 when malformed) */
TIREL_LIBRARY_FUNCTION(StdString, toReal_A_H)
/* %+#          :: !String !(!Int, !Int) -> String
 *                                             A1 = s, A0 = the tuple (from, to); A0 = the
 *                                             characters from ... to, clipped to s */
TIREL_LIBRARY_FUNCTION(StdString, _NP_A_H)
/* ++++#        :: !String !String -> String  A1 = x, A0 = y; A0 = x followed by y
 *                                             (the operator +++) */
TIREL_LIBRARY_FUNCTION(StdString, _A_A_A_A_H)
/* :=           :: !String !(!Int, !Char) -> String
 *                                             A1 = s, A0 = the tuple (i, c); A0 = a copy of s
 *                                             with c at i; an index outside s ends the run
 *                                             ("Index negative in UPDATE string." or "Index
 *                                             too high in UPDATE string.") */
TIREL_LIBRARY_FUNCTION(StdString, _C_E)

#ifdef __cplusplus
}
#endif

#endif
