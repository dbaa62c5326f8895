// A desktop made afresh for each test, with a class of windows that log
// every message they receive and answer as a test tells them.
#pragma once

#include <gtest/gtest.h>
#include <tirel/testing.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/pm/desktop.h"
#include "platform/pm/pm.h"

namespace pm_test {

using namespace tirel::platform;

struct Logged {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1, mp2;
  bool operator==(const Logged &) const = default;
};

inline std::vector<Logged> &message_log() {
  static std::vector<Logged> log;
  return log;
}

// A test's own answer to a message; nullopt leaves it to WinDefWindowProc.
using Answer = std::function<std::optional<MRESULT>(HWND, ULONG, MPARAM, MPARAM)>;
inline Answer &answer() {
  static Answer a;
  return a;
}

inline MRESULT logging_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  message_log().push_back({hwnd, msg, mp1, mp2});
  if (answer())
    if (auto r = answer()(hwnd, msg, mp1, mp2)) return *r;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr const char *logging_class = "Logging";

class PmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    ASSERT_NE(WinCreateMsgQueue(hab, 0), 0u);
    ASSERT_TRUE(WinRegisterClass(hab, logging_class, logging_proc, 0, 8));
    message_log().clear();
    answer() = nullptr;
  }
  void TearDown() override {
    answer() = nullptr;
    tirel_test_virtual_clock(0);
    WinTerminate(hab);
  }

  // A window of the logging class; a top-level one by default.
  HWND make(int32_t x, int32_t y, int32_t cx, int32_t cy, HWND parent = HWND_DESKTOP,
            ULONG id = 0, ULONG style = WS_VISIBLE) {
    HWND h = WinCreateWindow(parent, logging_class, "", style, x, y, cx, cy, 0, HWND_TOP, id,
                             nullptr, nullptr);
    EXPECT_NE(h, 0u);
    return h;
  }

  // A frame-like top-level window with a client (FID_CLIENT) filling it.
  std::pair<HWND, HWND> make_frame(int32_t x, int32_t y, int32_t cx, int32_t cy) {
    HWND frame = make(x, y, cx, cy);
    HWND client = make(0, 0, cx, cy, frame, FID_CLIENT);
    return {frame, client};
  }

  // The logged messages of one kind, in order.
  std::vector<Logged> logged(ULONG msg) const {
    std::vector<Logged> out;
    for (const Logged &l : message_log())
      if (l.msg == msg) out.push_back(l);
    return out;
  }

  // Takes and dispatches every pending message; returns them in order.
  std::vector<QueuedMessage> pump() {
    std::vector<QueuedMessage> taken;
    QueuedMessage m;
    while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) {
      taken.push_back(m);
      WinDispatchMsg(hab, &m);
    }
    return taken;
  }

  void input(const char *line) { ASSERT_EQ(tirel_test_input(line), 0) << line; }

  HAB hab = 0;
};

}  // namespace pm_test
