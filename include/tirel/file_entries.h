/* File entries for compiled code: the file functions of tirel/files.h with
 * the machine's registers.  Compiles as C and as C++.
 *
 * A File travels as two basic words: the file number, then -1 for a unique
 * file or the read position for a shared one.  Basic arguments, in their
 * order: the first in B1 and the second in B0 (a single one in B0), the
 * third and further on the BC stack, the third on top; the entry takes them
 * off.  Basic results the same way: B1, B0, then the third and further
 * pushed on the BC stack, the third on top.  Reals travel in F0 and node
 * arguments and results (names, strings: string nodes) in A0, apart from
 * this count.
 *
 * Each entry below: its basic arguments; its results. */
#ifndef TIREL_FILE_ENTRIES_H
#define TIREL_FILE_ENTRIES_H

#ifdef __cplusplus
extern "C" {
#endif

/* --- Unique files ------------------------------------------------------- */
void stdioF(void);     /* -;                          file (number, -1) */
void stderrF(void);    /* -;                          file (number, -1) */
void openF(void);      /* A0 = name, mode;            Bool (number >= 0), file (number, -1) */
void closeF(void);     /* file;                       Bool */
void reopenF(void);    /* file, mode;                 Bool, file (number, -1) */
void readFC(void);     /* file;                       Bool, Char (0 at the end), file */
void readFI(void);     /* file;                       Bool, Int, file */
void readFR(void);     /* file;                       Bool, file; F0 = the Real */
void readFS(void);     /* file, maximum n;            file; A0 = the string read */
void readLineF(void);  /* file;                       file; A0 = the line, with its "\n" */
void writeFC(void);    /* Char, file;                 file */
void writeFI(void);    /* Int, file;                  file */
void writeFR(void);    /* F0 = Real; file;            file */
void writeFS(void);    /* A0 = string; file;          file */
void endF(void);       /* file;                       Bool, file */
void errorF(void);     /* file;                       Bool, file */
void positionF(void);  /* file;                       Int, file */
void seekF(void);      /* file, offset, seek mode;    Bool, file */
void shareF(void);     /* file;                       file (number, -1): shared from where it is */

/* --- Shared read-only files: "file" is (number, the new position) -------- */
void openSF(void);     /* A0 = name, mode;            Bool, file (number, 0) */
void readSFC(void);    /* file;                       Bool, Char, file */
void readSFI(void);    /* file;                       Bool, Int, file */
void readSFR(void);    /* file;                       Bool, file; F0 = the Real */
void readSFS(void);    /* file, maximum n;            file; A0 = the string read */
void readLineSF(void); /* file;                       file; A0 = the line */
void endSF(void);      /* file;                       Bool */
void positionSF(void); /* file;                       Int */
void seekSF(void);     /* file, offset, seek mode;    Bool, file */

#ifdef __cplusplus
}
#endif

#endif
