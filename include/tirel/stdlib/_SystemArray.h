/* _SystemArray: the array class instances select, uselect, size, usize,
 * update and createArray for every kind of array, the default element
 * values and the error entry for unboxed arrays without an instance.
 * Each function: its Tirel type (! marks a strict argument, * a unique
 * one; {#T} is an unboxed array, {T} a lazy one, {!T} a strict one,
 * String the unboxed array of Char), then the registers of its strict
 * entry: the arguments; the result.  An array argument or result is the
 * array object.  The <.X_u> instances take a class dictionary first; it is
 * evaluated and not used.  select, uselect and update with an index outside
 * 0 ... size - 1 end the run with "Run Time Error: index <i> out of range in
 * <member>".  See tirel/stdlib/library.h for the conventions.  Compiles as
 * C and as C++. */
#ifndef TIREL_STDLIB_SYSTEMARRAY_H
#define TIREL_STDLIB_SYSTEMARRAY_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* select+#+i :: !{#Int} !Int -> Int
 *   A0 = array, B0 = i; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, select_A_H_Ai)
/* select+#+c :: !String !Int -> Char
 *   A0 = array, B0 = i; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, select_A_H_Ac)
/* select+#+r :: !{#Real} !Int -> Real
 *   A0 = array, B0 = i; F0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, select_A_H_Ar)
/* select+#+<.select_u> :: !dictionary !{#e} !Int -> e
 *   A1 = dictionary, A0 = array, B0 = i; A0 (the element, evaluated) */
TIREL_LIBRARY_FUNCTION(__SystemArray, select_A_H_A_L_Pselect__u_G)
/* select+a+d :: !{e} !Int -> e
 *   A0 = array, B0 = i; A0 (the element, evaluated) */
TIREL_LIBRARY_FUNCTION(__SystemArray, select_Aa_Ad)
/* select+a+<.select_u> :: !dictionary !{e} !Int -> e
 *   A1 = dictionary, A0 = array, B0 = i; A0 (the element, evaluated) */
TIREL_LIBRARY_FUNCTION(__SystemArray, select_Aa_A_L_Pselect__u_G)
/* select+!+d :: !{!e} !Int -> e
 *   A0 = array, B0 = i; A0 (the element, evaluated) */
TIREL_LIBRARY_FUNCTION(__SystemArray, select_A_NE_Ad)
/* select+!+<.select_u> :: !dictionary !{!e} !Int -> e
 *   A1 = dictionary, A0 = array, B0 = i; A0 (the element, evaluated) */
TIREL_LIBRARY_FUNCTION(__SystemArray, select_A_NE_A_L_Pselect__u_G)
/* uselect+#+i :: !*{#Int} !Int -> (Int, *{#Int})
 *   A0 = array, B0 = i; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, uselect_A_H_Ai)
/* uselect+#+c :: !*String !Int -> (Char, *String)
 *   A0 = array, B0 = i; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, uselect_A_H_Ac)
/* uselect+#+r :: !*{#Real} !Int -> (Real, *{#Real})
 *   A0 = array, B0 = i; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, uselect_A_H_Ar)
/* uselect+#+<.uselect_u> :: !dictionary !*{#e} !Int -> (e, *{#e})
 *   A1 = dictionary, A0 = array, B0 = i; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, uselect_A_H_A_L_Puselect__u_G)
/* uselect+a+d :: !*{e} !Int -> (e, *{e})
 *   A0 = array, B0 = i; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, uselect_Aa_Ad)
/* uselect+a+<.uselect_u> :: !dictionary !*{e} !Int -> (e, *{e})
 *   A1 = dictionary, A0 = array, B0 = i; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, uselect_Aa_A_L_Puselect__u_G)
/* uselect+!+d :: !*{!e} !Int -> (e, *{!e})
 *   A0 = array, B0 = i; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, uselect_A_NE_Ad)
/* uselect+!+<.uselect_u> :: !dictionary !*{!e} !Int -> (e, *{!e})
 *   A1 = dictionary, A0 = array, B0 = i; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, uselect_A_NE_A_L_Puselect__u_G)
/* size+#+i :: !{#Int} -> Int
 *   A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_A_H_Ai)
/* size+#+c :: !String -> Int
 *   A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_A_H_Ac)
/* size+#+r :: !{#Real} -> Int
 *   A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_A_H_Ar)
/* size+#+b :: !{#Bool} -> Int
 *   A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_A_H_Ab)
/* size+#+f :: !{#File} -> Int
 *   A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_A_H_Af)
/* size+#+<.size_u> :: !dictionary !{#e} -> Int
 *   A1 = dictionary, A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_A_H_A_L_Psize__u_G)
/* size+a+d :: !{e} -> Int
 *   A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_Aa_Ad)
/* size+a+<.size_u> :: !dictionary !{e} -> Int
 *   A1 = dictionary, A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_Aa_A_L_Psize__u_G)
/* size+!+d :: !{!e} -> Int
 *   A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_A_NE_Ad)
/* size+!+<.size_u> :: !dictionary !{!e} -> Int
 *   A1 = dictionary, A0 = array; B0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, size_A_NE_A_L_Psize__u_G)
/* usize+#+i :: !*{#Int} -> (Int, *{#Int})
 *   A0 = array; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, usize_A_H_Ai)
/* usize+#+c :: !*String -> (Int, *String)
 *   A0 = array; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, usize_A_H_Ac)
/* usize+#+r :: !*{#Real} -> (Int, *{#Real})
 *   A0 = array; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, usize_A_H_Ar)
/* usize+#+<.usize_u> :: !dictionary !*{#e} -> (Int, *{#e})
 *   A1 = dictionary, A0 = array; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, usize_A_H_A_L_Pusize__u_G)
/* usize+a+d :: !*{e} -> (Int, *{e})
 *   A0 = array; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, usize_Aa_Ad)
/* usize+a+<.usize_u> :: !dictionary !*{e} -> (Int, *{e})
 *   A1 = dictionary, A0 = array; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, usize_Aa_A_L_Pusize__u_G)
/* usize+!+d :: !*{!e} -> (Int, *{!e})
 *   A0 = array; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, usize_A_NE_Ad)
/* usize+!+<.usize_u> :: !dictionary !*{!e} -> (Int, *{!e})
 *   A1 = dictionary, A0 = array; A0 = the pair */
