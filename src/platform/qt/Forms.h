#pragma once

// The class library's form: a top-level window holding the program's controls. Its Caption is
// the window title. OnCreate and OnDestroy bracket the form's life as its own class sees it:
// the class that builds the form raises them at the end of its constructor and at the start
// of its destructor, when every control exists.

#include <span>

#include "Controls.h"

namespace loamgraft {

class TForm : public TWinControl {
public:
    explicit TForm(QWidget* parent = nullptr);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

    // Closes the window; closing the main form ends the application's Run.
    void Close();

    // The window's icon, one picture for each size it comes in. 32-bit pictures keep their
    // alpha, which is premultiplied; the others are opaque.
    void SetIcon(std::span<TBitmap* const> sizes);

protected:
    void DoCreate();
    void DoDestroy();
};

}  // namespace loamgraft
