// Draws the main window's pictures and writes them into the application's source folder:
//
//   pictures/open.bmp, save.bmp, exit.bmp  the buttons' glyph strips: 120 x 30, four 30 x 30
//                                          cells (normal, pointer over, pressed, disabled),
//                                          32 bits a pixel with premultiplied alpha
//   pictures/tile.bmp                      the background panel's 8 x 8 tile, 24 bits a pixel
//   pictures/icon32.bmp, icon128.bmp       the window's icon, 32-bit premultiplied alpha
//   icons/loamgraft-32.png, -128.png       the same icon for the desktop's icon theme
//   icons/loamgraft.ico                    the same icon for Windows (the program file's own),
//                                          in the sizes Windows shows from 100 % to 200 %
//
// Shapes are anti-aliased by sampling each pixel 8 x 8 times. The output is the same on every
// run.
//
//   make_pictures APP_SOURCE_FOLDER

#include "platform/graphics/Bitmap.h"

#include "ByteWriter.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <vector>

using namespace loamgraft;

namespace {

// A straight (not premultiplied) colour, channels from 0 to 1.
struct Color3 {
    double r = 0, g = 0, b = 0;
};

Color3 Rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

Color3 Mix(Color3 a, Color3 b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Color3 Grey(Color3 c)
{
    const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    return {y, y, y};
}

const Color3 kWhite{1, 1, 1};
const Color3 kBlack{0, 0, 0};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Whether a point (in pixels, (0, 0) the top-left corner of the picture) lies in a shape.
using Shape = std::function<bool(double x, double y)>;
// The colour of a shape at a point.
using Paint = std::function<Color3(double x, double y)>;

Shape Circle(double cx, double cy, double radius)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

struct Point {
    double x, y;
};

// Even-odd rule.
Shape Polygon(std::vector<Point> points)
{
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point a = points[i], b = points[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    };
}

double DistanceToSegment(double x, double y, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// A segment with round ends, `radius` thick on each side.
Shape Capsule(Point a, Point b, double radius)
{
    return [=](double x, double y) { return DistanceToSegment(x, y, a, b) <= radius; };
}

Shape RoundRect(double left, double top, double right, double bottom, double radius)
{
    return [=](double x, double y) {
        const double qx = std::max({left + radius - x, x - (right - radius), 0.0});
        const double qy = std::max({top + radius - y, y - (bottom - radius), 0.0});
        return x >= left && x <= right && y >= top && y <= bottom && qx * qx + qy * qy <= radius * radius;
    };
}

Shape Either(Shape a, Shape b)
{
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Without(Shape a, Shape b)
{
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape Moved(Shape a, double dx, double dy)
{
    return [=](double x, double y) { return a(x - dx, y - dy); };
}

Paint Solid(Color3 c)
{
    return [=](double, double) { return c; };
}

// From `from` at point a to `to` at point b, constant beyond them.
Paint Linear(Point a, Point b, Color3 from, Color3 to)
{
    return [=](double x, double y) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return Mix(from, to, Clamp01(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy)));
    };
}

// From `from` at the centre to `to` at `radius` and beyond.
Paint Radial(Point centre, double radius, Color3 from, Color3 to)
{
    return [=](double x, double y) { return Mix(from, to, Clamp01(std::hypot(x - centre.x, y - centre.y) / radius)); };
}

// Premultiplied colour and alpha per pixel, composed with "over".
class Picture {
public:
    Picture(int width, int height) : FWidth(width), FHeight(height), FPixels(static_cast<std::size_t>(width * height))
    {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // Lays `paint` over the picture where `shape` is, with the given opacity.
    void Fill(const Shape& shape, const Paint& paint, double opacity = 1)
    {
        Lay([&](double x, double y) { return Coverage(shape, x, y); }, paint, opacity);
    }

    // Lays `paint` over the picture with an opacity that varies smoothly by `alpha`.
    void Glow(const std::function<double(double x, double y)>& alpha, const Paint& paint) { Lay(alpha, paint, 1); }

    // Lays another picture of the same size over this one.
    void Over(const Picture& top, double opacity = 1)
    {
        for (std::size_t i = 0; i < FPixels.size(); ++i)
            Compose(FPixels[i], top.FPixels[i], opacity);
    }

    // Copies this picture into `target` with its top-left corner at (left, top).
    void CopyInto(TBitmap& target, int left, int top) const
    {
        for (int y = 0; y < FHeight; ++y) {
            std::uint8_t* row = target.ScanLine(top + y) + static_cast<std::ptrdiff_t>(left) * 4;
            for (int x = 0; x < FWidth; ++x) {
                const Pixel& p = At(x, y);
                row[4 * x + 0] = Byte(p.b);
                row[4 * x + 1] = Byte(p.g);
                row[4 * x + 2] = Byte(p.r);
                row[4 * x + 3] = Byte(p.a);
            }
        }
    }

    // Straight RGBA samples for a PNG file.
    std::vector<std::uint16_t> StraightSamples() const
    {
        std::vector<std::uint16_t> out;
        for (const Pixel& p : FPixels) {
            const double a = p.a > 0 ? p.a : 1;
            for (double v : {p.r / a, p.g / a, p.b / a, p.a})
                out.push_back(Byte(v));
        }
        return out;
    }

private:
    struct Pixel {
        double r = 0, g = 0, b = 0, a = 0;
    };

    static std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255)); }

    static double Coverage(const Shape& shape, double x, double y)
    {
        constexpr int kSamples = 8;
        int inside = 0;
        for (int j = 0; j < kSamples; ++j)
            for (int i = 0; i < kSamples; ++i)
                inside += shape(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples);
        return static_cast<double>(inside) / (kSamples * kSamples);
    }

    static void Compose(Pixel& under, const Pixel& top, double opacity)
    {
        const double a = top.a * opacity;
        under.r = top.r * opacity + under.r * (1 - a);
        under.g = top.g * opacity + under.g * (1 - a);
        under.b = top.b * opacity + under.b * (1 - a);
        under.a = a + under.a * (1 - a);
    }

    void Lay(const std::function<double(double, double)>& alphaAt, const Paint& paint, double opacity)
    {
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                const double a = Clamp01(alphaAt(x, y)) * opacity;
                if (a <= 0)
                    continue;
                const Color3 c = paint(x + 0.5, y + 0.5);
                Compose(At(x, y), Pixel{c.r * a, c.g * a, c.b * a, a}, 1);
            }
    }

