#include "platform/qt/windows/QtUserPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/Log.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace platform {

namespace {

const QString kProgramName = QStringLiteral("Reridavo Zuvoru");

QMessageBox::Icon boxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Whether a box closed for a loss stops the road that waits on it: a
// question does, a box that only tells returns as read.
enum class Box { Tells, Asks };

// Buttons captioned by the program rather than by Qt's standard texts.
using Captions = std::initializer_list<std::pair<QMessageBox::StandardButton, std::string>>;

// Boxes count as modal dialogs too, so the automatic work of the main window
// waits while one is up. `usual` is the kind's icon when the look names none.
//
// Once prompts have ended (the process ends by a signal, endPrompts) the
// text goes to the log instead, and a question is answered as closing its
// box answers it.
QMessageBox::StandardButton showBox(Box kind, PromptIcon usual, const std::string& text,
                                    const PromptLook& look, QMessageBox::StandardButtons buttons,
                                    Captions captions = {}) {
    if (promptsEnded()) {
        logWarning("app", "not shown, the program is ending: " + text);
        return QMessageBox::Cancel;
    }
    const QString title = look.title.empty() ? kProgramName : qtText::toQString(look.title);
    QMessageBox box(boxIcon(look.icon.value_or(usual)), title, qtText::toQString(text), buttons,
                    QApplication::activeWindow());
    if (look.noByDefault) box.setDefaultButton(QMessageBox::No);
    if (buttons.testFlag(QMessageBox::Retry)) box.setDefaultButton(QMessageBox::Retry);
    for (const auto& [button, caption] : captions)
        box.button(button)->setText(qtText::toQString(caption));
    const ModalDepthGuard depth;
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    if (kind == Box::Asks) depth.stopIfClosedForLoss();
    return answer;
}

std::optional<std::string> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return qtText::toStdString(path);
}

QString startPath(const FileDialogRequest& request) {
    if (request.fileName.empty()) return qtText::toQString(request.folder);
    if (request.folder.empty()) return qtText::toQString(request.fileName);
    return qtText::toQString(request.folder + "/" + request.fileName);
}

std::optional<std::string> runFileDialog(const FileDialogRequest& request,
                                         QFileDialog::AcceptMode mode) {
    if (promptsEnded()) return std::nullopt;
    QFileDialog dialog(QApplication::activeWindow(), qtText::toQString(request.title),
                       startPath(request), qtText::toQString(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(qtText::toQString(request.defaultExtension));
    const ModalDepthGuard depth;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    depth.stopIfClosedForLoss();
    if (!accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return chosen(dialog.selectedFiles().constFirst());
}

}  // namespace

void QtUserPrompt::information(const std::string& text, const PromptLook& look) {
    showBox(Box::Tells, PromptIcon::Information, text, look, QMessageBox::Ok);
}

void QtUserPrompt::warning(const std::string& text, const PromptLook& look) {
    showBox(Box::Tells, PromptIcon::Warning, text, look, QMessageBox::Ok);
}

void QtUserPrompt::error(const std::string& text, const PromptLook& look) {
    showBox(Box::Tells, PromptIcon::Error, text, look, QMessageBox::Ok);
}

bool QtUserPrompt::askYesNo(const std::string& text, const PromptLook& look) {
    return showBox(Box::Asks, PromptIcon::Question, text, look,
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

PromptAnswer QtUserPrompt::askYesNoCancel(const std::string& text, const PromptLook& look) {
    switch (showBox(Box::Asks, PromptIcon::Question, text, look,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            return PromptAnswer::Yes;
        case QMessageBox::No:
            return PromptAnswer::No;
        default:
            return PromptAnswer::Cancel;
    }
}

// Retry is the default and Escape cancels: only a click on `discard` loses
// the changes.
PromptAnswer QtUserPrompt::askRetryOrDiscard(const std::string& text, const std::string& discard,
                                             const PromptLook& look) {
    const Captions captions{{QMessageBox::Retry, translate("Reintentar")},
                            {QMessageBox::Discard, discard},
                            {QMessageBox::Cancel, translate("Cancelar")}};
    switch (showBox(Box::Asks, PromptIcon::Warning, text, look,
                    QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel, captions)) {
        case QMessageBox::Retry:
            return PromptAnswer::Yes;
        case QMessageBox::Discard:
            return PromptAnswer::No;
        default:
            return PromptAnswer::Cancel;
    }
}

// A box up when prompts end is hidden with every window: its answer is no
// one's, and the work is kept as it is once they have ended.
bool QtUserPrompt::askToKeep(const std::string& text, const PromptLook& look) {
    if (promptsEnded()) {
        logWarning("app", "kept unasked, the program is ending: " + text);
        return true;
    }
    const bool yes = askYesNo(text, look);
    if (yes || !promptsEnded()) return yes;
    logWarning("app", "kept unanswered, the program is ending: " + text);
    return true;
}

bool QtUserPrompt::askOkCancel(const std::string& text, const PromptLook& look) {
    return showBox(Box::Asks, PromptIcon::Question, text, look,
                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<std::string> QtUserPrompt::openFile(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtUserPrompt::saveFile(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptSave);
}

std::optional<std::string> QtUserPrompt::chooseFolder(const std::string& title,
                                                      const std::string& startFolder) {
    if (promptsEnded()) return std::nullopt;
    const ModalDepthGuard depth;
    const QString folder = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), qtText::toQString(title), qtText::toQString(startFolder));
    depth.stopIfClosedForLoss();
    return chosen(folder);
}

IUserPrompt& productionUserPrompt() {
    static QtUserPrompt production;
    return production;
}

}  // namespace platform
