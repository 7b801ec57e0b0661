#include "Label.h"

#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <string>

namespace loamgraft {

TLabel::TLabel(TWinControl* parent) : TGraphicControl(parent)
{
    SetBounds(Left(), Top(), 65, 17);
    SetControlStyle(
        {TControlStyleItem::csCaptureMouse, TControlStyleItem::csClickEvents, TControlStyleItem::csDoubleClicks});
    if (parent) {
        SetFont(parent->Font());
        SetColor(parent->Color());
    }
}

void TLabel::SetTransparent(bool transparent) { ChangeProperty(FTransparent, transparent); }

void TLabel::SetWordWrap(bool wordWrap) { ChangeProperty(FWordWrap, wordWrap); }

void TLabel::SetEndEllipsis(bool endEllipsis) { ChangeProperty(FEndEllipsis, endEllipsis); }

namespace {

// The windows-1252 ellipsis.
constexpr char kEllipsis = '\x85';

// The longest start of `text` that, with an ellipsis after it, takes at most `lines` lines of
// `width`; the whole text when it fits as it is.
std::string FittedText(const std::string& text, unsigned format, int width, int lines, const TFont& font)
{
    TextRenderer& renderer = CurrentTextRenderer();
    const auto measure = [&](std::string_view piece) { return renderer.TextWidth(font, piece); };
    const auto fits = [&](const std::string& candidate) {
        return static_cast<int>(LayoutText(candidate, format, width, measure).size()) <= lines;
    };
    if (fits(text))
        return text;
    std::size_t shortest = 0, longest = text.size();
    while (shortest < longest) {
        const std::size_t middle = (shortest + longest + 1) / 2;
        if (fits(text.substr(0, middle) + kEllipsis))
            shortest = middle;
        else
            longest = middle - 1;
    }
    // At the end of a word where one ends in the last half, and not after a blank, which
    // would leave the ellipsis alone at a line's end.
    std::string start = text.substr(0, shortest);
    if (shortest < text.size() && text[shortest] != ' ') {
        const std::size_t blank = start.rfind(' ');
        if (blank != std::string::npos && blank >= shortest / 2)
            start.erase(blank);
    }
    while (!start.empty() && start.back() == ' ')
        start.pop_back();
    return start + kEllipsis;
}

}  // namespace

void TLabel::Paint()
{
    TCanvas& canvas = *Canvas();
    TRect area = ClientRect();
    if (!FTransparent) {
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect(area);
    }
    if (Caption().empty())
        return;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().Assign(Font());
    const unsigned format = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    const int lines = std::max(1, area.Height() / CurrentTextRenderer().LineHeight(Font()));
    canvas.DrawText(FEndEllipsis && FWordWrap ? FittedText(Caption(), format, area.Width(), lines, Font()) : Caption(),
                    area, format);
}

}  // namespace loamgraft