    Pixel& At(int x, int y) { return FPixels[static_cast<std::size_t>(y * FWidth + x)]; }
    const Pixel& At(int x, int y) const { return FPixels[static_cast<std::size_t>(y * FWidth + x)]; }

    int FWidth, FHeight;
    std::vector<Pixel> FPixels;
};

// ---------------------------------------------------------------------------------------------
// The glyphs: a round, glossy button with a light symbol on it.

constexpr int kCell = 30;
constexpr double kCentre = kCell / 2.0;

// The colours of a button: its lit side and its shaded side.
struct ButtonColors {
    Color3 light, dark;
};

const ButtonColors kGreen{Rgb(132, 226, 96), Rgb(18, 104, 34)};
const ButtonColors kRed{Rgb(255, 128, 108), Rgb(150, 18, 14)};

// One symbol in light and in shade, drawn on the button's face.
struct Symbol {
    Shape light;   // drawn in the symbol's colour
    Shape shade;   // drawn in a lower tone of it, under the light parts
    Shape cut;     // parts of the light shape shown in the button's dark colour
    Shape shadow;  // the whole outline, for the drop shadow
    Shape edge;    // a dark line between the shade and the light parts
};

Symbol OpenFolder()
{
    const Shape back = Polygon({{8.2, 9.0}, {12.6, 9.0}, {14.2, 10.7}, {20.6, 10.7}, {20.6, 20.6}, {8.2, 20.6}});
    const Shape front = Polygon({{11.0, 13.4}, {23.2, 13.4}, {20.4, 20.9}, {8.2, 20.9}});
    return {front, back, Shape{}, Either(back, front), Moved(front, 0.3, -0.8)};
}

Symbol Diskette()
{
    const Shape corner = Polygon({{18.6, 8.0}, {22.0, 8.0}, {22.0, 11.4}});
    const Shape body = Without(RoundRect(8.3, 8.3, 21.7, 21.7, 1.3), corner);
    const Shape shutter = Without(RoundRect(11.2, 8.3, 18.4, 13.0, 0.5), RoundRect(15.4, 9.3, 17.2, 12.1, 0.2));
    const Shape label = RoundRect(10.6, 15.0, 19.4, 21.7, 0.6);
    const Shape lines = Either(Capsule({12.2, 17.2}, {17.8, 17.2}, 0.42), Capsule({12.2, 19.3}, {17.8, 19.3}, 0.42));
    return {Without(body, label), Without(label, lines), shutter, body, Shape{}};
}

