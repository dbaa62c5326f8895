/* StdReal: arithmetic, comparison, conversions and the elementary functions
 * of Real, a 64-bit IEEE double.
 * Each function: its Tirel type (! marks a strict argument), then the
 * registers of its strict entry: the arguments; the result.  See
 * tirel/stdlib/library.h for the conventions.  Compiles as C and as C++. */
#ifndef TIREL_STDLIB_STDREAL_H
#define TIREL_STDLIB_STDREAL_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ++r        :: !Real !Real -> Real  F1 = x, F0 = y; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, _A_Ar)
/* -+r        :: !Real !Real -> Real  F1 = x, F0 = y; F0 = x - y */
TIREL_LIBRARY_FUNCTION(StdReal, _S_Ar)
/* *+r        :: !Real !Real -> Real  F1 = x, F0 = y; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, _M_Ar)
/* /+r        :: !Real !Real -> Real  F1 = x, F0 = y; F0 = x / y */
TIREL_LIBRARY_FUNCTION(StdReal, _D_Ar)
/* zero+r     :: Real                 F0 = 0.0 */
TIREL_LIBRARY_FUNCTION(StdReal, zero_Ar)
/* one+r      :: Real                 F0 = 1.0 */
TIREL_LIBRARY_FUNCTION(StdReal, one_Ar)
/* ^+r        :: !Real !Real -> Real  F1 = x, F0 = y; F0 = x ^ y */
TIREL_LIBRARY_FUNCTION(StdReal, _NC_Ar)
/* abs+r      :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, abs_Ar)
/* sign+r     :: !Real -> Int         F0; B0 */
TIREL_LIBRARY_FUNCTION(StdReal, sign_Ar)
/* ~+r        :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, _T_Ar)
/* ==+r       :: !Real !Real -> Bool  F1 = x, F0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdReal, _E_E_Ar)
/* <+r        :: !Real !Real -> Bool  F1 = x, F0 = y; B0 = x < y */
TIREL_LIBRARY_FUNCTION(StdReal, _L_Ar)
/* toInt+r    :: !Real -> Int         F0; B0 (rounded, ties to even) */
TIREL_LIBRARY_FUNCTION(StdReal, toInt_Ar)
/* fromReal+i :: !Real -> Int         F0; B0 (rounded, ties to even) */
TIREL_LIBRARY_FUNCTION(StdReal, fromReal_Ai)
/* toReal+r   :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, toReal_Ar)
/* fromReal+r :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, fromReal_Ar)
/* toString+r :: !Real -> String      F0; A0 */
TIREL_LIBRARY_FUNCTION(StdReal, toString_Ar)
/* fromReal+# :: !Real -> String      F0; A0 */
TIREL_LIBRARY_FUNCTION(StdReal, fromReal_A_H)
/* ln         :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, ln)
/* log10      :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, log10)
/* exp        :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, exp)
/* sqrt       :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, sqrt)
/* sin        :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, sin)
/* cos        :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, cos)
/* tan        :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, tan)
/* asin       :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, asin)
/* acos       :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, acos)
/* atan       :: !Real -> Real        F0; F0 */
TIREL_LIBRARY_FUNCTION(StdReal, atan)
/* entier     :: !Real -> Int         F0; B0 (the largest integer not above x) */
TIREL_LIBRARY_FUNCTION(StdReal, entier)

#ifdef __cplusplus
}
#endif

#endif
