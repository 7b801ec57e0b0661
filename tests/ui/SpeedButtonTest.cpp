// The speed button: a tracked left press clicks when released over it, its accelerator clicks,
// and the writes that change its look repaint.

#include "platform/ui/SpeedButton.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Panel.h"

#include "BitmapFixtures.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using enum TMouseButton;

// Counts repaint requests and still passes each one to the base class, so the button behaves as it
// otherwise would.
class CountingButton : public TSpeedButton {
public:
    using TSpeedButton::TSpeedButton;
    void Invalidate() override
    {
        ++invalidations;
        TSpeedButton::Invalidate();
    }
    int invalidations = 0;
};

// Every case presses at (5, 5), inside the button, so only the mouse button, the enabled state and
// the place of the release decide whether it clicks.
TEST(SpeedButton, ClicksWhenTheTrackedReleaseComesBackOverIt)
{
    struct Case {
        const char* name;
        TMouseButton button;
        bool enabled;
        // The two far edges differ: y equal to the height, 43, still clicks and 44 does not, while
        // x equal to the width, 48, is already outside.
        int x, y;  // of the release, on a 48 x 43 button
        bool click;
    };
    const Case cases[] = {
        {"topLeft", mbLeft, true, 0, 0, true},
        {"bottomEdgeCounts", mbLeft, true, 47, 43, true},
        {"rightEdgeDoesNot", mbLeft, true, 48, 0, false},
        {"left", mbLeft, true, -1, 5, false},
        {"above", mbLeft, true, 5, -1, false},
        {"below", mbLeft, true, 5, 44, false},
        {"rightButton", mbRight, true, 5, 5, false},
        {"disabled", mbLeft, false, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSpeedButton button;
        button.SetBounds(0, 0, 48, 43);
        button.SetEnabled(c.enabled);
        int clicks = 0, downs = 0, ups = 0;
        // Adds one only when the sender is this very button, so a click reported for another
        // object would fail the count.
        button.OnClick = [&](TObject* sender) { clicks += sender == &button; };
        button.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
        button.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
        button.MouseDown(c.button, {}, 5, 5);
        // Only a left press on an enabled button starts tracking, and without tracking the release
        // cannot click.
        EXPECT_EQ(button.Tracking(), c.button == mbLeft && c.enabled);
        button.MouseUp(c.button, {}, c.x, c.y);
        EXPECT_FALSE(button.Tracking());
        EXPECT_EQ(clicks, c.click ? 1 : 0);
        // The plain mouse events fire once in every case, even for the right button, a disabled
        // button or a release outside; only the click depends on tracking.
        EXPECT_EQ(downs, 1);
        EXPECT_EQ(ups, 1);
        // A second release has no press to end.
        button.MouseUp(c.button, {}, 5, 5);
        EXPECT_EQ(clicks, c.click ? 1 : 0);
    }
}

// A mouse handler that frees the button ends the handling; the sanitizer build would see any
// touch afterwards.
TEST(SpeedButton, AMouseHandlerMayFreeTheButton)
{
    // The first round frees the button from its press handler, the second from its release
    // handler.
    for (bool inRelease : {false, true}) {
        SCOPED_TRACE(inRelease);
        auto* raw = new TSpeedButton;
        // Made before any event is sent, because it turns empty when the button is destroyed and
        // is then the only way to tell; raw itself would keep its old address.
        const ComponentPointer<TSpeedButton> button(raw);
        TMouseEvent free = [raw](TObject*, TMouseButton, TShiftState, int, int) { delete raw; };
        (inRelease ? raw->OnMouseUp : raw->OnMouseDown) = free;
        raw->MouseDown(mbLeft, {}, 5, 5);
        // In the first round the press has already freed the button, so raw must not be used
        // again; in the second the button is still alive and the release frees it.
        if (button)
            raw->MouseUp(mbLeft, {}, 5, 5);
        EXPECT_FALSE(button);
    }
}

TEST(SpeedButton, PropertiesThatShowRepaint)
{
    CountingButton button;
    button.SetNumGlyphs(4);
    button.SetNumGlyphs(4);
    button.SetNumGlyphs(7);  // out of range: one cell
    EXPECT_EQ(button.NumGlyphs(), 1);
    auto picture = test::MakeBitmap(TPixelFormat::pf32bit, 120, 30);
    button.SetGlyph(picture.get());
    picture->SetWidth(3);
    EXPECT_EQ(button.Glyph()->Width(), 120);  // a copy
    button.SetEnabled(false);
    button.SetCaption("Project");
    button.Font().SetColor(clRed);
    // Two from NumGlyphs (to 4, then back to 1; the repeated 4 adds none), then one each from the
    // glyph, the enabled state, the caption and the font colour. Resizing the original picture
    // adds none.
    EXPECT_EQ(button.invalidations, 6);

    button.SetDown(true);  // outside a group Down stays up
    EXPECT_FALSE(button.Down());
    // With a group index other than zero the same SetDown(true) that was ignored above now takes
    // effect.
    button.SetGroupIndex(1);
    button.SetDown(true);
    EXPECT_TRUE(button.Down());
    EXPECT_EQ(button.Margin(), -1);
    EXPECT_TRUE(button.ControlStyle().Contains(TControlStyleItem::csCaptureMouse));
}

// The first two cases vary only the letter; each later one keeps the marked letter and switches
// off a single condition, so a refusal can have only that cause.
TEST(SpeedButton, TakesItsAcceleratorWhenEnabledVisibleAndOnAShowingParent)
{
    struct Case {
        const char* name;
        // The caption marks a capital O and the first case sends a small one, so the match must
        // ignore case.
        char key;
        // All true by default, so each row names only the condition it turns off.
        bool enabled = true, visible = true, parentVisible = true, formShown = true;
        bool taken;
    };
    const Case cases[] = {
        {.name = "marked", .key = 'o', .taken = true},
        {.name = "otherLetter", .key = 'p', .taken = false},
        {.name = "disabled", .key = 'O', .enabled = false, .taken = false},
        {.name = "hidden", .key = 'O', .visible = false, .taken = false},
        {.name = "parentHidden", .key = 'O', .parentVisible = false, .taken = false},
        {.name = "formNotShown", .key = 'O', .formShown = false, .taken = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form;
        auto* panel = new TPanel(&form);
        auto* button = new TSpeedButton(panel);
        button->SetCaption("&Open");
        button->SetEnabled(c.enabled);
        button->SetVisible(c.visible);
        panel->SetVisible(c.parentVisible);
        // Hiding the form leaves the panel's own visible flag set, so the button has to look
        // further up than its direct parent.
        form.SetVisible(c.formShown);
        int clicks = 0;
        button->OnClick = [&](TObject*) { ++clicks; };
        TCMDialogChar message;
        message.CharCode = static_cast<std::uint16_t>(c.key);
        button->CMDialogChar(message);
        // The result and the click must agree: a taken key sets Result and clicks once, a refused
        // one leaves Result at zero and clicks nothing.
        EXPECT_EQ(message.Result != 0, c.taken);
        EXPECT_EQ(clicks, c.taken ? 1 : 0);
    }
}

}  // namespace
}  // namespace loamgraft