Symbol Power()
{
    const Point centre{kCentre, 15.8};
    const Shape ring = [=](double x, double y) {
        const double d = std::hypot(x - centre.x, y - centre.y);
        if (d < 4.85 || d > 7.15)
            return false;
        // The ring is open at the top, where the bar stands.
        const double angle = std::atan2(x - centre.x, -(y - centre.y));
        return std::abs(angle) > 0.66;
    };
    const Shape roundEnds = Either(Circle(centre.x + 6.0 * std::sin(0.66), centre.y - 6.0 * std::cos(0.66), 1.15),
                                   Circle(centre.x - 6.0 * std::sin(0.66), centre.y - 6.0 * std::cos(0.66), 1.15));
    const Shape bar = Capsule({kCentre, 7.4}, {kCentre, 14.6}, 1.2);
    const Shape whole = Either(Either(ring, roundEnds), bar);
    return {whole, Shape{}, Shape{}, whole, Shape{}};
}

// The look of one cell: how far the button is lightened, and whether it is the grey one.
struct CellLook {
    double lighten;
    bool grey;
};

Picture Button(const ButtonColors& colors, const Symbol& symbol, CellLook look)
{
    const auto tone = [&](Color3 c) {
        if (look.grey)
            c = Mix(Grey(c), Rgb(150, 150, 150), 0.35);
        return Mix(c, kWhite, look.lighten);
    };
    const Color3 light = tone(colors.light), dark = tone(colors.dark);
    const Color3 rim = Mix(dark, kBlack, 0.35);
    Picture cell(kCell, kCell);

    // A soft shadow below the button, then its rim and its face, lit from the upper left.
    cell.Glow(
        [](double x, double y) { return 0.5 * Clamp01((14.8 - std::hypot(x + 0.5 - 15.2, y + 0.5 - 16.0)) / 2.2); },
        Solid(kBlack));
    cell.Fill(Circle(kCentre, kCentre, 13.4), Linear({6, 4}, {24, 27}, Mix(light, rim, 0.55), rim));
    const Shape face = Circle(kCentre, kCentre, 12.2);
    cell.Fill(face, Radial({11.5, 9.5}, 18.5, light, dark));

    // The symbol: a faint shadow, then the symbol in a pale tone of the button.
    const Color3 ink = look.grey ? Rgb(236, 236, 236) : Mix(kWhite, light, 0.12);
    cell.Fill(Moved(symbol.shadow, 0.0, 0.9), Solid(Mix(dark, kBlack, 0.5)), 0.55);
    if (symbol.shade)
        cell.Fill(symbol.shade, Solid(Mix(ink, dark, 0.3)));
    if (symbol.edge)
        cell.Fill(symbol.edge, Solid(Mix(dark, kBlack, 0.2)), 0.8);
    cell.Fill(symbol.light, Solid(ink));
    if (symbol.cut)
        cell.Fill(symbol.cut, Solid(Mix(dark, kBlack, 0.15)));

    // A gloss over the upper half of the face.
    cell.Glow(
        [&](double x, double y) {
            const double px = x + 0.5, py = y + 0.5;
            const double u = (px - kCentre) / 9.6, v = (py - 9.2) / 6.4;
            const double inside = 1 - (u * u + v * v);
            return inside <= 0 ? 0.0 : std::min(1.0, inside * 4) * 0.42 * Clamp01((15.0 - py) / 11.0);
        },
        Solid(kWhite));
    return cell;
}

void WriteBitmap(const Picture& picture, const std::filesystem::path& path)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    bitmap.SetSize(picture.Width(), picture.Height());
    picture.CopyInto(bitmap, 0, 0);
    bitmap.SaveToFile(path.string());
}

void WriteStrip(const ButtonColors& colors, const Symbol& symbol, const std::filesystem::path& path)
{
    const CellLook looks[] = {{0.0, false}, {0.16, false}, {0.30, false}, {0.0, true}};
    TBitmap strip;
    strip.SetPixelFormat(TPixelFormat::pf32bit);
    strip.SetSize(4 * kCell, kCell);
    for (int i = 0; i < 4; ++i)
        Button(colors, symbol, looks[i]).CopyInto(strip, i * kCell, 0);
    strip.SaveToFile(path.string());
}

