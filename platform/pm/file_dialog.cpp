// The file dialog: a dialog laid out in code over the list boxes, the entry
// field and the buttons, reading the real file system, run modally.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "platform/pm/controls.h"
#include "platform/pm/frames.h"
#include "platform/pm/resources.h"

namespace tirel::platform {

namespace {

// Lets the user choose a path in a modal dialog and leaves the answer in the caller's FILEDLG.
// WinFileDlg puts a Session on its stack, lists it in sessions(), creates the window from
// dialog_template and runs the modal loop; file_dialog_proc finds the Session by window handle.
// List choices arrive through control and OK through accept_name, leading to change_directory,
// which refills the lists, or to finish, which stores the result and ends the loop. The Session
// must leave sessions() before WinFileDlg returns.
constexpr ULONG dialog_frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
constexpr int32_t inner_width = 420, margin = 10, gap = 6;
constexpr int32_t list_rows = 8, button_width = 80, name_label_width = 48;

// ---- paths -------------------------------------------------------------------

bool is_directory(const std::string &path) {
  // stat follows symbolic links, so a link to a directory counts. A path that does not exist
  // answers false, which lets a new file name through in accept_name.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string current_directory() {
  std::string path = working_directory();
  return path.empty() ? "/" : path;
}

// `name` taken from `directory` (unless it is absolute), with "." and
// "part/.." dropped and no slash at the end except for the root.
std::string joined_path(const std::string &directory, const std::string &name) {
  // Works on the text alone, so ".." after a symbolic link goes to the parent as written. "/a/b"
  // with "../c/" gives "/a/c"; a ".." at the root is dropped, and the double slash made by a root
  // `directory` yields an empty part that is skipped.
  std::string whole = !name.empty() && name[0] == '/' ? name : directory + "/" + name;
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= whole.size()) {
    size_t to = whole.find('/', from);
    if (to == std::string::npos) to = whole.size();
    std::string part = whole.substr(from, to - from);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = to + 1;
  }
  std::string path;
  for (const std::string &p : parts) path += "/" + p;
  return path.empty() ? "/" : path;
}

std::string parent_of(const std::string &path) { return joined_path(path, ".."); }

std::string last_part(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Listing {
  std::vector<std::string> directories, files;
};

// The subdirectories and regular files of a directory, each sorted; false
// when it cannot be read.
bool list_directory(const std::string &directory, Listing *out) {
  DIR *dir = opendir(directory.c_str());
  if (!dir) return false;
  Listing listing;
  while (struct dirent *entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string path = directory == "/" ? "/" + name : directory + "/" + name;
    // Entries that cannot be examined, such as dangling links, are left out; so are devices,
    // sockets and pipes, which match neither test below.
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) listing.directories.push_back(name);
    else if (S_ISREG(st.st_mode)) listing.files.push_back(name);
  }
  closedir(dir);
  std::sort(listing.directories.begin(), listing.directories.end());
  std::sort(listing.files.begin(), listing.files.end());
  // Added after sorting to stay on top, as a name like "#x" sorts before "..". The root has no way
  // up.
  if (directory != "/") listing.directories.insert(listing.directories.begin(), "..");
  *out = std::move(listing);
  return true;
}

// The text as it fits in `width` pixels: whole, or its end after "...".
std::string fitted_path(const std::string &path, int32_t width) {
  if (text_width(path) <= width) return path;
  // Tries ever shorter tails, so the longest that fits wins: "/home/docs" is tried as
  // "...home/docs", then "...ome/docs".
  for (size_t from = 1; from < path.size(); ++from) {
    std::string shown = "..." + path.substr(from);
    if (text_width(shown) <= width) return shown;
  }
  return "...";
}

// ---- the dialog's state ------------------------------------------------------

struct Session {
  // 0 until create_dialog returns, so session_of finds nothing for messages sent during creation.
  HWND dialog = 0;
  FILEDLG *record = nullptr;
  std::string directory;
  std::string title;
};

// The dialogs that are up, innermost last (one may open over another).
std::vector<Session *> &sessions() {
  // The entries point into the stack of running WinFileDlg calls and are not owned here.
  static std::vector<Session *> s;
  return s;
}

Session *session_of(HWND dialog) {
  for (Session *s : sessions())
    if (s->dialog == dialog) return s;
  return nullptr;
}

std::string item_text(HWND dialog, ULONG id) {
  return window_text(WinWindowFromID(dialog, id));
}

std::string selected_text(HWND list) {
  int32_t index = int32_t(intptr_t(WinSendMsg(list, LM_QUERYSELECTION, MPARAM(uint16_t(LIT_FIRST)), 0)));
  if (index < 0) return "";
  int32_t length = int32_t(intptr_t(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPARAM(index), 0)));
  // One byte more than the text, for the terminator, which the resize below cuts off again: "abc"
  // has length 3, gets a buffer of 4 and ends as 3 characters.
  std::string text(size_t(std::max(length, 0)) + 1, '\0');
  WinSendMsg(list, LM_QUERYITEMTEXT, mp_from_shorts(index, int32_t(text.size())), MPARAM(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

void refuse(const Session &s, const std::string &text) {
  WinMessageBox(HWND_DESKTOP, s.dialog, text.c_str(), s.title.c_str(), 0, MB_OK | MB_ICONEXCLAMATION);
}

void fill_list(HWND list, const std::vector<std::string> &items) {
  WinSendMsg(list, LM_DELETEALL, 0, 0);
  for (const std::string &item : items) WinSendMsg(list, LM_INSERTITEM, MPARAM(uint16_t(LIT_END)), MPARAM(item.c_str()));
}

// Moves the dialog to `directory`; a directory that cannot be read is
// refused with a message box and the dialog stays where it was.
bool change_directory(Session &s, const std::string &directory) {
  Listing listing;
  // The listing is read in full before anything is altered; that is what leaves the dialog
  // unchanged on failure.
  if (!list_directory(directory, &listing)) {
    // No message while the dialog is still hidden, so WinFileDlg can fall back to the root
    // quietly.
    if (s.dialog && WinIsWindowVisible(s.dialog)) refuse(s, "Cannot read the directory\n" + directory);
    return false;
  }
  s.directory = directory;
  HWND text = WinWindowFromID(s.dialog, FDLG_DIRECTORY_TEXT);
  Window *w = window_of(text);
  WinSetWindowText(text, fitted_path(directory, w ? w->cx : 0).c_str());
  fill_list(WinWindowFromID(s.dialog, FDLG_DIRECTORY_LIST), listing.directories);
  fill_list(WinWindowFromID(s.dialog, FDLG_FILE_LIST), listing.files);
  return true;
}

void finish(Session &s, ULONG result) {
  s.record->lReturn = int32_t(result);
  WinDismissDlg(s.dialog, result);
}

// OK: the name field's text names a directory to go to or the file chosen.
void accept_name(Session &s) {
  std::string name = item_text(s.dialog, FDLG_NAME_FIELD);
  if (name.empty()) return;
  std::string path = joined_path(s.directory, name);
  // Directories are tried first, so typing one navigates. The field is emptied only after a
  // successful change, leaving a refused name there to be corrected.
  if (is_directory(path)) {
    if (change_directory(s, path)) WinSetDlgItemText(s.dialog, FDLG_NAME_FIELD, "");
    return;
  }
  // Equality is refused too, since the copy below takes the terminator along: a buffer of 100
  // bytes would hold a path of 99.
  if (path.size() >= size_t(file_dialog_path_size)) {
    refuse(s, "The path is too long: at most " + std::to_string(file_dialog_path_size - 1) + " characters.");
    return;
  }
  // Whether the file exists is not looked at, for Open as for Save As; the caller has to expect a
  // new name.
  std::memcpy(s.record->szFullFile, path.c_str(), path.size() + 1);
  finish(s, DID_OK);
}

void control(Session &s, ULONG id, ULONG code, HWND list) {
  if (id == FDLG_DIRECTORY_LIST && code == LN_ENTER) {
    // A copy is needed, because changing the directory empties the list it came from.
    std::string chosen = selected_text(list);
    if (!chosen.empty()) change_directory(s, joined_path(s.directory, chosen));
  } else if (id == FDLG_FILE_LIST && (code == LN_SELECT || code == LN_ENTER)) {
    std::string chosen = selected_text(list);
    // Filled first, as accept_name reads the name from the field; LN_ENTER thus takes the same way
    // as OK.
    if (!chosen.empty()) WinSetDlgItemText(s.dialog, FDLG_NAME_FIELD, chosen.c_str());
    if (code == LN_ENTER && !chosen.empty()) accept_name(s);
  }
}

// Enter on a list has done its work through LN_ENTER before the list
// passes it on (and emptied the selection when it changed the directory):
// the dialog must not press OK as well.
bool enter_on_a_list(HWND dialog, MPARAM mp1, MPARAM mp2) {
  KeyStroke k = key_stroke(mp1, mp2);
  if (!(k.is(VK_NEWLINE) || k.is(VK_ENTER) || k.character == '\r')) return false;
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  return focus == WinWindowFromID(dialog, FDLG_DIRECTORY_LIST) || focus == WinWindowFromID(dialog, FDLG_FILE_LIST);
}

MRESULT file_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Session *s = session_of(hwnd);
  if (!s) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CONTROL:
      // The masks drop any sign extension, so ids and codes from 0x8000 up still compare equal.
      control(*s, ULONG(mp_low_short(mp1)) & 0xFFFF, ULONG(mp_high_short(mp1)) & 0xFFFF, HWND(mp2));
      return 0;
    case WM_COMMAND:
      switch (ULONG(mp_low_short(mp1)) & 0xFFFF) {
        case FDLG_OK: accept_name(*s); break;
        case FDLG_CANCEL: finish(*s, DID_CANCEL); break;
      }
      // Answered without WinDefDlgProc, whose handling of WM_COMMAND would dismiss the dialog even
      // when accept_name refused the name.
      return 0;
    case WM_CLOSE: finish(*s, DID_CANCEL); return 0;
    case WM_CHAR:
      if (enter_on_a_list(hwnd, mp1, mp2)) return 1;
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// ---- layout --------------------------------------------------------------------

DialogTemplate dialog_template(const FILEDLG &record, const std::string &title) {
  TextMeasure m = text_measure();
  FrameBorder b = frame_border(dialog_frame_flags);
  int32_t title_bar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  int32_t line = m.line_height, button_height = line + 8, list_height = list_rows * line + 2;
  // The sum of the row steps taken below; both must change together. With a line of 16 it is 246
  // plus twice es_margin: the lists end 44 above the inner bottom edge, and the buttons, 24 high
  // from 10, leave a gap of 10.
  int32_t inner_height = margin + line + gap + (line + 2 * es_margin) + gap + line + 2 + list_height + margin +
                         button_height + margin;
  DialogTemplate t;
  t.title = title;
  t.frame_flags = dialog_frame_flags;
  t.cx = inner_width + b.left + b.right;
  t.cy = inner_height + b.top + b.bottom + title_bar;
  if (record.fl & FDS_CENTER) {
    t.x = (pm_desktop_width - t.cx) / 2;
    t.y = (pm_desktop_height - t.cy) / 2;
  } else {
    t.x = record.x;
    t.y = record.y;
  }
  int32_t left = b.left + margin, width = inner_width - 2 * margin;
  int32_t top = t.cy - b.top - title_bar - margin;  // moves down row by row
  auto add = [&](const char *cls, const char *text, ULONG style, ULONG id, int32_t x, int32_t y, int32_t cx,
                 int32_t cy) { t.items.push_back({cls, text, WS_VISIBLE | style, uint16_t(id), x, y, cx, cy}); };

  top -= line;
  add(WC_STATIC, "", SS_TEXT | WS_GROUP, FDLG_DIRECTORY_TEXT, left, top, width, line);
  // The entry field grows by es_margin on each side when created, so its rectangle below is that
  // of the text alone, and the margin is added to the steps before and after this row.
  top -= gap + es_margin + line;
  add(WC_STATIC, "Name:", SS_TEXT | WS_GROUP, FDLG_NAME_LABEL, left, top, name_label_width, line);
  add(WC_ENTRYFIELD, "", ES_MARGIN | ES_AUTOSCROLL | WS_GROUP | WS_TABSTOP, FDLG_NAME_FIELD,
      left + name_label_width + es_margin, top, width - name_label_width - 2 * es_margin, line);
  top -= es_margin + gap + line;
  // 420 less two margins is 400, so each list is 195 wide and the right column starts 205 further
  // on.
  int32_t list_width = (width - margin) / 2, right_column = left + list_width + margin;
  add(WC_STATIC, "Directories", SS_TEXT | WS_GROUP, FDLG_DIRECTORIES_LABEL, left, top, list_width, line);
  add(WC_STATIC, "Files", SS_TEXT | WS_GROUP, FDLG_FILES_LABEL, right_column, top, list_width, line);
  top -= 2 + list_height;
  add(WC_LISTBOX, "", LS_NOADJUSTPOS | WS_GROUP | WS_TABSTOP, FDLG_DIRECTORY_LIST, left, top, list_width,
      list_height);
  add(WC_LISTBOX, "", LS_NOADJUSTPOS | WS_GROUP | WS_TABSTOP, FDLG_FILE_LIST, right_column, top, list_width,
      list_height);
  const char *ok_text = record.pszOKButton ? record.pszOKButton : "~OK";
  add(WC_BUTTON, ok_text, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP, FDLG_OK, left, b.bottom + margin,
      button_width, button_height);
  add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, FDLG_CANCEL, left + button_width + margin, b.bottom + margin,
      button_width, button_height);
  return t;
}

// Where the dialog starts, and the name its field starts with.
void starting_point(const FILEDLG &record, std::string *directory, std::string *name) {
  // strnlen stops at the buffer's end, so a buffer without a terminator is not read past it.
  std::string given(record.szFullFile, strnlen(record.szFullFile, sizeof record.szFullFile));
  std::string here = current_directory();
  *directory = here;
  name->clear();
  if (given.empty()) return;
  // From "/home": an existing directory "docs" opens with an empty name; "docs/a.txt" opens
  // "/home/docs" with "a.txt"; "none/a.txt", with no such directory, stays in "/home" and keeps
  // "a.txt".
  std::string path = joined_path(here, given);
  if (is_directory(path)) {
    *directory = path;
  } else if (given.find('/') != std::string::npos && is_directory(parent_of(path))) {
    *directory = parent_of(path);
    *name = last_part(path);
  } else {
    *name = last_part(given);
  }
}

}  // namespace

HWND WinFileDlg(HWND, HWND owner, FILEDLG *record) {
  if (!record) return 0;
  Session s;
  s.record = record;
  bool save_as = record->fl & FDS_SAVEAS_DIALOG;
  s.title = record->pszTitle ? record->pszTitle : save_as ? "Save As" : "Open";
  std::string name;
  starting_point(*record, &s.directory, &name);
  sessions().push_back(&s);
  s.dialog = create_dialog(HWND_DESKTOP, owner, file_dialog_proc, dialog_template(*record, s.title), nullptr);
  if (!s.dialog) {
    sessions().pop_back();
    record->lReturn = int32_t(DID_ERROR);
    return 0;
  }
  WinSetWindowUShort(s.dialog, QWS_ID, record->usDlgId);
  HWND field = WinWindowFromID(s.dialog, FDLG_NAME_FIELD);
  WinSendMsg(field, EM_SETTEXTLIMIT, MPARAM(file_dialog_path_size - 1), 0);
  if (!change_directory(s, s.directory)) change_directory(s, "/");
  WinSetWindowText(field, name.c_str());
  // The whole name is selected, so typing replaces it at once.
  WinSendMsg(field, EM_SETSEL, mp_from_shorts(0, int32_t(name.size())), 0);
  remember_dialog_focus(s.dialog, field);
  // Preset so that a loop ended in some way other than finish reads as cancelled.
  record->lReturn = int32_t(DID_CANCEL);
  HWND previous_active = WinQueryActiveWindow(HWND_DESKTOP);
  WinProcessDlg(s.dialog);
  HWND dialog = s.dialog;
  // Taken out before the window is destroyed, so its last messages go to WinDefDlgProc and not to
  // a session that is over.
  sessions().erase(std::find(sessions().begin(), sessions().end(), &s));
  WinDestroyWindow(dialog);
  // The window active before may have been destroyed or hidden while the dialog ran.
  if (previous_active && WinIsWindow(0, previous_active) && WinIsWindowVisible(previous_active))
    WinSetActiveWindow(HWND_DESKTOP, previous_active);
  // The window is gone by now: the handle tells that the dialog ran, while the user's choice is in
  // lReturn.
  return dialog;
}

}  // namespace tirel::platform
