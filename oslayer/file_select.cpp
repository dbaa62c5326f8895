// The file dialogs of the file selection module: the dialog's record filled
// for opening or saving, the window system's file dialog over the active
// window, and the name it gives back as a string record.
#include <algorithm>
#include <cstring>
#include <string>

#include "oslayer/connection.h"
#include "oslayer/os_strings.h"
#include "platform/pm/pm.h"
#include "tirel/os_layer.h"

namespace tirel::oslayer {

namespace {

constexpr ULONG record_size = 328;  // what the record's cbSize says; the dialog does not read it
constexpr uint16_t dialog_id = 1;

// Runs the dialog over the active window; *ok 1 when it ended with OK.
// The name is the record's szFullFile whatever the ending.
int32_t run_file_dialog(FILEDLG *record, int32_t *ok, const uint32_t **name) {
  ensure_connection();
  WinSetCapture(HWND_DESKTOP, 0);
  record->cbSize = record_size;
  record->usDlgId = dialog_id;
  WinFileDlg(HWND_DESKTOP, WinQueryActiveWindow(HWND_DESKTOP), record);
  *ok = record->lReturn == int32_t(DID_OK) ? 1 : 0;
  record->szFullFile[sizeof record->szFullFile - 1] = '\0';
  *name = os_tirel_string(record->szFullFile);
  return *ok;
}

}  // namespace

}  // namespace tirel::oslayer

using namespace tirel::oslayer;

extern "C" {

int32_t os_select_input_file(int32_t, int32_t *ok, const uint32_t **name) {
  FILEDLG record{};
  record.fl = FDS_CENTER | FDS_OPEN_DIALOG;
  record.pszTitle = "Open file";
  record.pszOKButton = "~Open";
  return run_file_dialog(&record, ok, name);
}

// The prompt is copied out of the conversion buffer at once, so that the
// dialog's own work cannot overwrite it.  A suggested name longer than
// szFullFile can hold keeps its first 259 characters, and a NUL among its
// characters ends it.
int32_t os_select_output_file(const uint32_t *prompt, const uint32_t *suggested, int32_t *ok, const uint32_t **name) {
  std::string title = os_cstring(prompt);
  FILEDLG record{};
  record.fl = FDS_CENTER | FDS_SAVEAS_DIALOG;
  record.pszTitle = title.c_str();
  record.pszOKButton = "~Save";
  size_t length = std::min<size_t>(suggested[0], sizeof record.szFullFile - 1);
  std::memcpy(record.szFullFile, suggested + 1, length);
  record.szFullFile[length] = '\0';
  return run_file_dialog(&record, ok, name);
}

}  // extern "C"