TIREL_LIBRARY_FUNCTION(__SystemArray, usize_A_NE_A_L_Pusize__u_G)
/* update+#+i :: !*{#Int} !Int !Int -> *{#Int}
 *   A0 = array, B1 = i, B0 = e; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_A_H_Ai)
/* update+#+c :: !*String !Int !Char -> *String
 *   A0 = array, B1 = i, B0 = e; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_A_H_Ac)
/* update+#+r :: !*{#Real} !Int !Real -> *{#Real}
 *   A0 = array, B0 = i, F0 = e; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_A_H_Ar)
/* update+#+b :: !*{#Bool} !Int !Bool -> *{#Bool}
 *   A0 = array, B1 = i, B0 = e; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_A_H_Ab)
/* update+#+f :: !*{#File} !Int !File -> *{#File}
 *   A0 = array, B1 = i, B0 = file number, BC stack top = its second word; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_A_H_Af)
/* update+#+<.update_u> :: !dictionary !*{#e} !Int !e -> *{#e}
 *   A1 = dictionary, A0 = array, A stack top = e, B0 = i; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_A_H_A_L_Pupdate__u_G)
/* update+a+d :: !*{e} !Int !e -> *{e}
 *   A1 = array, A0 = e, B0 = i; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_Aa_Ad)
/* update+a+<.update_u> :: !dictionary !*{e} !Int !e -> *{e}
 *   A1 = dictionary, A0 = array, A stack top = e, B0 = i; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_Aa_A_L_Pupdate__u_G)
/* update+!+d :: !*{!e} !Int !e -> *{!e}
 *   A1 = array, A0 = e, B0 = i; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_A_NE_Ad)
/* update+!+<.update_u> :: !dictionary !*{!e} !Int !e -> *{!e}
 *   A1 = dictionary, A0 = array, A stack top = e, B0 = i; A0 = the same array */
TIREL_LIBRARY_FUNCTION(__SystemArray, update_A_NE_A_L_Pupdate__u_G)
/* createArray+#+i :: !Int !Int -> *{#Int}
 *   B1 = n, B0 = e; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_A_H_Ai)
/* createArray+#+c :: !Int !Char -> *String
 *   B1 = n, B0 = e; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_A_H_Ac)
/* createArray+#+r :: !Int !Real -> *{#Real}
 *   B0 = n, F0 = e; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_A_H_Ar)
/* createArray+#+b :: !Int !Bool -> *{#Bool}
 *   B1 = n, B0 = e; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_A_H_Ab)
/* createArray+#+f :: !Int !File -> *{#File}
 *   B1 = n, B0 = file number, BC stack top = its second word; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_A_H_Af)
/* createArray+#+<.createArray_u> :: !dictionary !Int !e -> *{#e}
 *   A1 = dictionary, A0 = e, B0 = n; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_A_H_A_L_PcreateArray__u_G)
/* createArray+a+d :: !Int e -> *{e}
 *   A0 = e, B0 = n; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_Aa_Ad)
/* createArray+a+<.createArray_u> :: !dictionary !Int !e -> *{e}
 *   A1 = dictionary, A0 = e, B0 = n; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_Aa_A_L_PcreateArray__u_G)
/* createArray+!+d :: !Int !e -> *{!e}
 *   A0 = e, B0 = n; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_A_NE_Ad)
/* createArray+!+<.createArray_u> :: !dictionary !Int !e -> *{!e}
 *   A1 = dictionary, A0 = e, B0 = n; A0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, createArray_A_NE_A_L_PcreateArray__u_G)
/* defaultArrayvalue+i :: Int; B0 = 0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, defaultArrayvalue_Ai)
/* defaultArrayvalue+r :: Real; F0 = 0.0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, defaultArrayvalue_Ar)
/* defaultArrayvalue+c :: Char; B0 = 0 */
TIREL_LIBRARY_FUNCTION(__SystemArray, defaultArrayvalue_Ac)
/* defaultArrayvalue+b :: Bool; B0 = 0 (False) */
TIREL_LIBRARY_FUNCTION(__SystemArray, defaultArrayvalue_Ab)
/* defaultArrayvalue+f :: File; B1 = the number of stderr, B0 = -1 */
TIREL_LIBRARY_FUNCTION(__SystemArray, defaultArrayvalue_Af)
/* defaultArrayvalue+d :: e; stops with "defaultArrayvalue: undefined array element" */
TIREL_LIBRARY_FUNCTION(__SystemArray, defaultArrayvalue_Ad)
/* _abortArray :: e; stops with "Illegal unboxed array" (an unboxed array without an instance) */
TIREL_LIBRARY_FUNCTION(__SystemArray, __abortArray)

#ifdef __cplusplus
}
#endif

#endif
