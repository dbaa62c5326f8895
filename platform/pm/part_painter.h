// Plain drawing of the system's own windows (frame parts, scroll bars)
// through the graphics interface: fills of RGB colours, simple shapes and
// text in the default font, in the window's coordinates, clipped to what
// WinBeginPaint allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pm/region.h"

namespace tirel::platform {

enum class Direction { up, down, left, right };

class PartPainter {
 public:
  explicit PartPainter(HWND hwnd);  // WinBeginPaint
  ~PartPainter();                   // WinEndPaint
  PartPainter(const PartPainter &) = delete;
  PartPainter &operator=(const PartPainter &) = delete;

  int32_t width() const { return cx_; }
  int32_t height() const { return cy_; }
  void fill(const Rect &r, uint32_t rgb);
  void outline(const Rect &r, uint32_t rgb);  // one pixel inside r
  // A solid triangle pointing one way, centred in r.
  void triangle(const Rect &r, Direction towards, uint32_t rgb);
  // Text in the default font, centred vertically, from x.
  void text(const char *s, int32_t x, uint32_t rgb);
  // Text in the default font with its baseline starting at `baseline`.
  void text_at(const char *s, int32_t length, Point baseline, uint32_t rgb);
  void text_at(const std::string &s, Point baseline, uint32_t rgb);
  // A label with the character at index `mnemonic` underlined (-1: none).
  void label_at(const std::string &label, int mnemonic, Point baseline, uint32_t rgb);
  void line(Point from, Point to, uint32_t rgb);  // both end points drawn
  // A circle of the given radius round the centre, filled or outlined.
  void circle(Point centre, int32_t radius, uint32_t rgb, bool filled);
  // The width of text in the default font, and the font's heights above
  // and below the baseline.
  int32_t text_width(const std::string &s);
  int32_t ascender();
  int32_t descender();
  // The same centred in a band of rows (band's yBottom to yTop).
  void text_in(const char *s, const Rect &band, int32_t x, uint32_t rgb);
  // A picture of width × height pixels (0xAARRGGBB, top row first) with its
  // bottom-left corner at `at`; alpha below 0x80 leaves the pixel alone.
  void picture(Point at, int32_t width, int32_t height, const std::vector<uint32_t> &pixels);
  HPS hps() const { return hps_; }

 private:
  void box(const Rect &r, uint32_t rgb, ULONG control);

  HPS hps_;
  int32_t cx_ = 0, cy_ = 0;
};

// A text with "~" before its mnemonic character: the text shown (the first
// such "~" left out) and the index of the mnemonic in it (-1: none).
struct MnemonicLabel {
  std::string label;
  int mnemonic = -1;
};
MnemonicLabel mnemonic_label(const std::string &text);

// The width of text in a space's current font.
int32_t text_width_in(HPS hps, const std::string &s);
// The height of a line of the default font (maximum ascender plus
// descender), the unit of a list's items.
int32_t default_line_height();

// The system's colours.
constexpr uint32_t face_rgb = 0xCCCCCC;          // borders, buttons, thumbs
constexpr uint32_t edge_rgb = 0x404040;          // outlines and shapes
constexpr uint32_t track_rgb = 0xE8E8E8;         // a scroll bar's page areas
constexpr uint32_t active_title_rgb = 0x2850A0;
constexpr uint32_t inactive_title_rgb = 0x8C8C8C;
constexpr uint32_t title_text_rgb = 0xFFFFFF;
constexpr uint32_t field_rgb = 0xFFFFFF;         // where text is typed, check boxes
constexpr uint32_t text_rgb = 0x000000;
constexpr uint32_t disabled_text_rgb = 0x808080;
constexpr uint32_t pressed_rgb = 0xA8A8A8;       // a button held down
constexpr uint32_t selection_rgb = active_title_rgb;  // selected text's or item's background
constexpr uint32_t selected_text_rgb = 0xFFFFFF;

}  // namespace tirel::platform
