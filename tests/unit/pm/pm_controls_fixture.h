// Controls made in a window of the logging class, which owns them and so
// logs what they tell their owner.
#pragma once

#include <string>

#include "platform/pm/controls.h"
#include "pm_fixture.h"

namespace pm_test {

class PmControls : public PmTest {
 protected:
  // The owner paints itself in the face colour, as a dialog does (unless a
  // test answers for it).
  void SetUp() override {
    PmTest::SetUp();
    answer() = [this](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (hwnd != owner || msg != WM_PAINT) return std::nullopt;
      Rect r;
      HPS hps = WinBeginPaint(hwnd, 0, &r);
      WinFillRect(hps, &r, CLR_PALEGRAY);
      WinEndPaint(hps);
      return 0;
    };
    owner = make(100, 200, 420, 300);
    WinSetActiveWindow(HWND_DESKTOP, owner);
    pump();
  }

  HWND control(const char *class_name, const char *text, ULONG style, ULONG id, int32_t x, int32_t y, int32_t cx,
               int32_t cy) {
    HWND h = WinCreateWindow(owner, class_name, text, WS_VISIBLE | style, x, y, cx, cy, owner, HWND_TOP, id,
                             nullptr, nullptr);
    EXPECT_NE(h, 0u) << class_name;
    return h;
  }

  using PmTest::input;
  void input(const std::string &line) { PmTest::input(line.c_str()); }

  // The script line that puts the pointer on a control of the owner.
  std::string on(ULONG id) const { return "move item " + std::to_string(owner) + " " + std::to_string(id); }

  // WM_CONTROL and WM_COMMAND that reached the owner, as (message, id, code).
  struct Told {
    ULONG msg;
    int32_t id, code;
    bool operator==(const Told &) const = default;
  };
  std::vector<Told> told() const {
    std::vector<Told> out;
    for (const Logged &l : message_log())
      if (l.hwnd == owner && (l.msg == WM_CONTROL || l.msg == WM_COMMAND))
        out.push_back({l.msg, mp_low_short(l.mp1), l.msg == WM_CONTROL ? mp_high_short(l.mp1) : 0});
    return out;
  }

  // Lines that the queue reads when nothing is pending, as from a script
  // file: each runs when the loop waiting at that time asks for input, so a
  // named item is looked up then (a dialog or box opened by an earlier line).
  static void queue_script(std::initializer_list<std::string> lines) {
    auto &script = desktop().script;
    script.lines.insert(script.lines.end(), lines.begin(), lines.end());
  }

  WindowPos pos_of(HWND hwnd) {
    WindowPos p{};
    EXPECT_TRUE(WinQueryWindowPos(hwnd, &p));
    return p;
  }

  HWND owner = 0;
};

}  // namespace pm_test
