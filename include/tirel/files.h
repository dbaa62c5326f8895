/* Files: the file table, reading and writing unique files in text and data
 * modes, and shared read-only files.  Compiles as C and C++.
 *
 * A file number designates a table entry: 0 is stderr, 1 is stdio (both go
 * to the console), 3 to 19 are opened files; a failed open gives a negative
 * number.  Names and string bodies are {32-bit length, characters} records
 * passed as a pointer to their length word; "out" arguments are pointers.
 * Misuse ends the run through IO_error; failures of the operating system set
 * the file's error flag or show in the results. */
#ifndef TIREL_FILES_H
#define TIREL_FILES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* File modes. */
enum {
  TIREL_FILE_READ_TEXT = 0,
  TIREL_FILE_WRITE_TEXT = 1,
  TIREL_FILE_APPEND_TEXT = 2,
  TIREL_FILE_READ_DATA = 3,
  TIREL_FILE_WRITE_DATA = 4,
  TIREL_FILE_APPEND_DATA = 5
};

/* Seek modes of file_seek and file_s_seek. */
enum { TIREL_SEEK_SET = 0, TIREL_SEEK_CUR = 1, TIREL_SEEK_END = 2 };

/* --- Opening and closing ------------------------------------------------ */
int32_t open_file(const uint32_t *name, int32_t mode);
int32_t open_stdio(void);
int32_t open_stderr(void);
int32_t close_file(int32_t file);
int32_t re_open_file(int32_t file, int32_t mode);

/* --- Unique files: reading ---------------------------------------------- */
int32_t file_read_char(int32_t file);
int32_t file_read_int(int32_t file, int32_t *result);
int32_t file_read_real(int32_t file, double *result);
int32_t file_read_string(int32_t file, int32_t n, uint32_t *string);
int32_t file_read_line(int32_t file, int32_t n, char *buffer);

/* --- Unique files: writing ---------------------------------------------- */
void file_write_char(int32_t c, int32_t file);
void file_write_int(int32_t i, int32_t file);
void file_write_real(double x, int32_t file);
void file_write_string(const uint32_t *string, int32_t file);

/* --- End, error, position ----------------------------------------------- */
int32_t file_end(int32_t file);
int32_t file_error(int32_t file);
int32_t file_position(int32_t file);
int32_t file_seek(int32_t file, int32_t offset, int32_t mode);

/* --- Shared read-only files --------------------------------------------- */
int32_t open_s_file(const uint32_t *name, int32_t mode);
int32_t file_share(int32_t file);
int32_t file_read_s_char(int32_t file, int32_t *position);
int32_t file_read_s_int(int32_t file, int32_t *result, int32_t *position);
int32_t file_read_s_real(int32_t file, double *result, int32_t *position);
int32_t file_read_s_string(int32_t file, int32_t n, uint32_t *string, int32_t *position);
int32_t file_read_s_line(int32_t file, int32_t n, char *buffer, int32_t *position);
int32_t file_s_end(int32_t file, int32_t position);
int32_t file_s_position(int32_t file, int32_t position);
int32_t file_s_seek(int32_t file, int32_t offset, int32_t mode, int32_t *position);

#ifdef __cplusplus
}
#endif

#endif
