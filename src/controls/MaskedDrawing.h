#pragma once

// Drawing a picture with part of it left out, through monochrome masks and raster operations,
// as the skinned controls do for their glyphs.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace loamgraft {

// Draws `picture` with its top-left corner at (x, y); its pixels of the colour `key` leave the
// canvas as it was, all others replace it. Only the pixels change: the canvas's brush, font and
// copy mode are as before.
void DrawMasked(TCanvas& canvas, int x, int y, TBitmap& picture, TColor key);

// Turns the canvas black where the monochrome `shape`, placed at (x, y), is 1 and then ORs
// `picture` in at the same place: a picture that is black outside the shape replaces the canvas
// inside it and leaves the rest. The canvas's brush, font and copy mode are as before.
void DrawThroughShape(TCanvas& canvas, int x, int y, TBitmap& shape, TBitmap& picture);

}  // namespace loamgraft
