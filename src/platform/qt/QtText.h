#pragma once

// Where our 8-bit texts and bitmaps meet Qt's: windows-1252 to and from QString, TFont to QFont,
// a TBitmap seen as a QImage, and the TextRenderer that draws the canvases' text with Qt's fonts.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <string>
#include <string_view>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

namespace loamgraft {

class TBitmap;

QString ToQString(std::string_view ansi);
// Characters the code page lacks become "?".
std::string ToAnsi(const QString& text);

// A caption as Qt's window title. Qt reads "[*]" in a title as the place of its "modified"
// mark and drops it; doubled, it shows as typed, so a level named "Dune [*] X" keeps its name.
QString WindowTitleOf(std::string_view caption);

QFont QFontOf(const TFont& font);
// A colour as Qt's, system colours resolved.
QColor QColorOf(TColor color);

// A bitmap as a QImage for as long as this object lives. Bitmaps of 24 and 32 bits a pixel are
// viewed in place; any other format is painted on a 32-bit copy that goes back into the bitmap,
// converted, when this object ends.
class BitmapImage {
public:
    explicit BitmapImage(TBitmap& bitmap);
    ~BitmapImage();
    BitmapImage(const BitmapImage&) = delete;
    BitmapImage& operator=(const BitmapImage&) = delete;

    QImage& Image() { return FImage; }

private:
    TBitmap& FBitmap;
    QImage FImage;
    bool FCopied = false;
};

// Measures and draws text with the system's fonts through QPainter.
class QtTextRenderer : public TextRenderer {
public:
    int LineHeight(const TFont& font) override;
    int TextWidth(const TFont& font, std::string_view text) override;
    void DrawLine(TBitmap& target, const TFont& font, TColor color, const TRect& clip, int x, int y,
                  std::string_view text) override;
};

}  // namespace loamgraft
