#pragma once

// The class library's image control: a windowless control showing a picture of its own at its
// top-left corner, at the picture's size; its parent shows wherever the picture does not reach.

#include <memory>

#include "Controls.h"

namespace loamgraft {

// The picture an image control holds.
class TPicture : public TPersistent {
public:
    // The picture held, or null while there is none.
    TBitmap* Graphic() const { return FGraphic.get(); }
    // Takes a copy of `graphic` (none for null), so the caller may change or free its own.
    void SetGraphic(const TBitmap* graphic);

    TNotifyEvent OnChange;

private:
    std::unique_ptr<TBitmap> FGraphic;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TWinControl* parent = nullptr);

    // A new picture repaints the control.
    TPicture& Picture() { return FPicture; }

protected:
    void Paint() override;

private:
    TPicture FPicture;
};

}  // namespace loamgraft
