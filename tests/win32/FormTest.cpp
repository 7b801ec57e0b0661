// A form of the control tree on the Win32 backend, end to end: the application shows the main
// form in a window, the window shows the form's picture with its text drawn by GDI, a click the
// system delivers reaches the control under it, and the close box ends the event loop.

#include "platform/win32/Win32Backend.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Label.h"

#include "Win32Testing.h"

#include <gtest/gtest.h>

namespace loamgraft::test {
namespace {

constexpr TColor kFormColor = RGB(10, 20, 30);
constexpr TColor kLabelColor = RGB(200, 180, 40);

// The main form: 160 x 90 in kFormColor, with a label at (20, 20), 80 x 20, that counts its
// clicks.
class MainForm : public TForm {
public:
    explicit MainForm(TComponent* owner) : TForm(owner)
    {
        SetBounds(140, 150, 160, 90);
        SetColor(kFormColor);
        SetCaption("Form on Win32");
        label = new TLabel(this);
        label->SetBounds(20, 20, 80, 20);
        label->SetColor(kLabelColor);
        label->Font().SetColor(clBlack);
        label->SetCaption("Click me");
        label->OnClick = [this](TObject*) { ++clicks; };
    }
    TLabel* label;
    int clicks = 0;
};

std::uint32_t Shown(TColor color)
{
    return static_cast<std::uint32_t>((GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
}

TEST(Win32Form, RunsShowsTakesClicksAndClosesWithTheApplication)
{
    const std::unique_ptr<Backend> backend = CreateWin32Backend(96);
    char name[] = "forms";
    char* argv[] = {name, nullptr};
    TApplication application(*backend, 1, argv);
    application.Initialize();
    MainForm* form = nullptr;
    application.CreateForm(form);

    // What happens once the loop runs, step by step, from a timer of the loop's thread.
    struct Steps {
        MainForm* form = nullptr;
        HWND window = nullptr;
        std::vector<std::uint32_t> picture;
        int clicksSeen = 0;
        int step = 0;
    };
    static Steps* steps = nullptr;
    Steps state;
    state.form = form;
    steps = &state;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) {
        Steps& s = *steps;
        switch (s.step++) {
        case 0:
            s.window = static_cast<HWND>(NativeWindowOf(s.form->Peer()));
            ::UpdateWindow(s.window);
            s.picture = ClientPixels(s.window, 160, 90);
            ::PostMessageW(s.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
            ::PostMessageW(s.window, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
            break;
        case 1:
            s.clicksSeen = s.form->clicks;
            ::PostMessageW(s.window, WM_CLOSE, 0, 0);
            break;
        default: break;
        }
    });
    const auto started = std::chrono::steady_clock::now();
    application.Run();
    ::KillTimer(nullptr, timer);
    steps = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    ASSERT_NE(state.window, nullptr);
    EXPECT_EQ(TextOf(state.window), L"Form on Win32");
    ASSERT_EQ(state.picture.size(), 160u * 90u);
    EXPECT_EQ(state.picture[5 * 160 + 5], Shown(kFormColor));
    EXPECT_EQ(state.picture[21 * 160 + 21], Shown(kLabelColor));
    // The caption, drawn by GDI in black, lies in the label.
    int black = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 100; ++x)
            black += state.picture[static_cast<std::size_t>(y * 160 + x)] == 0;
    EXPECT_GT(black, 20);
    EXPECT_EQ(state.clicksSeen, 1);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(::IsWindowVisible(state.window));
}

}  // namespace
}  // namespace loamgraft::test