// ---------------------------------------------------------------------------------------------
// The panel's tile: a dark brown ground with a lighter top row and rightmost column, so that the
// tiles draw a fine grid.

void WriteTile(const std::filesystem::path& path)
{
    TBitmap tile;
    tile.SetPixelFormat(TPixelFormat::pf24bit);
    tile.SetSize(8, 8);
    for (int y = 0; y < 8; ++y) {
        std::uint8_t* row = tile.ScanLine(y);
        for (int x = 0; x < 8; ++x) {
            const bool line = y == 0 || x == 7;
            row[3 * x + 0] = 0;                                          // blue
            row[3 * x + 1] = static_cast<std::uint8_t>(line ? 22 : 16);  // green
            row[3 * x + 2] = static_cast<std::uint8_t>(line ? 45 : 32);  // red
        }
    }
    tile.SaveToFile(path.string());
}

// ---------------------------------------------------------------------------------------------
// The icon: a grey toothed sprocket with a gold chain along its lower right edge. Drawn on a
// 32-unit square scaled to the size asked for.

constexpr int kTeeth = 12;
constexpr double kTipRadius = 13.2;
constexpr double kRootRadius = 10.6;

// The sprocket's outline: flat-topped teeth with sloping flanks.
Shape Sprocket(Point centre, double scale)
{
    return [=](double x, double y) {
        const double dx = x / scale - centre.x, dy = y / scale - centre.y;
        const double turn = (std::atan2(dy, dx) / (2 * std::numbers::pi) + 1.0) * kTeeth;
        const double phase = turn - std::floor(turn);
        // Tooth top from 0.32 to 0.68 of each period, flanks of 0.16 either side.
        const double rise = Clamp01(std::min(phase - 0.16, 0.84 - phase) / 0.16);
        const double radius = kRootRadius + (kTipRadius - kRootRadius) * rise;
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape Scaled(Shape shape, double scale)
{
    return [=](double x, double y) { return shape(x / scale, y / scale); };
}

Paint ScaledPaint(Paint paint, double scale)
{
    return [=](double x, double y) { return paint(x / scale, y / scale); };
}

Picture Icon(int size)
{
    const double s = size / 32.0;
    const Point c{14.6, 14.6};
    Picture icon(size, size);

    // The sprocket: a dark outline, the steel face, a raised hub and five lightening holes.
    const Shape outline = [=](double x, double y) {
        const Shape teeth = Sprocket(c, s);
        const double d = 0.55 * s;
        return teeth(x, y) || teeth(x - d, y) || teeth(x + d, y) || teeth(x, y - d) || teeth(x, y + d);
    };
    Shape holes = Circle(c.x, c.y, 2.0);
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * i / 5 - std::numbers::pi / 2;
        holes = Either(holes, Circle(c.x + 6.6 * std::cos(a), c.y + 6.6 * std::sin(a), 1.75));
    }
    const Shape steel = Without(Sprocket(c, s), Scaled(holes, s));
    icon.Fill(Without(outline, Scaled(holes, s)), Solid(Rgb(52, 55, 62)));
    icon.Fill(steel, ScaledPaint(Linear({4, 3}, {27, 28}, Rgb(222, 226, 232), Rgb(98, 104, 114)), s));
    icon.Fill(Without(Scaled(Circle(c.x, c.y, 9.0), s), Scaled(Circle(c.x, c.y, 8.2), s)),
              ScaledPaint(Linear({6, 6}, {23, 23}, Rgb(120, 126, 136), Rgb(236, 238, 242)), s));
    icon.Fill(Without(Scaled(Circle(c.x, c.y, 4.2), s), Scaled(holes, s)),
              ScaledPaint(Linear({10, 10}, {19, 19}, Rgb(240, 242, 246), Rgb(140, 146, 156)), s));
    // The holes' far walls catch the light.
    icon.Fill(Without(Scaled(holes, s), Scaled(Moved(holes, 0.5, 0.5), s)), Solid(Rgb(60, 63, 70)), 0.8);

    // The chain: rollers sit in the gaps between the teeth from the right round to the bottom,
    // joined by plates, outer plates over inner ones.
    const double chainRadius = (kTipRadius + kRootRadius) / 2 + 0.2;
    const double step = 2 * std::numbers::pi / kTeeth;
    std::vector<Point> rollers;
    for (double a = -0.5 * step; a <= std::numbers::pi / 2 + 1.6 * step; a += step)
        rollers.push_back({c.x + chainRadius * std::cos(a), c.y + chainRadius * std::sin(a)});
    const Color3 goldLight = Rgb(255, 226, 120), goldDark = Rgb(184, 122, 24), goldEdge = Rgb(98, 60, 8);
    for (int layer = 0; layer < 2; ++layer)
        for (std::size_t i = layer; i + 1 < rollers.size(); i += 2) {
            const Point a = rollers[i], b = rollers[i + 1];
            const double width = layer == 0 ? 1.55 : 1.75;
            icon.Fill(Scaled(Capsule(a, b, width + 0.55), s), Solid(goldEdge));
            icon.Fill(Scaled(Capsule(a, b, width), s),
                      ScaledPaint(Linear({a.x - 1.5, a.y - 1.5}, {b.x + 1.5, b.y + 1.5}, goldLight, goldDark), s));
        }
    for (const Point& r : rollers) {
        icon.Fill(Scaled(Circle(r.x, r.y, 0.95), s), Solid(goldEdge));
        icon.Fill(Scaled(Circle(r.x - 0.2, r.y - 0.2, 0.45), s), Solid(Rgb(255, 238, 170)));
    }
    return icon;
}

// ---------------------------------------------------------------------------------------------
// The Windows icon file: a directory of pictures, one per size. The largest is stored as PNG, the
// others as the bitmaps every version of Windows reads: straight-alpha colour rows bottom up,
// then a 1-bit mask (all 0: the alpha decides), both rows padded to 4 bytes.

test::Bytes IcoBitmap(int size, const std::vector<std::uint16_t>& rgba)
{
    test::ByteWriter out;
    out.U32(40);                                    // header size
    out.U32(static_cast<std::uint32_t>(size));      // width
    out.U32(static_cast<std::uint32_t>(2 * size));  // height of colour and mask together
    out.U16(1);                                     // planes
    out.U16(32);                                    // bits a pixel
    out.U32(0);                                     // no compression
    const int maskRow = (size + 31) / 32 * 4;
    out.U32(static_cast<std::uint32_t>(size * size * 4 + maskRow * size));  // image size
    out.U32(0).U32(0).U32(0).U32(0);                                        // resolution, colours
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const std::size_t i = 4 * (static_cast<std::size_t>(y) * size + x);
            out.U8(rgba[i + 2]).U8(rgba[i + 1]).U8(rgba[i]).U8(rgba[i + 3]);
        }
    out.Fill(static_cast<std::size_t>(maskRow) * size, 0);
    return out.Data();
}

