/* Exports of the compiled library modules.  Every function f of a module M
 * has a descriptor e__M__d<f> and a node entry e__M__n<f> (machine
 * addresses, in the image) and a strict entry e__M__s<f> (a routine), the
 * names encoded as the library's naming scheme says (==+i gives _E_E_Ai).
 *
 * Strict entries take their arguments by the machine's one rule for
 * register pairs, per register class (node arguments A, basic values B:
 * Int, Char, Bool; reals F): one argument in register 0 (A0, B0, F0); with
 * two or more the first in register 1 and the second in register 0, the
 * third and further on the stack of the class (the A stack; the BC stack,
 * reals below the basic values), the third on top; the strict entry takes
 * them off.  A node argument marked strict is in head normal form, a String
 * argument is the string object itself; a lazy one is passed as it is.  The
 * result is in B0 (Int, Char, Bool), F0 (Real) or A0 (a node in head normal
 * form, or the string object of a String).
 *
 * Each module's header lists its functions with their Tirel type (! marks a
 * strict argument) and the registers of the strict entry.  Compiles as C
 * and as C++. */
#ifndef TIREL_STDLIB_LIBRARY_H
#define TIREL_STDLIB_LIBRARY_H

#include <stdint.h>

/* The descriptor, node entry and strict entry of function Enc of module Mod
 * (both encoded). */
#define TIREL_LIBRARY_FUNCTION(Mod, Enc)                  \
  extern uint32_t e__##Mod##__d##Enc, e__##Mod##__n##Enc; \
  void e__##Mod##__s##Enc(void);

#endif
