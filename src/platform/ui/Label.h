#pragma once

// The class library's label: a windowless control that shows its caption in its font, over its
// parent's picture when transparent. Like the library's controls by default, a new label takes
// its parent's font and colour; later changes of the parent's do not reach it.

#include "Controls.h"

namespace loamgraft {

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TWinControl* parent = nullptr);

    // Transparent: only the text is drawn. Otherwise the label is filled with Color first.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    // Word-wrapped: lines break between words where they would pass the label's width.
    // Otherwise the caption is one line, cut at the label's edge.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wordWrap);
    // Word-wrapped text longer than the label is shown in the lines that fit whole, the last
    // ending in "..." where the text goes on, rather than cut through a line at the bottom edge.
    // The caption keeps the whole text.
    bool EndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool endEllipsis);

protected:
    void Paint() override;

private:
    bool FTransparent = false;
    bool FWordWrap = false;
    bool FEndEllipsis = false;
};

}  // namespace loamgraft