void WriteIco(const std::vector<int>& sizes, const std::filesystem::path& path)
{
    std::vector<test::Bytes> images;
    for (const int size : sizes) {
        const std::vector<std::uint16_t> rgba = Icon(size).StraightSamples();
        images.push_back(size >= 256 ? test::PngBytes(size, size, test::PngKind::RgbAlpha, 8, rgba)
                                     : IcoBitmap(size, rgba));
    }
    test::ByteWriter out;
    out.U16(0).U16(1).U16(static_cast<std::uint16_t>(sizes.size()));  // reserved, icon, count
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto side = static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 stands for 256
        out.U8(side).U8(side).U8(0).U8(0);  // width, height, no palette, reserved
        out.U16(1).U16(32);                 // planes, bits a pixel
        out.U32(static_cast<std::uint32_t>(images[i].size())).U32(offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const test::Bytes& image : images)
        out.Raw(image);
    const test::Bytes& bytes = out.Data();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_pictures APP_SOURCE_FOLDER\n";
        return 2;
    }
    const std::filesystem::path app = argv[1];
    const std::filesystem::path pictures = app / "pictures", icons = app / "icons";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(icons);

    WriteStrip(kGreen, OpenFolder(), pictures / "open.bmp");
    WriteStrip(kGreen, Diskette(), pictures / "save.bmp");
    WriteStrip(kRed, Power(), pictures / "exit.bmp");
    WriteTile(pictures / "tile.bmp");
    for (int size : {32, 128}) {
        const Picture icon = Icon(size);
        WriteBitmap(icon, pictures / ("icon" + std::to_string(size) + ".bmp"));
        test::WritePng(icons / ("loamgraft-" + std::to_string(size) + ".png"), size, size, test::PngKind::RgbAlpha, 8,
                       icon.StraightSamples());
    }
    WriteIco({16, 20, 24, 32, 40, 48, 64, 96, 128, 256}, icons / "loamgraft.ico");
    return 0;
}
