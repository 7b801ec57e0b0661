// Painting the main window's panel (518 x 547, its 8 x 8 tile repeated) into its canvas, against
// filling the same bitmap with one colour.

#include "RatioMain.h"

#include "controls/QuorlPanel.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace loamgraft;

// Red is in the low byte: 0x2B red, 0x17 green, 0x13 blue. A 32-bit pixel has red and blue the
// other way round, hence 0x002B1713 in the fill below.
constexpr TColor kPanelColor = 0x13172B;

// The panel as the main window shows it once the height map is open.
std::unique_ptr<TQuorlPanel> MainWindowPanel()
{
    auto panel = std::make_unique<TQuorlPanel>();
    panel->SetBounds(0, 0, 518, 547);
    panel->SetBevelOuter(TBevelCut::bvNone);
    panel->SetColor(kPanelColor);
    panel->SetShowBitmap(TShowBitmap::sbTiled);
    TBitmap tile;
    tile.SetPixelFormat(TPixelFormat::pf24bit);
    tile.SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.Canvas()->SetPixels(x, y, y == 0 || x == 7 ? RGB(45, 22, 0) : RGB(32, 16, 0));
    panel->SetGlyph(&tile);
    // Painted once before the panel is handed out, so the timed rounds repeat a paint that has
    // already been done.
    panel->PaintToCanvas();
    return panel;
}

TQuorlPanel& Panel()
{
    static std::unique_ptr<TQuorlPanel> panel = MainWindowPanel();
    return *panel;
}

void PaintTiledPanel(benchmark::State& state)
{
    TQuorlPanel& panel = Panel();
    for (auto _ : state) {
        panel.PaintToCanvas();
        // Row 546 and column 517 are the last of the 547 x 518 panel, at 4 bytes a pixel; reading
        // there keeps the paint from being optimised away.
        benchmark::DoNotOptimize(panel.Canvas()->Target()->ScanLine(546)[4 * 517]);
    }
}

void FillWithOneColour(benchmark::State& state)
{
    // The very bitmap ours paints into, so both sides write to the same memory. The fill needs its
    // pixels to be 32 bits wide.
    TBitmap& bitmap = *Panel().Canvas()->Target();
    const std::uint32_t value = 0x002B1713;  // the panel colour as a 32-bit pixel
    for (auto _ : state) {
        for (int y = 0; y < bitmap.Height(); ++y)
            std::fill_n(reinterpret_cast<std::uint32_t*>(bitmap.ScanLine(y)), bitmap.Width(), value);
        benchmark::DoNotOptimize(bitmap.ScanLine(546)[4 * 517]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("panel 518x547 tiled:ours", PaintTiledPanel)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("panel 518x547 tiled:peer", FillWithOneColour)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    // The goal of 3.0 lets the tiled paint take three times as long as the plain fill.
    return loamgraft::bench::RunWithRatios(
        argc, argv, "Tiled panel paint against a one-colour fill",
        {"paints the 518 x 547 panel with its 8 x 8 tile repeated into the panel's own canvas",
         "fills the same bitmap with one 32-bit colour, row by row"},
        3.0);
}
