// The attribute state of a presentation space: what the graphics interface
// keeps between calls on one HPS.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/pm/pm.h"
#include "platform/pm/region.h"

namespace tirel::platform {

// A colour attribute: the number the program gave, and the RGB value it
// meant in the colour table of that moment.  Changing the table later does
// not change what the attribute draws.
struct ColourAttribute {
  int32_t value;
  uint32_t rgb;
};

// One figure of a path: its points in order (arcs and rounded corners
// already turned into points), closed or open.
struct PathFigure {
  std::vector<Point> points;
  bool closed = false;
};

struct LogicalFont {
  FATTRS attrs;
  int font_index;  // into the font table (gpi_fonts)
};

struct GpiState {
  bool rgb_table = false;  // LCOLF_RGB: colour values are 0xRRGGBB
  ColourAttribute colour{CLR_DEFAULT, 0x000000};
  ColourAttribute back_colour{CLR_DEFAULT, 0xFFFFFF};
  int32_t mix = FM_DEFAULT;
  int32_t back_mix = BM_DEFAULT;
  int32_t pattern = PATSYM_DEFAULT;
  int32_t line_type = LINETYPE_DEFAULT;
  int32_t line_width_geom = 1;
  int32_t line_join = LINEJOIN_DEFAULT;
  int32_t line_end = LINEEND_DEFAULT;
  Point position{0, 0};
  ARCPARAMS arc{1, 1, 0, 0};

  // Path 1: being built between GpiBeginPath and GpiEndPath, then ready.
  enum class PathState { none, open, ended } path_state = PathState::none;
  std::vector<PathFigure> path;

  HRGN clip_region = 0;           // owned by the space while selected
  std::optional<Region> clip_path;  // in the space's coordinates

  int32_t char_set = 0;
  SIZEF char_box{fixed_of(16), fixed_of(16)};
  std::map<int32_t, LogicalFont> logical_fonts;
};

}  // namespace tirel::platform
