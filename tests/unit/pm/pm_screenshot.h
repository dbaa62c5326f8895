// Screenshots compared with the expected PNG files in expected/ beside this
// file.  TIREL_WRITE_EXPECTED=1 writes the files instead (then look at them
// before committing them).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <tirel/testing.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pm_test {

// The directory is taken from __FILE__, the path the compiler was given, so a relative path there
// makes the result depend on the working directory of the test run.
inline std::string expected_png(const std::string &name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/expected/" + name + ".png";
}

// Compares the screenshot of a window (0: the desktop) with expected/<name>.png.
inline ::testing::AssertionResult looks_as_expected(const std::string &name, int hwnd) {
  std::string expected = expected_png(name);
  // Just the first character counts: unset, empty or "0" compares. Writing returns before any
  // comparison, so success then says only that the file was written.
  if (const char *write = std::getenv("TIREL_WRITE_EXPECTED"); write && *write == '1') {
    if (tirel_test_screenshot(expected.c_str(), hwnd) != 0) return ::testing::AssertionFailure() << "cannot write " << expected;
    return ::testing::AssertionSuccess();
  }
  // The process id keeps test programs running side by side from overwriting each other's
  // screenshots.
  std::string actual = "/tmp/tirel-" + std::to_string(getpid()) + "-" + name + ".png";
  if (tirel_test_screenshot(actual.c_str(), hwnd) != 0) return ::testing::AssertionFailure() << "no screenshot";
  cairo_surface_t *a = cairo_image_surface_create_from_png(actual.c_str());
  cairo_surface_t *e = cairo_image_surface_create_from_png(expected.c_str());
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  // On failure cairo returns a surface carrying an error status, not null, so the status has to be
  // asked for before the size or the pixels are used.
  if (cairo_surface_status(e) != CAIRO_STATUS_SUCCESS) {
    result = ::testing::AssertionFailure() << "cannot read " << expected;
  } else if (cairo_image_surface_get_width(a) != cairo_image_surface_get_width(e) ||
             cairo_image_surface_get_height(a) != cairo_image_surface_get_height(e)) {
    result = ::testing::AssertionFailure() << "sizes differ from " << expected;
  } else {
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    const unsigned char *pa = cairo_image_surface_get_data(a), *pe = cairo_image_surface_get_data(e);
    int sa = cairo_image_surface_get_stride(a), se = cairo_image_surface_get_stride(e);
    // The break below leaves one row only; testing result here ends the outer loop, so the message
    // names the first differing pixel, top row first.
    for (int y = 0; y < h && result; ++y)
      for (int x = 0; x < w; ++x) {
        // The stride is in bytes and may exceed 4 * w, so the row is found in bytes and then
        // indexed as 32-bit pixels. The mask drops the top byte: 0xFF102030 and 0x00102030 count
        // as equal.
        uint32_t va = reinterpret_cast<const uint32_t *>(pa + y * sa)[x] & 0xFFFFFF;
        uint32_t ve = reinterpret_cast<const uint32_t *>(pe + y * se)[x] & 0xFFFFFF;
        if (va != ve) {
          result = ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << va
                                                 << ", expected " << ve << " (" << actual << " kept)";
          break;
        }
      }
  }
  cairo_surface_destroy(a);
  cairo_surface_destroy(e);
  // A failed comparison leaves the screenshot in /tmp for a look beside the expected file.
  if (result) std::remove(actual.c_str());
  return result;
}

}  // namespace pm_test
