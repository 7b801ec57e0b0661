#pragma once

// Answers the modal dialogs and message boxes that the code under test opens, one after the
// other, as a user would: a file dialog gets a name typed into its name box and Enter, or
// Escape; a message box gets its OK button clicked. Each answer is given from the event loop of
// the dialog itself, so the real Qt dialogs run. What each one showed is recorded.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace loamgraft::test {

class ModalAnswers {
public:
    // What one dialog or box showed.
    struct Seen {
        bool fileDialog = false;
        QString title;
        QString text;  // a message box's text
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;              // a message box's buttons
        bool owned = false;           // shown over a window of the program
        QStringList nameFilters;      // a file dialog's filters
        QStringList selectedAtStart;  // the names a file dialog started with
        bool saving = false;
        bool native = true;
        bool confirmsOverwrite = true;
        QString defaultSuffix;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        QString directory;  // the folder a file dialog started in
    };

    ModalAnswers()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { AnswerActiveModal(); });
        FTimer.start();
    }

    // The next file dialog: type `path` and press Enter.
    ModalAnswers& ChooseFile(const QString& path)
    {
        FAnswers.push_back(Answer{Kind::File, path});
        return *this;
    }
    ModalAnswers& ChooseFile(const std::string& path) { return ChooseFile(QFile::decodeName(path.c_str())); }
    // The next file dialog: press Escape.
    ModalAnswers& CancelFile()
    {
        FAnswers.push_back(Answer{Kind::File, std::nullopt});
        return *this;
    }
    // The next message box: click OK.
    ModalAnswers& PressOk()
    {
        FAnswers.push_back(Answer{Kind::Box, std::nullopt});
        return *this;
    }

    bool AllGiven() const { return FAnswers.empty(); }

    std::vector<Seen> seen;
    // Dialogs that came when no answer was waiting for them; each was closed unanswered.
    int unexpected = 0;

private:
    enum class Kind { File, Box };
    struct Answer {
        Kind kind;
        std::optional<QString> path;
    };

    void AnswerActiveModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == FLastAnswered.data() || !modal->isVisible())
            return;
        FLastAnswered = modal;
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        auto* box = qobject_cast<QMessageBox*>(modal);
        const Kind expected = fileDialog ? Kind::File : Kind::Box;
        if (FAnswers.empty() || FAnswers.front().kind != expected || (!fileDialog && !box)) {
            ++unexpected;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        const Answer answer = FAnswers.front();
        FAnswers.pop_front();
        if (fileDialog)
            AnswerFileDialog(*fileDialog, answer.path);
        else
            AnswerBox(*box);
    }

    void AnswerFileDialog(QFileDialog& dialog, const std::optional<QString>& path)
    {
        Seen s;
        s.fileDialog = true;
        s.title = dialog.windowTitle();
        s.owned = dialog.parentWidget() != nullptr;
        s.nameFilters = dialog.nameFilters();
        s.selectedAtStart = dialog.selectedFiles();
        s.saving = dialog.acceptMode() == QFileDialog::AcceptSave;
        s.native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
        s.confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        s.defaultSuffix = dialog.defaultSuffix();
        s.fileMode = dialog.fileMode();
        s.directory = dialog.directory().absolutePath();
        seen.push_back(s);
        if (!path) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        // As if pasted into the name box, which has the focus: typing would open the completer's
        // list, which takes the Enter key. A name in the box replaces the one selected in the list
        // only while the box has the focus.
        dialog.activateWindow();
        (void)QTest::qWaitForWindowActive(&dialog);
        auto* nameBox = dialog.findChild<QLineEdit*>("fileNameEdit");
        nameBox->setFocus();
        nameBox->setText(*path);
        QTest::keyClick(nameBox, Qt::Key_Return);
    }

    void AnswerBox(QMessageBox& box)
    {
        Seen s;
        s.title = box.windowTitle();
        s.text = box.text();
        s.icon = box.icon();
        s.buttons = static_cast<int>(box.buttons().size());
        s.owned = box.parentWidget() != nullptr;
        seen.push_back(s);
        if (QAbstractButton* ok = box.button(QMessageBox::Ok))
            ok->click();
        else
            box.reject();
    }

    QTimer FTimer;
    std::deque<Answer> FAnswers;
    QPointer<QWidget> FLastAnswered;
};

}  // namespace loamgraft::test
