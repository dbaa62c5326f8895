// The graphics interface: presentation spaces and their attributes, lines,
// boxes, arcs, paths, regions and clipping, bit-block transfers, device
// capabilities, and fonts.  Part of what the OS layer includes (through
// pm.h).
//
// A presentation space from WinGetPS or WinBeginPaint draws in its window's
// coordinates (world = device, origin at the window's bottom-left pixel),
// onto the desktop framebuffer, clipped to the window's visible region (and
// while painting to the paint area), to the clip region and to the clip path.
// A point names a pixel: (x, y) is the pixel whose bottom-left corner is at
// (x, y).  The exact pixel rules are listed in gpi_pixel_rules.h.
//
// Fixed-point values (FIXED) are 16.16: 1.0 is 0x10000.
#pragma once

#include <cstdint>

#include "platform/pm/pm.h"

namespace tirel::platform {

using FIXED = int32_t;
constexpr FIXED fixed_of(int32_t n) { return FIXED(uint32_t(n) << 16); }

constexpr int32_t GPI_ERROR = 0;
constexpr int32_t GPI_OK = 1;
constexpr int32_t GPI_ALTERROR = -1;

// ---- attributes -------------------------------------------------------------

// Colours: CLR_ indexes of the default table (pm.h), or RGB values
// 0xRRGGBB after GpiCreateLogColorTable with LCOLF_RGB.  CLR_DEFAULT gives
// the attribute's default: black for the foreground, white for the
// background; CLR_BACKGROUND is white.
constexpr int32_t CLR_DEFAULT = -3;
constexpr int32_t CLR_BACKGROUND = 0;
constexpr int32_t CLR_DARKGRAY = 8;
constexpr int32_t CLR_DARKBLUE = 9;
constexpr int32_t CLR_DARKRED = 10;
constexpr int32_t CLR_DARKPINK = 11;
constexpr int32_t CLR_DARKGREEN = 12;
constexpr int32_t CLR_DARKCYAN = 13;
constexpr int32_t CLR_BROWN = 14;
constexpr int32_t CLR_NEUTRAL = 7;

// GpiCreateLogColorTable: options LCOL_RESET (1) goes back to the default
// index table; format LCOLF_RGB (3) makes colour values RGB.  A reset or a
// change of format leaves the colour attributes as they were set (their
// numbers), which the new table then reads: CLR_RED after a switch to RGB
// is the RGB value 2, a dark blue.
constexpr ULONG LCOL_RESET = 0x0001;
constexpr int32_t LCOLF_DEFAULT = 0;
constexpr int32_t LCOLF_INDRGB = 1;
constexpr int32_t LCOLF_CONSECRGB = 2;
constexpr int32_t LCOLF_RGB = 3;
bool GpiCreateLogColorTable(HPS hps, ULONG options, int32_t format, int32_t start, int32_t count,
                            const int32_t *table);
int32_t GpiQueryColorIndex(HPS hps, ULONG options, int32_t rgb);  // the index (or RGB) for an RGB
int32_t GpiQueryRGBColor(HPS hps, ULONG options, int32_t colour);  // 0xRRGGBB of a colour value

bool GpiSetColor(HPS hps, int32_t colour);
int32_t GpiQueryColor(HPS hps);
bool GpiSetBackColor(HPS hps, int32_t colour);
int32_t GpiQueryBackColor(HPS hps);

// Mixes.  FM_INVERT flips every bit of the pixel (inverting twice restores
// it); FM_ONE sets every bit (white).  The background mix applies to the
// pixels of a shading pattern whose bit is clear (and to text's opaque box).
constexpr int32_t FM_DEFAULT = 0;    // FM_OVERPAINT
constexpr int32_t FM_OR = 1;
constexpr int32_t FM_OVERPAINT = 2;
constexpr int32_t FM_XOR = 4;
constexpr int32_t FM_LEAVEALONE = 5;
constexpr int32_t FM_AND = 6;
constexpr int32_t FM_ZERO = 11;
constexpr int32_t FM_INVERT = 12;
constexpr int32_t FM_ONE = 17;       // every bit set
constexpr int32_t BM_DEFAULT = 0;    // BM_LEAVEALONE
constexpr int32_t BM_OVERPAINT = 2;
constexpr int32_t BM_LEAVEALONE = 5;
bool GpiSetMix(HPS hps, int32_t mix);
int32_t GpiQueryMix(HPS hps);
bool GpiSetBackMix(HPS hps, int32_t mix);
int32_t GpiQueryBackMix(HPS hps);

// Shading patterns: 8 x 8 bitmaps anchored at the window's bottom-left pixel
// (gpi_pixel_rules.h lists them).  They shade areas: box and arc fills,
// filled and stroked paths; width-1 lines are solid.
constexpr int32_t PATSYM_DEFAULT = 0;  // solid
constexpr int32_t PATSYM_DENSE1 = 1;   // DENSE1 … DENSE8: ever fewer bits set
constexpr int32_t PATSYM_DENSE2 = 2;
constexpr int32_t PATSYM_DENSE3 = 3;
constexpr int32_t PATSYM_DENSE4 = 4;
constexpr int32_t PATSYM_DENSE5 = 5;
constexpr int32_t PATSYM_DENSE6 = 6;
constexpr int32_t PATSYM_DENSE7 = 7;
constexpr int32_t PATSYM_DENSE8 = 8;
constexpr int32_t PATSYM_VERT = 9;
constexpr int32_t PATSYM_HORIZ = 10;
constexpr int32_t PATSYM_DIAG1 = 11;
constexpr int32_t PATSYM_DIAG2 = 12;
constexpr int32_t PATSYM_DIAG3 = 13;
constexpr int32_t PATSYM_DIAG4 = 14;
constexpr int32_t PATSYM_NOSHADE = 15;  // no bit set: only the background mix acts
constexpr int32_t PATSYM_SOLID = 16;
constexpr int32_t PATSYM_HALFTONE = 17;
bool GpiSetPattern(HPS hps, int32_t pattern);
int32_t GpiQueryPattern(HPS hps);

// Lines.  Width-1 lines (GpiLine, GpiPolyLine, arcs, outlines, and paths
// stroked with a geometric width of at most 1) use the line type;
// LINETYPE_INVISIBLE moves without drawing.  The dotted and dashed types
// draw as LINETYPE_SOLID.
constexpr int32_t LINETYPE_DEFAULT = 0;
constexpr int32_t LINETYPE_DOT = 1;
constexpr int32_t LINETYPE_SHORTDASH = 2;
constexpr int32_t LINETYPE_SOLID = 7;
constexpr int32_t LINETYPE_INVISIBLE = 8;
bool GpiSetLineType(HPS hps, int32_t type);
int32_t GpiQueryLineType(HPS hps);
// The geometric width: the width GpiStrokePath gives a path.
bool GpiSetLineWidthGeom(HPS hps, int32_t width);
int32_t GpiQueryLineWidthGeom(HPS hps);
constexpr int32_t LINEJOIN_DEFAULT = 0;  // bevel
constexpr int32_t LINEJOIN_BEVEL = 1;
constexpr int32_t LINEJOIN_ROUND = 2;
constexpr int32_t LINEJOIN_MITRE = 3;
bool GpiSetLineJoin(HPS hps, int32_t join);
int32_t GpiQueryLineJoin(HPS hps);
constexpr int32_t LINEEND_DEFAULT = 0;  // flat
constexpr int32_t LINEEND_FLAT = 1;
constexpr int32_t LINEEND_SQUARE = 2;
constexpr int32_t LINEEND_ROUND = 3;
bool GpiSetLineEnd(HPS hps, int32_t end);
int32_t GpiQueryLineEnd(HPS hps);

// Arc parameters: the unit ellipse is x = p cos t + r sin t, y = s cos t +
// q sin t around the centre; (1, 1, 0, 0) at first.
struct ARCPARAMS {
  int32_t lP, lQ, lR, lS;
};
bool GpiSetArcParams(HPS hps, const ARCPARAMS *params);
bool GpiQueryArcParams(HPS hps, ARCPARAMS *params);

// ---- drawing ----------------------------------------------------------------

// Results of the drawing calls: GPI_OK, GPI_ERROR (a bad handle or
// argument).  Inside a path (between GpiBeginPath and GpiEndPath) the
// drawing calls add figures to the path instead of drawing.
bool GpiMove(HPS hps, const Point *point);
bool GpiQueryCurrentPosition(HPS hps, Point *point);
int32_t GpiLine(HPS hps, const Point *point);  // from the current position, both end points drawn
int32_t GpiPolyLine(HPS hps, int32_t count, const Point *points);
// A box from the current position to the corner, both inclusive, with
// rounded corners of the given full axes (0: square); the current position
// does not move.
constexpr ULONG DRO_FILL = 1;
constexpr ULONG DRO_OUTLINE = 2;
constexpr ULONG DRO_OUTLINEFILL = 3;
int32_t GpiBox(HPS hps, ULONG control, const Point *corner, int32_t hround, int32_t vround);
// A full ellipse round the current position (which does not move), the arc
// parameters scaled by the multiplier.
int32_t GpiFullArc(HPS hps, ULONG control, FIXED multiplier);
// A line from the current position to the start of the arc, then the arc;
// the current position ends at the arc's end.  Angles in degrees, 16.16,
// counter-clockwise from the positive x axis; a negative sweep runs
// clockwise.
int32_t GpiPartialArc(HPS hps, const Point *centre, FIXED multiplier, FIXED start, FIXED sweep);

// Paths (path id 1).  GpiStrokePath strokes with the geometric width, line
// join and line end; GpiFillPath fills (FPATH_ALTERNATE or FPATH_WINDING)
// including the outline's pixels.  Both consume the path and leave the
// current position where the path's last figure left it.
constexpr ULONG FPATH_ALTERNATE = 0;
constexpr ULONG FPATH_WINDING = 2;
bool GpiBeginPath(HPS hps, int32_t path);
bool GpiEndPath(HPS hps);
bool GpiCloseFigure(HPS hps);
int32_t GpiStrokePath(HPS hps, int32_t path, ULONG options);
int32_t GpiFillPath(HPS hps, int32_t path, ULONG options);

// ---- regions, clipping, copies, devices ---------------------------------------

// GpiCreateRegion's rectangles are inclusive of left and bottom and
// exclusive of right and top, as Rect everywhere.
HRGN GpiCreateRegion(HPS hps, int32_t count, const Rect *rects);
bool GpiDestroyRegion(HPS hps, HRGN region);
bool GpiSetRegion(HPS hps, HRGN region, int32_t count, const Rect *rects);
constexpr int32_t CRGN_OR = 1;
constexpr int32_t CRGN_COPY = 2;
constexpr int32_t CRGN_XOR = 4;
constexpr int32_t CRGN_AND = 6;
constexpr int32_t CRGN_DIFF = 7;
// destination = source1 op source2 (CRGN_COPY: source1); an RGN_ complexity.
int32_t GpiCombineRegion(HPS hps, HRGN destination, HRGN source1, HRGN source2, int32_t mode);
int32_t GpiQueryRegionBox(HPS hps, HRGN region, Rect *box);
// The rectangles in the direction asked, from crcStart (1 the first) on.
constexpr ULONG RECTDIR_LFRT_TOPBOT = 1;  // rows from the top, left to right in a row
constexpr ULONG RECTDIR_RTLF_TOPBOT = 2;
constexpr ULONG RECTDIR_LFRT_BOTTOP = 3;
constexpr ULONG RECTDIR_RTLF_BOTTOP = 4;
struct RGNRECT {
  ULONG ircStart;   // first rectangle wanted, from 1
  ULONG crc;        // room in the array
  ULONG crcReturned;
  ULONG ulDirection;
};
bool GpiQueryRegionRects(HPS hps, HRGN region, const Rect *bound, RGNRECT *control, Rect *rects);

// The clip region becomes the space's (which then owns it; it must not be
// used elsewhere); the one it replaces is returned in *previous (0: none).
// HRGN 0 removes the clip region.  RGN_ERROR for a bad handle.
int32_t GpiSetClipRegion(HPS hps, HRGN region, HRGN *previous);
HRGN GpiQueryClipRegion(HPS hps);
// The path (id 1, ended) becomes the clip path; path 0 removes it.
constexpr ULONG SCP_ALTERNATE = 0;
constexpr ULONG SCP_WINDING = 2;
constexpr ULONG SCP_AND = 4;
constexpr ULONG SCP_RESET = 0;
bool GpiSetClipPath(HPS hps, int32_t path, ULONG options);
// The bounding box of where drawing can land, in the space's coordinates,
// inclusive of all four edges; RGN_NULL (and an empty box) when nothing.
int32_t GpiQueryClipBox(HPS hps, Rect *box);

// Coordinate spaces: world, model, default page, page and device coincide.
constexpr int32_t CVTC_WORLD = 1;
constexpr int32_t CVTC_MODEL = 2;
constexpr int32_t CVTC_DEFAULTPAGE = 3;
constexpr int32_t CVTC_PAGE = 4;
constexpr int32_t CVTC_DEVICE = 5;
bool GpiConvert(HPS hps, int32_t from, int32_t to, int32_t count, Point *points);

// Copies a block of the space to another place in it.  Points: target
// bottom-left and top-right (exclusive), source bottom-left; the source is
// read whole before anything is written, so overlapping copies are right.
// Source pixels outside the window's visible part copy as they are on the
// desktop; the target is clipped like any drawing.
constexpr int32_t ROP_SRCCOPY = 0x00CC;
constexpr ULONG BBO_IGNORE = 2;
int32_t GpiBitBlt(HPS target, HPS source, int32_t count, const Point *points, int32_t rop,
                  ULONG options);

// The device of a presentation space, and its capabilities.
using HDC = uint32_t;
constexpr HDC display_device = 1;
HDC GpiQueryDevice(HPS hps);
constexpr int32_t CAPS_WIDTH = 3;
constexpr int32_t CAPS_HEIGHT = 4;
constexpr int32_t CAPS_HORIZONTAL_RESOLUTION = 8;  // pixels per metre
constexpr int32_t CAPS_VERTICAL_RESOLUTION = 9;
constexpr int32_t CAPS_COLORS = 13;
constexpr int32_t CAPS_HORIZONTAL_FONT_RES = 37;   // dots per inch
constexpr int32_t CAPS_VERTICAL_FONT_RES = 38;
bool DevQueryCaps(HDC device, int32_t start, int32_t count, int32_t *values);

// ---- fonts ------------------------------------------------------------------

#pragma pack(push, 4)
struct FONTMETRICS {
  char szFamilyname[32];
  char szFacename[32];
  uint16_t idRegistry;
  uint16_t usCodePage;
  int32_t lEmHeight;
  int32_t lXHeight;
  int32_t lMaxAscender;
  int32_t lMaxDescender;
  int32_t lLowerCaseAscent;
  int32_t lLowerCaseDescent;
  int32_t lInternalLeading;
  int32_t lExternalLeading;
  int32_t lAveCharWidth;
  int32_t lMaxCharInc;
  int32_t lEmInc;
  int32_t lMaxBaselineExt;
  int16_t sCharSlope, sInlineDir, sCharRot;
  uint16_t usWeightClass, usWidthClass;
  int16_t sXDeviceRes, sYDeviceRes;
  int16_t sFirstChar, sLastChar, sDefaultChar, sBreakChar;
  int16_t sNominalPointSize;  // decipoints
  int16_t sMinimumPointSize, sMaximumPointSize;
  uint16_t fsType;
  uint16_t fsDefn;       // FM_DEFN_OUTLINE
  uint16_t fsSelection;  // FM_SEL_ flags
  uint16_t fsCapabilities;
  int32_t lSubscriptXSize, lSubscriptYSize, lSubscriptXOffset, lSubscriptYOffset;
  int32_t lSuperscriptXSize, lSuperscriptYSize, lSuperscriptXOffset, lSuperscriptYOffset;
  int32_t lUnderscoreSize, lUnderscorePosition;
  int32_t lStrikeoutSize, lStrikeoutPosition;
  int16_t sKerningPairs, sFamilyClass;
  int32_t lMatch;
  int32_t FamilyNameAtom, FaceNameAtom;
  uint8_t panose[12];
};
struct FATTRS {
  uint16_t usRecordLength;
  uint16_t fsSelection;  // FATTR_SEL_ flags: simulated styles
  int32_t lMatch;
  char szFacename[32];
  uint16_t idRegistry;
  uint16_t usCodePage;
  int32_t lMaxBaselineExt;  // bitmap fonts: the size wanted (0: the first)
  int32_t lAveCharWidth;
  uint16_t fsType;
  uint16_t fsFontUse;
};
#pragma pack(pop)
static_assert(sizeof(FONTMETRICS) == 228);
static_assert(sizeof(FATTRS) == 56);

constexpr uint16_t FM_DEFN_OUTLINE = 0x0001;
constexpr uint16_t FM_SEL_ITALIC = 0x0001;
constexpr uint16_t FM_SEL_UNDERSCORE = 0x0002;
constexpr uint16_t FM_SEL_OUTLINE = 0x0008;
constexpr uint16_t FM_SEL_STRIKEOUT = 0x0010;
constexpr uint16_t FM_SEL_BOLD = 0x0020;
constexpr uint16_t FATTR_SEL_ITALIC = 0x0001;
constexpr uint16_t FATTR_SEL_UNDERSCORE = 0x0002;
constexpr uint16_t FATTR_SEL_OUTLINE = 0x0008;
constexpr uint16_t FATTR_SEL_STRIKEOUT = 0x0010;
constexpr uint16_t FATTR_SEL_BOLD = 0x0020;
constexpr uint16_t FATTR_FONTUSE_OUTLINE = 0x0004;

// The fonts of the fixed font table, by face name (null or empty: all),
// each at 16 pixels (outline) or its own size (bitmap).  The first *wanted
// go to `metrics` (metrics_size bytes each), *wanted becomes the number
// copied, and the result is the number left out: with *wanted 0, the
// count.  QF_PUBLIC is the only option.
constexpr ULONG QF_PUBLIC = 0x0001;
int32_t GpiQueryFonts(HPS hps, ULONG options, const char *face, int32_t *wanted,
                      int32_t metrics_size, FONTMETRICS *metrics);
// Makes logical font `lcid` (1 … 254) from the attributes: FONT_MATCH when
// the face is in the table (a bitmap face at the size of lMaxBaselineExt,
// in points, or the nearest above it, or its largest), FONT_DEFAULT when it
// is not (the font stays undefined), GPI_ERROR for a bad handle or id.
constexpr int32_t FONT_DEFAULT = 1;
constexpr int32_t FONT_MATCH = 2;
int32_t GpiCreateLogFont(HPS hps, const char *name, int32_t lcid, const FATTRS *attrs);
bool GpiDeleteSetId(HPS hps, int32_t lcid);
int32_t GpiQueryLogicalFont(HPS hps, int32_t lcid, char *name, FATTRS *attrs, int32_t size);
// Character set 0 is the default font (System Proportional, 10 points).
bool GpiSetCharSet(HPS hps, int32_t lcid);
int32_t GpiQueryCharSet(HPS hps);
// The em square of an outline font, in pixels (16.16); bitmap fonts ignore it.
struct SIZEF {
  FIXED cx, cy;
};
bool GpiSetCharBox(HPS hps, const SIZEF *box);
bool GpiQueryCharBox(HPS hps, SIZEF *box);
bool GpiQueryFontMetrics(HPS hps, int32_t size, FONTMETRICS *metrics);
// Points of the text's box relative to the start of its baseline.
constexpr int32_t TXTBOX_TOPLEFT = 0;
constexpr int32_t TXTBOX_BOTTOMLEFT = 1;
constexpr int32_t TXTBOX_TOPRIGHT = 2;
constexpr int32_t TXTBOX_BOTTOMRIGHT = 3;
constexpr int32_t TXTBOX_CONCAT = 4;  // where the next character would start
constexpr int32_t TXTBOX_COUNT = 5;
bool GpiQueryTextBox(HPS hps, int32_t length, const char *text, int32_t count, Point *points);
// Draws the text with its baseline starting at the current position, in the
// foreground colour and mix; the current position moves to the
// concatenation point.  Characters are ISO 8859-1.
int32_t GpiCharString(HPS hps, int32_t length, const char *text);
// With CHS_VECTOR, character i is followed by an advance of increments[i]
// instead of its own width.  CHS_OPAQUE fills the rectangle with the
// background colour first.
constexpr ULONG CHS_OPAQUE = 0x0001;
constexpr ULONG CHS_VECTOR = 0x0002;
constexpr ULONG CHS_LEAVEPOS = 0x0008;
constexpr ULONG CHS_CLIP = 0x0010;
int32_t GpiCharStringPos(HPS hps, const Rect *rect, ULONG options, int32_t length, const char *text,
                         const int32_t *increments);

}  // namespace tirel::platform
