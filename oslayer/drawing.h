// The drawing layer: the plain functions through which a Tirel program's
// pictures reach the graphics interface.  A presentation space handle is
// the picture: every function takes it and gives it back, so that
// functional code can thread it.
//
// Picture coordinates have their origin at the top left of the drawing
// area, y growing downwards, shifted by the picture's origin; device
// coordinates are the window's, y growing upwards.  With H the drawing
// area's height, picture row y is device row H - 1 - (y - origin_y): picture
// row origin_y is the window's top row.  Rectangles are given by their
// top-left corner and their bottom-right corner, which is exclusive.
//
// Codes (from the picture module): shape kinds 1 draw, 2 fill, 3 erase, 4
// invert; pen modes 1 … 8 (os_set_mix); patterns 1 … 5 (os_set_pattern);
// colours 1 red, 2 white, 3 green, 4 blue, 5 yellow, 6 cyan, 7 pink, 8 black.
//
// Colours are kept in the space's RGB colour table, so that a colour keeps
// its meaning however it was set (a named colour, an RGB value, or the
// background colour used for erasing).
//
// One picture is drawn at a time: the origin, height and saved clip region
// belong to the picture between a start and its end.
#pragma once

#include <cstdint>

#include "platform/pm/pm.h"

namespace tirel::oslayer {

using platform::HPS;
using platform::HWND;
using platform::Point;

// Shape kinds.
constexpr int32_t shape_draw = 1;
constexpr int32_t shape_fill = 2;
constexpr int32_t shape_erase = 3;
constexpr int32_t shape_invert = 4;

// Coordinate conversion with the current drawing area.
Point to_device(int32_t x, int32_t y);
Point to_picture(int32_t x, int32_t y);

// Pictures, updates and clipping.
HPS os_new_picture(HWND hwnd);
int32_t os_remove_picture(HPS hps);
HPS os_start_drawing(HWND hwnd, HPS hps, int32_t x0, int32_t y0);
HPS os_end_drawing(HPS hps);
// Clears the window's invalid area to white, validates it and clips the
// picture to it; returns how many update rectangles there are (at most 10).
int32_t os_start_update(HWND hwnd, HPS hps, int32_t x0, int32_t y0, HPS *hps_out);
// Update rectangle i (from 0) in picture coordinates: its top-left pixel
// and its exclusive bottom-right corner.  Returns `value`.
int32_t os_update_rect(int32_t value, int32_t i, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);
HPS os_end_update(HPS hps);
// A picture inside dialog control `id` of dialog `hwnd`, 4 pixels in from
// its edges, its picture point (x0, y0) at the first pixel inside; `clear`
// fills that inside with the background colour (pale grey).
HPS os_new_button_picture(HWND hwnd, uint32_t id, int32_t x0, int32_t y0, int32_t clear);
HPS os_get_pen_pos(HPS hps, int32_t *x, int32_t *y);

// Pen attributes.
HPS os_set_pen_width(int32_t width, HPS hps);
HPS os_set_mix(int32_t code, HPS hps);
HPS os_set_pattern(int32_t code, HPS hps);
HPS os_set_pen_colour(int32_t code, HPS hps);
HPS os_set_back_colour(int32_t code, HPS hps);
HPS os_set_pen_rgb(int32_t r, int32_t g, int32_t b, HPS hps);
HPS os_set_back_rgb(int32_t r, int32_t g, int32_t b, HPS hps);

// Lines and text.
HPS os_move_to(int32_t x, int32_t y, HPS hps);
HPS os_move_by(int32_t dx, int32_t dy, HPS hps);
HPS os_line_to(int32_t x, int32_t y, HPS hps);
HPS os_line_by(int32_t dx, int32_t dy, HPS hps);
HPS os_draw_char(int32_t c, HPS hps);
HPS os_draw_string(const char *text, int32_t length, HPS hps);

// Shapes.  Angles are whole degrees, counter-clockwise from the positive x
// direction; the sweep is the 16-bit difference end - start.
HPS os_rectangle(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, HPS hps);
HPS os_round_rectangle(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t corner_width,
                       int32_t corner_height, HPS hps);
HPS os_oval(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, HPS hps);
HPS os_wedge(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t start, int32_t end, HPS hps);
HPS os_curve(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t start, int32_t end, HPS hps);
int32_t os_polygon_begin(int32_t value, int32_t n, int32_t result);
int32_t os_polygon_point(int32_t x, int32_t y, int32_t i, int32_t result);
HPS os_polygon_end(int32_t kind, int32_t n, HPS hps);
// Copies the rectangle so that its top-left corner goes to (x, y); when
// `move` is not 0 the part of the source that the copy does not cover is
// erased to the background colour.
HPS os_move_rectangle(HPS hps, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y, int32_t move);

}  // namespace tirel::oslayer
