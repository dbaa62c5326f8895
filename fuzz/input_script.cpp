// Input script lines (tirel_test_input) on fuzzed text, one call a line,
// against a desktop with a frame window that has a title bar, a sizing
// border, the frame buttons and both scroll bars, on the virtual clock.
// Every line is done (0) or refused (-1) with its message on standard
// error; nothing crashes, hangs or trips a sanitizer.
//
// Input: the script, lines separated by newlines.  Screenshot lines are
// left out: they write files wherever the line says.
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/pm/pm.h"
#include <tirel/testing.h>

using namespace tirel::fuzz;
using namespace tirel::platform;

namespace {

constexpr const char *client_class = "FuzzClient";
constexpr ULONG frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                              FCF_VERTSCROLL | FCF_HORZSCROLL;
constexpr size_t max_lines = 256;

MRESULT client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

bool is_screenshot(std::string_view line) {
  size_t at = line.find_first_not_of(" \t");
  return at != std::string_view::npos && line.substr(at).starts_with("screenshot");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static MemoryFile err("fuzz-stderr");
  report_fd();
  std::string_view script(reinterpret_cast<const char *>(data), size);

  HAB hab = WinInitialize(0);
  if (!WinCreateMsgQueue(hab, 0)) fail("WinCreateMsgQueue failed");
  if (!WinRegisterClass(hab, client_class, client_proc, 0, 8)) fail("WinRegisterClass failed");
  tirel_test_virtual_clock(1);
  FRAMECDATA frame_data{sizeof(FRAMECDATA), frame_flags, 0, 1};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "fuzz", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, &frame_data, nullptr);
  if (!frame) fail("no frame window");
  HWND client = WinCreateWindow(frame, client_class, "", WS_SYNCPAINT, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT,
                                nullptr, nullptr);
  if (!client) fail("no client window");
  WinSetWindowPos(frame, 0, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE);
  WinShowWindow(frame, true);
  WinShowWindow(client, true);
  WinSetActiveWindow(HWND_DESKTOP, frame);

  size_t lines = 0;
  for (size_t at = 0; at <= script.size() && lines < max_lines; ++lines) {
    size_t end = std::min(script.find('\n', at), script.size());
    std::string line(script.substr(at, end - at));
    at = end + 1;
    line = line.c_str();  // the line as a C string sees it
    if (is_screenshot(line)) continue;
    err.clear();
    int status;
    {
      Redirect to_err(2, err.fd());
      status = tirel_test_input(line.c_str());
    }
    FUZZ_CHECK(status == 0 || status == -1, "status %d for \"%s\"", status, line.c_str());
    std::string expected = status == 0 ? "" : "input script: cannot do \"" + line + "\"\n";
    FUZZ_CHECK(err.contents() == expected, "\"%s\" gave %d and wrote \"%s\"", line.c_str(), status,
               err.contents().c_str());
  }
  tirel_test_virtual_clock(0);
  WinTerminate(hab);
  return 0;
}
