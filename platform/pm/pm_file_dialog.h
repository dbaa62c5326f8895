// The file dialog (WinFileDlg): a modal dialog for choosing a file to open
// or a name to save under, over the real file system.  Part of what the OS
// layer includes (through pm.h).
//
// The dialog shows, from the top: the directory it is in (cut at the left,
// after "...", when it is too long for its line), the name field, the
// directory list (".." first, except in "/", then the subdirectories, sorted
// by their bytes) beside the file list (the regular files, sorted the same
// way; a symbolic link counts as what it leads to), and the OK and Cancel
// buttons.  It starts in the directory that szFullFile names, or in the
// directory of the file it names (the file's name then fills the name
// field), else in the process's current directory, which it never changes.
// Paths are joined and cleaned by their text ("." and "name/.." dropped).
//
//   a double click or Enter on a directory      changes into it
//   a click on a file, or moving to it          puts its name in the field
//   a double click or Enter on a file           chooses it, as OK does
//   OK (or Enter elsewhere, or Alt and the      with the name of a directory in the field,
//   OK text's mnemonic)                         changes into it; with any other name,
//                                               ends with lReturn DID_OK and the full
//                                               path in szFullFile; a path longer than
//                                               259 bytes is refused with a message box
//                                               and the dialog stays
//   Cancel, Esc, the close gesture              end with lReturn DID_CANCEL, szFullFile
//                                               untouched
//
// The dialog is system-modal while it is up and owned by `owner`, so it
// takes input when it is opened from inside another modal dialog.  Its
// controls have the ids below, for input scripts ("move item 0 ID" while
// it is up: it is the active window).
#pragma once

#include "platform/pm/pm.h"

namespace tirel::platform {

// Flags (fl).  Without FDS_CENTER the dialog's bottom-left corner is at (x,
// y) of the desktop; without FDS_SAVEAS_DIALOG it is an open dialog.
constexpr ULONG FDS_CENTER = 0x0001;
constexpr ULONG FDS_OPEN_DIALOG = 0x0100;
constexpr ULONG FDS_SAVEAS_DIALOG = 0x0200;

// The longest full path the dialog gives back, its NUL included.
constexpr int32_t file_dialog_path_size = 260;

// What a program hands the dialog and gets back from it; a field it does
// not use is 0.  cbSize is the caller's business and is not looked at.
struct FILEDLG {
  ULONG cbSize;
  ULONG fl;                   // FDS_ flags
  int32_t lReturn;            // set: DID_OK or DID_CANCEL (DID_ERROR when no dialog could be made)
  const char *pszTitle;       // the title bar's text; null: "Open" or "Save As"
  const char *pszOKButton;    // the OK button's text, "~" before its mnemonic; null: "~OK"
  uint16_t usDlgId;           // given to the dialog's frame as its window id
  int32_t x, y;               // the dialog's place without FDS_CENTER
  char szFullFile[file_dialog_path_size];  // in: where to start; out: the chosen file
};

// The ids of the dialog's controls.
constexpr ULONG FDLG_OK = DID_OK;                 // push button, the default
constexpr ULONG FDLG_CANCEL = DID_CANCEL;         // push button
constexpr ULONG FDLG_DIRECTORY_TEXT = 0x0110;     // static: the current directory
constexpr ULONG FDLG_NAME_LABEL = 0x0111;         // static "Name:"
constexpr ULONG FDLG_NAME_FIELD = 0x0112;         // entry field, 259 characters at most
constexpr ULONG FDLG_DIRECTORIES_LABEL = 0x0113;  // static "Directories"
constexpr ULONG FDLG_FILES_LABEL = 0x0114;        // static "Files"
constexpr ULONG FDLG_DIRECTORY_LIST = 0x0115;     // list box
constexpr ULONG FDLG_FILE_LIST = 0x0116;          // list box

// Runs the dialog until it is closed.  Returns the dialog's frame handle
// (destroyed by then; never 0) once it ran, 0 for a null record or when the
// dialog cannot be made.  `parent` is not used: the dialog is always a
// child of the desktop.
HWND WinFileDlg(HWND parent, HWND owner, FILEDLG *record);

}  // namespace tirel::platform
