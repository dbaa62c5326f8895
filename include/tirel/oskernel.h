/* oskernel: the OS layer's connection, event pump, alerts, time, timers and
 * system values as Tirel functions.  Each function: its Tirel type (!
 * marks a strict argument), then the registers of its strict entry.  See
 * tirel/stdlib/library.h for the conventions.  Compiles as C and as C++. */
#ifndef TIREL_OSKERNEL_H
#define TIREL_OSKERNEL_H

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* OSStartApplication :: Int      B0 = 1; makes the connection */
TIREL_LIBRARY_FUNCTION(oskernel, OSStartApplication)
/* OSFreeResources :: Int         B0 = -1; ends the connection */
TIREL_LIBRARY_FUNCTION(oskernel, OSFreeResources)
/* OSGetNextEvent :: !Int -> (Int, Int, Int, Int)
 *                                B0 = the world, also the preset data of a
 *                                timer event; A0 = (kind, code, handle, data) */
TIREL_LIBRARY_FUNCTION(oskernel, OSGetNextEvent)
/* The system values, constants :: Int, in B0: title bar height, vertical
 * scroll bar width, horizontal scroll bar height, sizing border height and
 * width. */
TIREL_LIBRARY_FUNCTION(oskernel, OSTitleBarWidth)
TIREL_LIBRARY_FUNCTION(oskernel, OSYScrollBarWidth)
TIREL_LIBRARY_FUNCTION(oskernel, OSXScrollBarHeight)
TIREL_LIBRARY_FUNCTION(oskernel, OSYWindowScreenBorder)
TIREL_LIBRARY_FUNCTION(oskernel, OSXWindowScreenBorder)
/* OSBeep :: !Int !Int -> Int     B1, B0 (ignored); B0 = 1 */
TIREL_LIBRARY_FUNCTION(oskernel, OSBeep)
/* OSTimeSleep :: !Int -> Int     B0 = milliseconds; B0 = 0 */
TIREL_LIBRARY_FUNCTION(oskernel, OSTimeSleep)
/* OSTimeGetBlinkInterval :: !Int -> Int    B0 (ignored); B0 = 0 */
TIREL_LIBRARY_FUNCTION(oskernel, OSTimeGetBlinkInterval)
/* OSTimeGetCurrentTime :: !Int -> (Int, Int, Int, Int, Int, Int, Int)
 *                                B0 (ignored); A0 = (year, month, day, hours,
 *                                minutes, seconds, weekday 1 Sunday … 7) */
TIREL_LIBRARY_FUNCTION(oskernel, OSTimeGetCurrentTime)
/* OSTimerStart :: !Int !Int -> Int     B1 = id, B0 = interval; B0 = token */
TIREL_LIBRARY_FUNCTION(oskernel, OSTimerStart)
/* OSTimerStop :: !Int -> Int     B0 = token; B0 = -1 */
TIREL_LIBRARY_FUNCTION(oskernel, OSTimerStop)
/* OSScreenResolution :: !Int -> (Int, Int)   B0 (ignored); A0 = pixels per
 *                                metre (horizontal, vertical) */
TIREL_LIBRARY_FUNCTION(oskernel, OSScreenResolution)
/* OSScreenSize :: !Int -> (Int, Int)   B0 (ignored); A0 = (width, height) */
TIREL_LIBRARY_FUNCTION(oskernel, OSScreenSize)

#ifdef __cplusplus
}
#endif

#endif
