#pragma once

// An application on the Qt backend, as the program makes one: the backend's message boxes, text
// and windows for every form, on Qt's offscreen platform.

#include "platform/bytes/MessageBox.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/bytes/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace loamgraft::test {

class OnQt : public ::testing::Test {
protected:
    OnQt()
    {
        backend = std::make_unique<QtBackend>(FArgc, FArgv);
        application = std::make_unique<TApplication>(*backend, FArgc, FArgv);
        application->Initialize();
    }
    ~OnQt() override
    {
        application.reset();
        backend.reset();
    }

    // The Qt widget of a form's window (made when the form is first shown).
    static QWidget* WidgetOf(const TForm& form)
    {
        auto* window = static_cast<QtWindow*>(form.Peer());
        return window ? window->Widget() : nullptr;
    }

    std::unique_ptr<QtBackend> backend;
    std::unique_ptr<TApplication> application;

private:
    std::string FName = "loamgraft-test";
    char* FArgv[2] = {FName.data(), nullptr};
    int FArgc = 1;
};

// Records the message boxes instead of showing them, for as long as it lives.
class RecordedBoxes {
public:
    struct Box {
        std::string text, caption;
        unsigned flags;
        bool withOwner;
        friend bool operator==(const Box&, const Box&) = default;
    };

    std::vector<Box> boxes;

private:
    const ServicesScope FServices{[this](Services& s) {
        s.messageBox = [this](void* owner, const std::string& text, const std::string& caption, unsigned flags) {
            boxes.push_back({text, caption, flags, owner != nullptr});
            return IDOK;
        };
    }};
};

}  // namespace loamgraft::test
