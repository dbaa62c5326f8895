/* StdInt: arithmetic, comparison, conversions and bit operations on Int.
 * Each function: its Tirel type (! marks a strict argument), then the
 * registers of its strict entry: the arguments; the result.  See
 * tirel/stdlib/library.h for the conventions.  Compiles as C and as C++. */
#ifndef TIREL_STDLIB_STDINT_H
#define TIREL_STDLIB_STDINT_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ++i        :: !Int !Int -> Int   B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, _A_Ai)
/* -+i        :: !Int !Int -> Int   B1 = x, B0 = y; B0 = x - y */
TIREL_LIBRARY_FUNCTION(StdInt, _S_Ai)
/* *+i        :: !Int !Int -> Int   B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, _M_Ai)
/* /+i        :: !Int !Int -> Int   B1 = x, B0 = y; B0 = x / y (run-time error for y = 0) */
TIREL_LIBRARY_FUNCTION(StdInt, _D_Ai)
/* zero+i     :: Int                B0 = 0 */
TIREL_LIBRARY_FUNCTION(StdInt, zero_Ai)
/* one+i      :: Int                B0 = 1 */
TIREL_LIBRARY_FUNCTION(StdInt, one_Ai)
/* ^+i        :: !Int !Int -> Int   B1 = x, B0 = y; B0 = x ^ y */
TIREL_LIBRARY_FUNCTION(StdInt, _NC_Ai)
/* abs+i      :: !Int -> Int        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, abs_Ai)
/* sign+i     :: !Int -> Int        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, sign_Ai)
/* ~+i        :: !Int -> Int        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, _T_Ai)
/* ==+i       :: !Int !Int -> Bool  B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, _E_E_Ai)
/* <+i        :: !Int !Int -> Bool  B1 = x, B0 = y; B0 = x < y */
TIREL_LIBRARY_FUNCTION(StdInt, _L_Ai)
/* toInt+i    :: !Int -> Int        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, toInt_Ai)
/* fromInt+i  :: !Int -> Int        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, fromInt_Ai)
/* toChar+i   :: !Int -> Char       B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, toChar_Ai)
/* fromInt+c  :: !Int -> Char       B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, fromInt_Ac)
/* toReal+i   :: !Int -> Real       B0; F0 */
TIREL_LIBRARY_FUNCTION(StdInt, toReal_Ai)
/* fromInt+r  :: !Int -> Real       B0; F0 */
TIREL_LIBRARY_FUNCTION(StdInt, fromInt_Ar)
/* toString+i :: !Int -> String     B0; A0 */
TIREL_LIBRARY_FUNCTION(StdInt, toString_Ai)
/* fromInt+#  :: !Int -> String     B0; A0 */
TIREL_LIBRARY_FUNCTION(StdInt, fromInt_A_H)
/* mod        :: !Int !Int -> Int   B1 = x, B0 = y; B0 (run-time error for y = 0) */
TIREL_LIBRARY_FUNCTION(StdInt, mod)
/* rem        :: !Int !Int -> Int   B1 = x, B0 = y; B0 (run-time error for y = 0) */
TIREL_LIBRARY_FUNCTION(StdInt, rem)
/* gcd        :: !Int !Int -> Int   B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, gcd)
/* lcm        :: Int !Int -> Int    A0 = x (evaluated only when y <> 0), B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, lcm)
/* isEven     :: !Int -> Bool       B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, isEven)
/* isOdd      :: !Int -> Bool       B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, isOdd)
/* bitor      :: !Int !Int -> Int   B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, bitor)
/* bitand     :: !Int !Int -> Int   B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, bitand)
/* bitxor     :: !Int !Int -> Int   B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, bitxor)
/* <<         :: !Int !Int -> Int   B1 = x, B0 = y; B0 = x << (y mod 32) */
TIREL_LIBRARY_FUNCTION(StdInt, _L_L)
/* >>         :: !Int !Int -> Int   B1 = x, B0 = y; B0 = x >> (y mod 32), sign-filling */
TIREL_LIBRARY_FUNCTION(StdInt, _G_G)
/* bitnot     :: !Int -> Int        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdInt, bitnot)

#ifdef __cplusplus
}
#endif

#endif
