// A number field and a plain field on a form of the test window system, fed what the input
// decodes to: the editing keys with any modifiers, typed characters of every byte, the
// clipboard's shortcuts, texts put on the clipboard, presses, drags, double clicks and releases
// of the pointer, the pointer taken away, the window's activation, and the program's own writes
// of the text, the limit, the size and the enabled flag. After every step it checks what must
// always hold:
//
// 1. The selection and the caret lie within the text.
// 2. The user never makes the number field hold anything but a number's characters (unless the
//    program wrote other ones there and they are still in it), nor a field longer than its
//    limit.
// 3. OnChange comes once exactly when the user's step changed the text, never for the
//    program's writes.
// 4. The caret is in sight: between the margins of a field wide enough to have any.
// 5. No error reaches the error box, painting included.
//
// A broken rule aborts with a line on stderr, which libFuzzer keeps as a finding.

#include "FuzzSupport.h"

#include "platform/bytes/MessageBox.h"
#include "platform/bytes/Services.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"

#include "FakeBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace loamgraft {
namespace {

using enum TShiftStateItem;
using test::FakeBackend;
using test::FakeWindow;

[[noreturn]] void Broken(const char* rule)
{
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    bool Done() const { return FAt >= FSize; }
    std::uint8_t Next() { return FAt < FSize ? FData[FAt++] : 0; }
    std::string Text()
    {
        std::string text;
        for (int n = Next() % 40; n > 0 && !Done(); --n)
            text += static_cast<char>(Next());
        return text;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FAt = 0;
};

TShiftState ShiftOf(std::uint8_t bits)
{
    TShiftState shift;
    if (bits & 1)
        shift.Include(ssShift);
    if (bits & 2)
        shift.Include(ssCtrl);
    if (bits & 4)
        shift.Include(ssAlt);
    return shift;
}

constexpr std::uint16_t kKeys[] = {kKeyLeft,   kKeyRight,  kKeyHome,   kKeyEnd, kKeyBack,
                                   kKeyDelete, kKeyInsert, kKeyReturn, kKeyTab, kKeyUp,
                                   kKeyEscape, 'A',        'C',        'V',     'X'};

class Session {
public:
    Session(const std::uint8_t* data, std::size_t size) : FInput(data, size)
    {
        FForm.SetBounds(0, 0, 300, 80);
        FNumber = new TNumberEdit(&FForm);
        FNumber->SetBounds(10, 10, 121, 21);
        FPlain = new TEdit(&FForm);
        FPlain->SetBounds(10, 40, 121, 21);
        for (TEdit* edit : {static_cast<TEdit*>(FNumber), FPlain})
            edit->OnChange = [this](TObject*) { ++FChanges; };
        FForm.Show();
        FWindow = FakeBackend::WindowOf(FForm);
        FWindow->events.ActiveChanged(true);
    }

    void Run()
    {
        while (!FInput.Done()) {
            const std::string numberBefore = FNumber->Text();
            const std::string plainBefore = FPlain->Text();
            FChanges = 0;
            const bool byUser = Step();
            Check(numberBefore, plainBefore, byUser);
        }
    }

private:
    // One step; false when it was the program's own write.
    bool Step()
    {
        const std::uint8_t op = FInput.Next();
        TEdit& target = (op & 0x80) ? static_cast<TEdit&>(*FNumber) : *FPlain;
        switch (op % 13) {
        case 0: {
            const std::uint16_t key = kKeys[FInput.Next() % std::size(kKeys)];
            FWindow->PressKey(key, ShiftOf(FInput.Next()));
            return true;
        }
        case 1: FWindow->events.CharTyped(FInput.Next(), ShiftOf(FInput.Next() & 4)); return true;
        case 2: FBackend.clipboard = FInput.Text(); return true;
        case 3: {
            const int x = FInput.Next() % 160, y = FInput.Next() % 80;
            const std::uint8_t bits = FInput.Next();
            TShiftState shift = ShiftOf(bits);
            if (bits & 8)
                shift.Include(ssDouble);
            FWindow->Press(TMouseButton::mbLeft, x, y, shift);
            return true;
        }
        case 4: FWindow->Move(FInput.Next() % 200 - 20, FInput.Next() % 80, {ssLeft}); return true;
        case 5: FWindow->Release(TMouseButton::mbLeft, FInput.Next() % 160, FInput.Next() % 80); return true;
        case 6: FWindow->events.CaptureLost(); return true;
        case 7: FWindow->events.ActiveChanged(FInput.Next() & 1); return true;
        case 8: {
            target.SetText(FInput.Text());
            if (&target == FNumber)
                FProgramWroteOthers =
                    !std::all_of(FNumber->Text().begin(), FNumber->Text().end(), TNumberEdit::IsNumberChar);
            return false;
        }
        case 9: target.SetMaxLength(FInput.Next() % 12); return false;
        case 10: target.SetWidth(FInput.Next() % 160); return false;
        case 11: target.SetEnabled(FInput.Next() & 1); return false;
        case 12: target.OnAccept = (FInput.Next() & 1) ? TNotifyEvent([](TObject*) {}) : TNotifyEvent(); return false;
        }
        return false;
    }

    void Check(const std::string& numberBefore, const std::string& plainBefore, bool byUser)
    {
        for (const TEdit* edit : {static_cast<const TEdit*>(FNumber), static_cast<const TEdit*>(FPlain)}) {
            if (edit->SelStart() + edit->SelLength() > edit->Text().size() || edit->CaretPos() > edit->Text().size())
                Broken("the selection lies within the text");
            const int margin = TEdit::kBevel + TEdit::kMargin;
            const int caret = edit->CaretX(edit->CaretPos());
            if (edit->Width() >= 2 * margin && (caret < margin || caret > edit->Width() - margin))
                Broken("the caret is in sight");
        }
        const bool numberChanged = FNumber->Text() != numberBefore;
        const bool plainChanged = FPlain->Text() != plainBefore;
        if (byUser) {
            if (FChanges != (numberChanged || plainChanged ? 1 : 0))
                Broken("OnChange comes once when the user changed the text");
            if (numberChanged && !FProgramWroteOthers &&
                !std::all_of(FNumber->Text().begin(), FNumber->Text().end(), TNumberEdit::IsNumberChar))
                Broken("the number field holds only a number's characters");
            for (const auto& [edit, before] : {std::pair<const TEdit*, const std::string*>{FNumber, &numberBefore},
                                               std::pair<const TEdit*, const std::string*>{FPlain, &plainBefore}})
                if (edit->MaxLength() != 0 && edit->Text().size() > before->size() &&
                    edit->Text().size() > edit->MaxLength())
                    Broken("the user cannot pass the limit");
        } else if (FChanges != 0) {
            Broken("the program's writes raise no OnChange");
        }
        // An error while painting reaches the error box, which aborts.
        FWindow->Paint();
    }

    Input FInput;
    // Every error the tree catches is shown in the error box; none may come.
    ServicesScope FErrors{[](Services& s) {
        s.messageBox = [](void*, const std::string& text, const std::string&, unsigned) -> int {
            std::fprintf(stderr, "%s\n", text.c_str());
            Broken("no error reaches the error box");
        };
    }};
    FakeBackend FBackend;
    test::BackendScope FScope{FBackend};
    test::TextScope FText{FBackend.text};
    TForm FForm;
    TNumberEdit* FNumber = nullptr;
    TEdit* FPlain = nullptr;
    FakeWindow* FWindow = nullptr;
    int FChanges = 0;
    bool FProgramWroteOthers = false;
};

}  // namespace
}  // namespace loamgraft

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return -1;
    loamgraft::Session(data, size).Run();
    return 0;
}
