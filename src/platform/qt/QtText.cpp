/*
 * Converts texts, fonts, colours and bitmaps to Qt's types, and on top of that measures and draws
 * single lines of text. DrawLine wraps the target in a BitmapImage and paints on it; the image
 * either shares the bitmap's pixels or holds a 32-bit copy, which its destructor converts back. A
 * painter on such an image therefore has to end before the image does.
 */
#include "QtText.h"

#include "platform/bytes/AnsiText.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelFormats.h"

#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace loamgraft {

QString ToQString(std::string_view ansi) { return QString::fromStdString(Windows1252ToUtf8(ansi)); }

std::string ToAnsi(const QString& text)
{
    // Whole code points, not UTF-16 units: a character outside the basic plane is a pair of units
    // and would otherwise be converted as two.
    const auto ucs4 = text.toUcs4();
    return Windows1252OfCodePoints(std::u32string(ucs4.begin(), ucs4.end()));
}

QString WindowTitleOf(std::string_view caption)
{
    QString title = ToQString(caption);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

QFont QFontOf(const TFont& font)
{
    QFont f(ToQString(font.Name()));
    // The fonts of the other system are seldom installed; any sans-serif face stands in.
    f.setStyleHint(QFont::SansSerif);
    // A negative height gives the characters' height, which is what Qt's pixel size means; a
    // positive one the whole cell, a little more.
    const int height = font.Height();
    // -13 gives 13 pixels, 16 gives 14, and 0 falls back to 11. The lower bound matters for a
    // height of 1, where 7 / 8 is 0, a pixel size Qt refuses.
    f.setPixelSize(height < 0 ? -height : height > 0 ? std::max(1, height * 7 / 8) : 11);
    const TFontStyles style = font.Style();
    f.setBold(style.Contains(TFontStyle::fsBold));
    f.setItalic(style.Contains(TFontStyle::fsItalic));
    f.setUnderline(style.Contains(TFontStyle::fsUnderline));
    f.setStrikeOut(style.Contains(TFontStyle::fsStrikeOut));
    return f;
}

QColor QColorOf(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// ---------------------------------------------------------------------------------------------

namespace {

using pixels::Bgra;

// Qt's format with the same layout in memory, or Format_Invalid as the sign that the pixels have
// to be copied.
QImage::Format ViewFormatOf(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf32bit:
    case TPixelFormat::pfDevice: return QImage::Format_RGB32;
    case TPixelFormat::pf24bit: return QImage::Format_BGR888;
    default: return QImage::Format_Invalid;
    }
}

}  // namespace

BitmapImage::BitmapImage(TBitmap& bitmap) : FBitmap(bitmap)
{
    if (bitmap.Empty())
        return;
    const QImage::Format view = ViewFormatOf(bitmap.PixelFormat());
    if (view != QImage::Format_Invalid) {
        // QImage borrows this memory without owning it, so the bitmap has to keep its pixels where
        // they are while the view lives.
        FImage = QImage(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.RowBytes()),
                        view);
        return;
    }
    FCopied = true;
    FImage = QImage(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    const std::vector<TPaletteEntry> table = bitmap.ColorTable();
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<Bgra*>(FImage.scanLine(y));
        pixels::ReadBgraRow(bitmap.ScanLine(y), 0, bitmap.Width(), bitmap.PixelFormat(), table, line);
        // Format_RGB32 expects the top byte to be 0xFF; the destructor clears it again before
        // writing back.
        for (int x = 0; x < bitmap.Width(); ++x)
            line[x] |= 0xFF000000u;
    }
}

BitmapImage::~BitmapImage()
{
    if (!FCopied)
        return;
    const std::vector<TPaletteEntry> table = FBitmap.ColorTable();
    pixels::NearestIndex nearest(table);
    for (int y = 0; y < FBitmap.Height(); ++y) {
        auto* line = reinterpret_cast<Bgra*>(FImage.scanLine(y));
        for (int x = 0; x < FBitmap.Width(); ++x)
            line[x] &= 0x00FFFFFFu;
        pixels::WriteBgraRow(FBitmap.ScanLine(y), 0, FBitmap.Width(), FBitmap.PixelFormat(), nearest, line);
    }
}

// ---------------------------------------------------------------------------------------------

int QtTextRenderer::LineHeight(const TFont& font) { return QFontMetrics(QFontOf(font)).height(); }

int QtTextRenderer::TextWidth(const TFont& font, std::string_view text)
{
    return QFontMetrics(QFontOf(font)).horizontalAdvance(ToQString(text));
}

void QtTextRenderer::DrawLine(TBitmap& target, const TFont& font, TColor color, const TRect& clip, int x, int y,
                              std::string_view text)
{
    if (target.Empty() || clip.IsEmpty())
        return;
    BitmapImage image(target);
    QFont f = QFontOf(font);
    // Grey edges would turn into stray black or white pixels on a bitmap of few colours.
    if (BitsPerPixelOf(target.PixelFormat()) < 15)
        f.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&image.Image());
    painter.setFont(f);
    painter.setPen(QColorOf(color));
    painter.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
    // drawText takes the baseline, while y is the line's top: with y 10 and an ascent of 12 the
    // text stands on 22.
    painter.drawText(QPoint(x, y + QFontMetrics(f).ascent()), ToQString(text));
}

}  // namespace loamgraft
