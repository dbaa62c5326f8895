/* StdList: the list functions and the list instances of the comparison and
 * conversion classes.  Lists are _Cons and _Nil nodes.
 * Each function: its Tirel type (! marks an argument evaluated to head
 * normal form on entry, "| C a" a class dictionary passed first), then the
 * registers of its strict entry: the arguments; the result.  A dictionary
 * of a one-member class is the member itself (a function value applied
 * through the curry table); sum and prod take a record _R2 of two members,
 * avg a record _R5 of five.  See tirel/stdlib/library.h for the
 * conventions.  Compiles as C and as C++. */
#ifndef TIREL_STDLIB_STDLIST_H
#define TIREL_STDLIB_STDLIST_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The eval-args entry e__StdList__ea<f> of a function: A1 = argument 1,
 * A0 = argument 2 for one or two arguments (the root in A0 for one), the
 * root and the further arguments on the A stack as eval_upd_N leaves them. */
#define TIREL_STDLIST_EVAL_ARGS(Enc) void e__StdList__ea##Enc(void);

/* ==+l+<.==> :: (a a -> Bool) ![a] ![a] -> Bool      A1 = ==, A0 = xs, A stack: ys; B0 */
TIREL_LIBRARY_FUNCTION(StdList, _E_E_Al_A_L_P_E_E_G)
/* <+l+<.<> :: (a a -> Bool) ![a] ![a] -> Bool        A1 = <, A0 = xs, A stack: ys; B0 */
TIREL_LIBRARY_FUNCTION(StdList, _L_Al_A_L_P_L_G)
/* toString+l+<.toChar> :: (a -> Char) ![a] -> String  A1 = toChar, A0 = list; A0 = the string */
TIREL_LIBRARY_FUNCTION(StdList, toString_Al_A_L_PtoChar_G)
/* fromString+l+<.fromChar> :: (Char -> a) !String -> [a]   A1 = fromChar, A0 = the string; A0 */
TIREL_LIBRARY_FUNCTION(StdList, fromString_Al_A_L_PfromChar_G)
TIREL_STDLIST_EVAL_ARGS(fromString_Al_A_L_PfromChar_G)
/* maxList+<.<> :: (a a -> Bool) ![a] -> a            A1 = <, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, maxList_A_L_P_L_G)
/* minList+<.<> :: (a a -> Bool) ![a] -> a            A1 = <, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, minList_A_L_P_L_G)
/* sort+<.<> :: (a a -> Bool) ![a] -> [a]             A1 = <, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, sort_A_L_P_L_G)
TIREL_STDLIST_EVAL_ARGS(sort_A_L_P_L_G)
/* merge+<.<> :: (a a -> Bool) ![a] ![a] -> [a]       A1 = <, A0 = xs, A stack: ys; A0 */
TIREL_LIBRARY_FUNCTION(StdList, merge_A_L_P_L_G)
TIREL_STDLIST_EVAL_ARGS(merge_A_L_P_L_G)
/* isMember+<.==> :: (a a -> Bool) a ![a] -> Bool     A1 = ==, A0 = x, A stack: list; B0 */
TIREL_LIBRARY_FUNCTION(StdList, isMember_A_L_P_E_E_G)
/* removeDup+<.==> :: (a a -> Bool) ![a] -> [a]       A1 = ==, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, removeDup_A_L_P_E_E_G)
TIREL_STDLIST_EVAL_ARGS(removeDup_A_L_P_E_E_G)
/* removeMembers+<.==> :: (a a -> Bool) [a] ![a] -> [a]   A1 = ==, A0 = xs, A stack: ys; A0 */
TIREL_LIBRARY_FUNCTION(StdList, removeMembers_A_L_P_E_E_G)
TIREL_STDLIST_EVAL_ARGS(removeMembers_A_L_P_E_E_G)
/* limit+<.==> :: (a a -> Bool) ![a] -> a             A1 = ==, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, limit_A_L_P_E_E_G)
/* sum+<.+:.zero> :: _R2 ![a] -> a                    A1 = {+, zero}, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, sum_A_L_P_A_C_Pzero_G)
/* prod+<.*:.one> :: _R2 ![a] -> a                    A1 = {*, one}, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, prod_A_L_P_M_C_Pone_G)
/* avg+<.+:.-:./:.one:.zero> :: _R5 ![a] -> a         A1 = {+, -, /, one, zero}, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, avg_A_L_P_A_C_P_S_C_P_D_C_Pone_C_Pzero_G)

/* length+l :: ![a] -> Int                    A0 = list; B0 */
TIREL_LIBRARY_FUNCTION(StdList, length_Al)
/* %+l :: [a] !(!Int, !Int) -> [a]            A1 = list, A0 = (from, to); A0 */
TIREL_LIBRARY_FUNCTION(StdList, _NP_Al)
TIREL_STDLIST_EVAL_ARGS(_NP_Al)
/* ! :: ![a] Int -> a                         A1 = list, A0 = index; A0 */
TIREL_LIBRARY_FUNCTION(StdList, _NE)
/* ++ :: ![a] [a] -> [a]                      A1 = xs, A0 = ys; A0 */
TIREL_LIBRARY_FUNCTION(StdList, _A_A)
TIREL_STDLIST_EVAL_ARGS(_A_A)
/* flatten :: ![[a]] -> [a]                   A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, flatten)
TIREL_STDLIST_EVAL_ARGS(flatten)
/* isEmpty :: ![a] -> Bool                    A0 = list; B0 */
TIREL_LIBRARY_FUNCTION(StdList, isEmpty)
/* drop :: Int ![a] -> [a]                    A1 = n, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, drop)
TIREL_STDLIST_EVAL_ARGS(drop)
/* dropWhile :: (a -> Bool) ![a] -> [a]       A1 = p, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, dropWhile)
TIREL_STDLIST_EVAL_ARGS(dropWhile)
/* filter :: (a -> Bool) ![a] -> [a]          A1 = p, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, filter)
TIREL_STDLIST_EVAL_ARGS(filter)
/* hd :: ![a] -> a                            A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, hd)
/* tl :: ![a] -> [a]                          A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, tl)
TIREL_STDLIST_EVAL_ARGS(tl)
/* last :: ![a] -> a                          A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, last)
/* indexList :: ![a] -> [Int]                 A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, indexList)
TIREL_STDLIST_EVAL_ARGS(indexList)
/* insert :: (a a -> Bool) a ![a] -> [a]      A1 = p, A0 = e, A stack: list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, insert)
TIREL_STDLIST_EVAL_ARGS(insert)
/* iterate :: (a -> a) a -> [a]               A1 = f, A0 = x; A0 */
TIREL_LIBRARY_FUNCTION(StdList, iterate)
TIREL_STDLIST_EVAL_ARGS(iterate)
/* map :: (a -> b) ![a] -> [b]                A1 = f, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, map)
TIREL_STDLIST_EVAL_ARGS(map)
/* remove :: !Int ![a] -> [a]                 B0 = n, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, remove)
TIREL_STDLIST_EVAL_ARGS(remove)
/* repeat :: a -> [a]                         A0 = x; A0 = a cons cell whose tail is itself */
TIREL_LIBRARY_FUNCTION(StdList, repeat)
TIREL_STDLIST_EVAL_ARGS(repeat)
/* repeatn :: !Int a -> [a]                   B0 = n, A0 = x; A0 */
TIREL_LIBRARY_FUNCTION(StdList, repeatn)
TIREL_STDLIST_EVAL_ARGS(repeatn)
/* reverse :: ![a] -> [a]                     A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, reverse)
TIREL_STDLIST_EVAL_ARGS(reverse)
/* scan :: (a b -> a) a ![b] -> [a]           A1 = f, A0 = r, A stack: list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, scan)
TIREL_STDLIST_EVAL_ARGS(scan)
/* span :: (a -> Bool) ![a] -> ([a], [a])     A1 = p, A0 = list; A0 = the tuple */
TIREL_LIBRARY_FUNCTION(StdList, span)
/* splitAt :: !Int [a] -> ([a], [a])          B0 = n, A0 = list; A0 = the tuple */
TIREL_LIBRARY_FUNCTION(StdList, splitAt)
/* take :: !Int [a] -> [a]                    B0 = n, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, take)
TIREL_STDLIST_EVAL_ARGS(take)
/* takeWhile :: (a -> Bool) ![a] -> [a]       A1 = p, A0 = list; A0 */
TIREL_LIBRARY_FUNCTION(StdList, takeWhile)
TIREL_STDLIST_EVAL_ARGS(takeWhile)
/* unzip :: ![(a, b)] -> ([a], [b])           A0 = list; A0 = the tuple */
TIREL_LIBRARY_FUNCTION(StdList, unzip)
/* zip2 :: ![a] [b] -> [(a, b)]               A1 = xs, A0 = ys; A0 */
TIREL_LIBRARY_FUNCTION(StdList, zip2)
TIREL_STDLIST_EVAL_ARGS(zip2)
/* zip :: !([a], [b]) -> [(a, b)]             A0 = the tuple; A0 */
TIREL_LIBRARY_FUNCTION(StdList, zip)
TIREL_STDLIST_EVAL_ARGS(zip)
/* diag2 :: ![a] ![b] -> [(a, b)]             A1 = xs, A0 = ys; A0 */
TIREL_LIBRARY_FUNCTION(StdList, diag2)
TIREL_STDLIST_EVAL_ARGS(diag2)
/* diag3 :: ![a] ![b] ![c] -> [(a, b, c)]     A1 = xs, A0 = ys, A stack: zs; A0 */
TIREL_LIBRARY_FUNCTION(StdList, diag3)
TIREL_STDLIST_EVAL_ARGS(diag3)
/* and :: ![Bool] -> Bool                     A0 = list; B0 */
TIREL_LIBRARY_FUNCTION(StdList, and)
/* or :: ![Bool] -> Bool                      A0 = list; B0 */
TIREL_LIBRARY_FUNCTION(StdList, or)
/* any :: (a -> Bool) ![a] -> Bool            A1 = p, A0 = list; B0 */
TIREL_LIBRARY_FUNCTION(StdList, any)
/* all :: (a -> Bool) ![a] -> Bool            A1 = p, A0 = list; B0 */
TIREL_LIBRARY_FUNCTION(StdList, all)

#undef TIREL_STDLIST_EVAL_ARGS

#ifdef __cplusplus
}
#endif

#endif
