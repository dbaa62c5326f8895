/* osfiles: the OS layer's file and process services, as C functions and as
 * the Tirel module osfiles that wraps them.
 *
 * C functions.  A string is a record {32-bit length; the characters}, passed
 * as a pointer to its length word; each "out" argument is a pointer, after
 * the inputs, and each function also returns its first result.  A string
 * given back (a directory, a piece of a child's output) lies in a buffer of
 * the OS layer and stays valid only until the next call that gives back a
 * string of the same kind.  Handles are the host's descriptors.
 *
 * On this platform:
 *   - the start-up directory is the process's current directory as a POSIX
 *     path ("/home/me/work", "/" in the root);
 *   - a program is named as the host names programs (a path, or a bare name
 *     looked for in PATH), and its argument text is split into arguments at
 *     spaces and tabs, a pair of double quotes grouping what it encloses into
 *     one argument; nothing goes through a shell;
 *   - a child whose output is captured gets the pipe as its own standard
 *     output (and error): the process's own standard handles never change;
 *   - reading a child's output and error together waits until one of them
 *     has bytes or has ended, so that a child filling one pipe while this
 *     process waits on the other cannot stall both.
 * Compiles as C and as C++. */
#ifndef TIREL_OSFILES_H
#define TIREL_OSFILES_H

#include <stdint.h>

#include "tirel/stdlib/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the file or directory exists, else 0. */
int32_t OSFileExists(const uint32_t *name);
/* *exists 1 and the local date and time of the last write (*two_seconds:
 * the seconds / 2, 0 … 29), or *exists 0 and nothing else written. */
int32_t OSFileModified(const uint32_t *name, int32_t *exists, int32_t *year, int32_t *month, int32_t *day,
                       int32_t *hours, int32_t *minutes, int32_t *two_seconds);
/* 1 when the file was removed, else 0 (a directory is not removed). */
int32_t OSFileRemove(const uint32_t *name);
/* The current directory ("" when the process has none). */
const uint32_t *OSFileStartUpDir(int32_t ignored);
/* The name itself. */
const uint32_t *OSFileTempFileName(const uint32_t *name);
/* Starts the program in a session of its own (pm: a window-system program;
 * both start alike here); 0, or the kernel's error number. */
int32_t OSFileStartNewApplication(int32_t pm, const uint32_t *name, const uint32_t *arguments);
/* Starts the program as a child whose standard output is a pipe:
 * *start_result 0 or the kernel's error number, *result_code 0, *read_handle
 * the pipe's reading end, already closed when the start failed (−1 when no
 * pipe could be made). */
int32_t OSFileStartSubApplicationAndReturnStdOut(const uint32_t *name, const uint32_t *arguments,
                                                 int32_t *start_result, int32_t *result_code, int32_t *read_handle);
/* The same with a second pipe for the child's standard error. */
int32_t OSFileStartSubApplicationAndReturnStdOutAndStdError(const uint32_t *name, const uint32_t *arguments,
                                                            int32_t *start_result, int32_t *result_code,
                                                            int32_t *output_handle, int32_t *error_handle);
/* Reads at most 16 bytes (the text ends at a NUL among them): *more 1, or
 * *more 0 and the handle closed when none came (the pipe's end, or a failed
 * read); *handle_out the handle. */
int32_t OSFileReadString(int32_t handle, int32_t *more, const uint32_t **text, int32_t *handle_out);
/* Reads at most 16 bytes from each handle in turn: *more 1 when either gave
 * bytes, else 0 with both handles closed. */
int32_t OSFileReadString2(int32_t output_handle, int32_t error_handle, int32_t *more, const uint32_t **output_text,
                          const uint32_t **error_text, int32_t *output_handle_out, int32_t *error_handle_out);

/* The Tirel module osfiles: each function evaluates its arguments, calls the
 * C function of its name and boxes the results, a tuple in the order above.
 * Strict entries: Int arguments in B0 (one), B1 B0 (two), strings in A0 (one)
 * or A1 A0 (two); a Bool, Int or String result in B0 or A0, a tuple in A0.
 *
 * OSFileExists :: !String -> Bool                          A0 = name
 * OSFileModified :: !String -> (Bool, Int, Int, Int, Int, Int, Int)
 *                   (exists, year, month, day, hours, minutes, two-seconds;
 *                   0 for each date field when the file does not exist)
 * OSFileRemove :: !String -> Bool                          A0 = name
 * OSFileStartUpDir :: a -> String                          A0 = any value, not evaluated
 * OSFileTempFileName :: !String -> String                  A0 = name
 * OSFileStartNewApplication :: !Int -> !String -> !String -> Int
 *                                          B0 = pm, A1 = name, A0 = arguments
 * OSFileStartSubApplicationAndReturnStdOut :: !String -> !String -> (Int, Int, Int)
 *                   A1 = name, A0 = arguments; (start result, result code, read handle)
 * OSFileStartSubApplicationAndReturnStdOutAndStdError :: !String -> !String -> (Int, Int, Int, Int)
 *                   (start result, result code, output handle, error handle)
 * OSFileReadString :: !Int -> (Bool, String, Int)          B0 = handle; (more, text, handle)
 * OSFileReadString2 :: !Int -> !Int -> (Bool, String, String, Int, Int)
 *                   B1 = output handle, B0 = error handle;
 *                   (more, output text, error text, output handle, error handle) */
TIREL_LIBRARY_FUNCTION(osfiles, OSFileExists)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileModified)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileRemove)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileStartUpDir)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileTempFileName)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileStartNewApplication)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileStartSubApplicationAndReturnStdOut)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileStartSubApplicationAndReturnStdOutAndStdError)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileReadString)
TIREL_LIBRARY_FUNCTION(osfiles, OSFileReadString2)

#ifdef __cplusplus
}
#endif

#endif
