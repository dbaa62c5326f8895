/* StdChar: arithmetic, comparison, conversions and classes of Char (codes 0 to 255).
 * Each function: its Tirel type (! marks a strict argument), then the
 * registers of its strict entry: the arguments; the result.  See
 * tirel/stdlib/library.h for the conventions.  Compiles as C and as C++. */
#ifndef TIREL_STDLIB_STDCHAR_H
#define TIREL_STDLIB_STDCHAR_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ++c        :: !Char !Char -> Char  B1 = x, B0 = y; B0 (modulo 256) */
TIREL_LIBRARY_FUNCTION(StdChar, _A_Ac)
/* -+c        :: !Char !Char -> Char  B1 = x, B0 = y; B0 = x - y (modulo 256) */
TIREL_LIBRARY_FUNCTION(StdChar, _S_Ac)
/* zero+c     :: Char                 B0 = 0 */
TIREL_LIBRARY_FUNCTION(StdChar, zero_Ac)
/* one+c      :: Char                 B0 = 1 */
TIREL_LIBRARY_FUNCTION(StdChar, one_Ac)
/* ==+c       :: !Char !Char -> Bool  B1 = x, B0 = y; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, _E_E_Ac)
/* <+c        :: !Char !Char -> Bool  B1 = x, B0 = y; B0 = x < y */
TIREL_LIBRARY_FUNCTION(StdChar, _L_Ac)
/* toInt+c    :: !Char -> Int         B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, toInt_Ac)
/* fromChar+i :: !Char -> Int         B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, fromChar_Ai)
/* toChar+c   :: !Char -> Char        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, toChar_Ac)
/* fromChar+c :: !Char -> Char        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, fromChar_Ac)
/* toString+c :: !Char -> String      B0; A0 */
TIREL_LIBRARY_FUNCTION(StdChar, toString_Ac)
/* fromChar+# :: !Char -> String      B0; A0 */
TIREL_LIBRARY_FUNCTION(StdChar, fromChar_A_H)
/* toUpper    :: !Char -> Char        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, toUpper)
/* toLower    :: !Char -> Char        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, toLower)
/* digtoInt   :: !Char -> Int         B0; B0 = code - 48 */
TIREL_LIBRARY_FUNCTION(StdChar, digtoInt)
/* isAscii    :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isAscii)
/* isControl  :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isControl)
/* isPrint    :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isPrint)
/* isSpace    :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isSpace)
/* isUpper    :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isUpper)
/* isLower    :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isLower)
/* isAlpha    :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isAlpha)
/* isDigit    :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isDigit)
/* isAlphanum :: !Char -> Bool        B0; B0 */
TIREL_LIBRARY_FUNCTION(StdChar, isAlphanum)

#ifdef __cplusplus
}
#endif

#endif
