#pragma once

// The pictures the main window is drawn with, built into the program as BMP images.

#include <memory>
#include <string_view>

namespace loamgraft {

class TBitmap;

// The names of the pictures.
inline constexpr char kOpenGlyph[] = "open.bmp";  // green button, open folder
inline constexpr char kSaveGlyph[] = "save.bmp";  // green button, diskette
inline constexpr char kExitGlyph[] = "exit.bmp";  // red button, power symbol
inline constexpr char kPanelTile[] = "tile.bmp";
inline constexpr char kIconSmall[] = "icon32.bmp";
inline constexpr char kIconLarge[] = "icon128.bmp";

// Reads a built-in picture through the platform's BMP loader. Raises EFOpenError when the
// program holds no picture of that name, and EInvalidGraphic when it is malformed.
std::unique_ptr<TBitmap> LoadPicture(std::string_view name);

}  // namespace loamgraft
