// The 3-D look of windows built from resources: bevels, inset frames,
// shadowed, captioned and group boxes, folder tabs, hatch lines, stripes,
// polygon buttons and their mouse tracking. Every routine draws in the
// current port and has two forms: a colour form in several shades while
// colour drawing is on, and a plain form (mostly a single frame) otherwise.
// All of them put the port's colours back as they found them.
#pragma once

#include <cstdint>

#include "core/drawing_primitives.h"
#include "gfx/gdi.h"

// The shades of the decorations.
constexpr gdi::COLORREF kShadeLight = 0xFFFFFF;
constexpr gdi::COLORREF kShadeHatch = MakeColour(232, 232, 232);
constexpr gdi::COLORREF kShadeFace = MakeColour(192, 192, 192);
constexpr gdi::COLORREF kShadeShadow = MakeColour(128, 128, 128);
constexpr gdi::COLORREF kShadeAccent = MakeColour(0, 96, 96);
constexpr gdi::COLORREF kShadeDark = 0x000000;

void DrawButtonBevel(const gdi::RECT* rect, bool pressed);
void DrawBevelBox(const gdi::RECT* rect, bool raised);
void DrawInsetFrame(const gdi::RECT* rect, int depth);
void DrawShadowBox(const gdi::RECT* rect);
void DrawEtchedFrame(const gdi::RECT* rect);
void FrameRectInColour(const gdi::RECT* rect);
void DrawShadowedFrame(const gdi::RECT* rect);
void FillRectInColour(const gdi::RECT* rect);
void DrawSunkenFrame(const gdi::RECT* rect);
// One ring of light and shadow lines on the rectangle's edges, raised (light
// on the left and top) or sunken; a plain frame in the plain form.
void DrawBevelRing(const gdi::RECT* rect, bool raised);
void DrawEtchedLine(const gdi::RECT* rect, bool on);
void DrawCaptionedBox(const char* text, const gdi::RECT* rect, bool grouped, bool bold);
void DrawGroupBox(const char* text, const gdi::RECT* rect);
void DrawFolderTab(const gdi::RECT* rect, int bottom, const char* text, bool selected);
// Brush kinds 1 white, 2 black, 4 grey; others the port's background.
void DrawEllipseInRect(const gdi::RECT* rect, int brushKind, int size);
void DrawHatchLines(const gdi::RECT* rect, int step);
void DrawStripes(const gdi::RECT* rect, int step, bool startWithGap, const gdi::COLORREF colours[2]);
void DrawPolygonAt(void* polygon, gdi::POINT point, const Pattern& pattern);
void FillPolygonInColour(void* polygon, gdi::POINT point, gdi::COLORREF colour);
// The box of the word-wrapped text centred in the rectangle (clamped to it).
void CenterTextInRect(const gdi::RECT* rect, gdi::RECT* out, const char* text);
void IndentRect(gdi::RECT* rect, int level);
// A triangle inside the rectangle: direction 0 up, 1 right, 2 down, 3 left.
void* MakeArrowPolygon(const gdi::RECT* rect, int direction);
// While the button is held: the polygon highlighted while the pointer is in
// the rectangle. True when released inside.
bool TrackPolygonButton(void* polygon, const gdi::RECT* rect, const Pattern& pattern);
// The same for a pop-up arrow button, drawn pressed while the pointer is in
// it; what the button covered is put back afterwards.
bool TrackPopupArrowButton(const gdi::RECT* rect);

// Vertical shadow lines at the column positions of 'Ints' resource
// columnsId (scaled horizontally), over the control of the current window;
// positions outside the control are skipped.
void DrawListColumnLines(std::int32_t columnsId, std::int32_t controlId);
// Moves the left edge of each hot field of the current window to leave room
// for its title, item firstItem + i of string list listId in the bold label font.
void DrawTitledFieldBox(std::int32_t listId, std::int32_t firstItem);
// The paint procedure of windows with a background picture: the picture
// stretched over the client area outside the fields, then the window kind's
// own picture.
void DrawPictureBackground(std::int32_t windowIndex);
// The text justified in the rectangle moved by its list control's scroll
// offset and clipped to the control; nothing when nothing of it shows.
void DrawTextJustifiedInControl(const char* text, std::int32_t code, const gdi::RECT* rect, std::int32_t controlId);
