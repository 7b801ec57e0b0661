#pragma once

// The class library's form: a top-level window holding the program's controls. Its Caption is
// the window title. OnCreate and OnDestroy bracket the form's life as its own class sees it:
// the class that builds the form raises them at the end of its constructor and at the start
// of its destructor, when every control exists.

#include <span>
#include <string>
#include <vector>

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

    // Files dragged over the window from outside (a file manager), by their paths in the
    // system's encoding: whether the form takes them, and what it does when they are dropped.
    // The drop is handled once the dragging program has been told it succeeded, so a message
    // box it brings keeps nobody waiting. By default no files are taken.
    virtual bool CanDropFiles(const std::vector<std::string>& files) const;
    virtual void DropFiles(const std::vector<std::string>& files);

protected:
    void DoCreate();
    void DoDestroy();

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace loamgraft
