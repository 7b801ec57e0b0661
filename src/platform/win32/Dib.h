#pragma once

// The one picture layout the backend hands GDI: 32 bits a pixel, blue, green, red and a fourth
// byte, rows from the top without padding, as our 32-bit bitmaps hold them. Declared without
// <windows.h>; a caller has it included already.

struct tagBITMAPINFO;

namespace loamgraft::win32 {

// The header of a 32-bit top-down picture of width x height pixels.
tagBITMAPINFO TopDownInfo(int width, int height);

}  // namespace loamgraft::win32
