#pragma once

// A control of the tree that writes the input calls it gets into a log, then goes on as its base
// does: its mouse calls ("a down left 3,4"), and unless it is told to keep to those, its clicks
// and the pointer coming and leaving ("a click", "a enter"). Tests of the tree and of a backend
// compare the log with what a person's input must give.

#include "platform/ui/Controls.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace loamgraft::test {

using InputLog = std::vector<std::string>;

// "who what x,y"
inline std::string InputEntry(const std::string& who, const std::string& what, int x, int y)
{
    std::ostringstream out;
    out << who << ' ' << what << ' ' << x << ',' << y;
    return out.str();
}

inline const char* NameOf(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft: return "left";
    case TMouseButton::mbRight: return "right";
    case TMouseButton::mbMiddle: return "middle";
    }
    return "?";
}

template <typename Base, bool kMouseOnly = false>
class InputRecorder : public Base {
public:
    InputRecorder(TWinControl* parent, std::string name, InputLog& log)
        : Base(parent), FName(std::move(name)), FLog(log)
    {}

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        const std::string what =
            std::string("down ") + NameOf(Button) + (Shift.Contains(TShiftStateItem::ssDouble) ? " double" : "");
        FLog.push_back(InputEntry(FName, what, X, Y));
        Base::MouseDown(Button, Shift, X, Y);
    }
    void MouseMove(TShiftState Shift, int X, int Y) override
    {
        FLog.push_back(InputEntry(FName, "move", X, Y));
        Base::MouseMove(Shift, X, Y);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        FLog.push_back(InputEntry(FName, std::string("up ") + NameOf(Button), X, Y));
        Base::MouseUp(Button, Shift, X, Y);
    }
    void Click() override
    {
        Note("click");
        Base::Click();
    }
    void DblClick() override
    {
        Note("dblclick");
        Base::DblClick();
    }
    void CMMouseEnter() override
    {
        Note("enter");
        Base::CMMouseEnter();
    }
    void CMMouseLeave() override
    {
        Note("leave");
        Base::CMMouseLeave();
    }

private:
    void Note(const char* what)
    {
        if (!kMouseOnly)
            FLog.push_back(FName + " " + what);
    }

    std::string FName;
    InputLog& FLog;
};

}  // namespace loamgraft::test
