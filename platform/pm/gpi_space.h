// What the graphics interface's calls share: finding a space's state,
// where its drawing may land, and painting a set of pixels through it.
#pragma once

#include "platform/pm/desktop.h"

namespace tirel::platform {

// The presentation space of a handle, or null.
PresentationSpace *gpi_space(HPS hps);

// Where drawing through the space lands, in desktop coordinates: its
// window's part (drawing_clip) within the clip region and the clip path.
Region gpi_clip(const PresentationSpace &ps);
// The same in the space's own coordinates.
Region gpi_clip_in_space(const PresentationSpace &ps);

// The window's area in the space's coordinates: no drawing outside it shows.
Rect gpi_bounds(const PresentationSpace &ps);

// The space's origin on the desktop (its window's bottom-left pixel).
Point gpi_origin(const PresentationSpace &ps);

// Paints the pixels (space coordinates) with the foreground colour and
// mix; an area is shaded with the pattern, its clear bits taking the
// background colour and mix.
enum class Shading { solid, pattern };
void gpi_paint(PresentationSpace &ps, const Region &pixels, Shading shading);

// Applies a mix to a pixel: the result of the mix of `colour` onto `pixel`.
uint32_t apply_mix(int32_t mix, uint32_t colour, uint32_t pixel);

}  // namespace tirel::platform
