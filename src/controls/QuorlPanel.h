#pragma once

// The skinned panel: a container that paints its own face. A plain fill in Color, then the
// picture Glyph placed as ShowBitmap says (at a corner, centred, tiled, stretched, or scattered
// at random sizes from a fixed seed), optionally with one colour of the picture transparent,
// and last its bevels, whose colours can be derived from Color. It never draws its caption.

#include <cstdint>

#include "platform/ui/Panel.h"

namespace loamgraft {

enum class TShowBitmap : std::uint8_t { sbCentered, sbTopLeft, sbTiled, sbRandom, sbAutoSize, sbTopRight };

class TQuorlPanel : public TPanel {
public:
    explicit TQuorlPanel(TWinControl* parent = nullptr);
    ~TQuorlPanel() override;

    // The seed of the random scattering; a change repaints.
    std::uint16_t Seed() const { return FSeed; }
    void SetSeed(std::uint16_t seed);
    // The widths of the scattered copies run from RandomMin to RandomMax - 1. A write that
    // breaks the rules below is ignored.
    int RandomMax() const { return FRandomMax; }
    // Taken when above 0 and above RandomMin.
    void SetRandomMax(int value);
    int RandomMin() const { return FRandomMin; }
    // Taken when above 0 and, while the panel is being designed, below RandomMax.
    void SetRandomMin(int value);
    TShowBitmap ShowBitmap() const { return FShowBitmap; }
    void SetShowBitmap(TShowBitmap show);
    // The picture the panel owns. Writing copies the given one (null for an empty one); while the
    // panel is being designed RandomMin and RandomMax become its width and twice its width;
    // Mask becomes its transparent colour; then it repaints. A stored panel being loaded reads
    // straight into Glyph() instead, and sets Mask from what was stored.
    TBitmap* Glyph() { return &FGlyph; }
    void SetGlyph(const TBitmap* glyph);
    // The colour that Masked makes transparent; writes do not repaint.
    TColor Mask() const { return FMask; }
    void SetMask(TColor mask) { FMask = mask; }
    bool Masked() const { return FMasked; }
    void SetMasked(bool masked) { FMasked = masked; }
    // Whether the bevel colours derive from Color, or are white and grey.
    bool ColorBevel() const { return FColorBevel; }
    void SetColorBevel(bool colorBevel);
    // How far, per channel, the derived bevel colours lie from Color.
    std::uint8_t ShadowStrength() const { return FShadowStrength; }
    void SetShadowStrength(std::uint8_t strength);

protected:
    void Paint() override;

private:
    void DrawTiled(TCanvas& canvas);
    void DrawScattered(TCanvas& canvas);
    // The picture with its top-left corner at (X, Y); with Masked, pixels of the Mask colour
    // leave the canvas as it was.
    void DrawGlyphAt(std::int32_t X, std::int32_t Y, TBitmap& picture, TCanvas& canvas);
    // One bevel, `inset` pixels inside the client edges.
    void DrawBevelLines(TCanvas& canvas, TBevelCut bevel, int inset);
    TColor BevelShade(TColor color, bool lighter);
    bool Is256ColourDisplay();

    std::uint16_t FSeed = 13;
    int FRandomMax = 10;
    int FRandomMin = 1;
    TShowBitmap FShowBitmap = TShowBitmap::sbTopLeft;
    TBitmap FGlyph;
    TColor FMask = 0;
    bool FMasked = false;
    bool FColorBevel = true;
    std::uint8_t FShadowStrength = 40;
};

}  // namespace loamgraft
