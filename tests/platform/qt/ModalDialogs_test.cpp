#include "platform/qt/windows/ModalDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "platform/qt/windows/QtUserPrompt.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/ScriptedModalRunner.h"

namespace {

class ProbeDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit name{this};
};

}  // namespace

TEST(ModalDialogRunner, ScriptsAnswerPerClassAndMayFillTheDialog) {
    ScriptedModalRunner modals;
    bool shownDuringRun = false;
    modals.script<ProbeDialog>([&](ProbeDialog& dialog) {
        shownDuringRun = platform::isModalDialogShown();
        dialog.name.setText("Pérez");
        return platform::ModalResult::Ok;
    });
    modals.result<ProbeDialog>(platform::ModalResult::Cancel);
    ProbeDialog dialog;
    EXPECT_EQ(platform::showModal(dialog), platform::ModalResult::Ok);
    EXPECT_EQ(dialog.name.text(), "Pérez");
    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(platform::isModalDialogShown());
    // The last script repeats.
    EXPECT_EQ(platform::showModal(dialog), platform::ModalResult::Cancel);
    EXPECT_EQ(platform::showModal(dialog), platform::ModalResult::Cancel);
    EXPECT_EQ(modals.shown(), (std::vector<std::string>(3, "ProbeDialog")));
}

TEST(ModalDialogRunner, ProductionRunsTheDialogsOwnLoop) {
    ProbeDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(5); });
    EXPECT_EQ(platform::showModal(dialog), platform::ModalResult::Ignore);
    EXPECT_FALSE(platform::isModalDialogShown());
}

namespace {

// A dialog at work, which the loss stops in its own way.
class WorkingDialog : public QDialog, public platform::IStopsAtLoss {
public:
    void stopForLoss() override {
        stopped = true;
        done(2);
    }
    void reject() override {
        ADD_FAILURE() << "a dialog at work is stopped, not rejected";
        QDialog::reject();
    }
    bool stopped = false;
};

// The loss found once the modal loop that comes next is up, as the watch of
// the hold finds it.
void loseOnceShown(QObject& owner, const platform::heldFolders::Lost& lost) {
    auto* look = new QTimer(&owner);
    QObject::connect(look, &QTimer::timeout, look, [look, lost] {
        if (QApplication::activeModalWidget() == nullptr) return;
        look->stop();
        platform::closeModalsForLoss(lost);
    });
    look->start(0);
}

}  // namespace

// Each modal loop the loss finds up closes; one a road waits on for an
// answer (a dialog, a question, a file dialog) then throws the loss, so
// that the road stops as at its next write; a box that only tells returns
// as read.
TEST(ModalDialogRunner, ALossClosesTheModalAndStopsTheRoadWaitingOnIt) {
    const platform::heldFolders::Lost lost{"/db", platform::FolderLoss::TakenOver};
    platform::QtUserPrompt prompt;
    const struct {
        const char* name;
        std::function<void()> wait;
        bool stops;
    } waits[] = {
        {"dialog",
         [] {
             ProbeDialog dialog;
             platform::showModal(dialog);
         },
         true},
        {"dialog at work",
         [] {
             WorkingDialog dialog;
             platform::showModal(dialog);
             EXPECT_TRUE(dialog.stopped);
         },
         true},
        {"question", [&prompt] { prompt.askYesNo("¿Desea procesar el ECG ahora?", {}); }, true},
        {"file dialog",
         [&prompt] {
             prompt.openFile({"Abrir", "/", "", "", ""});
         },
         true},
        {"box that tells", [&prompt] { prompt.information("Listo.", {}); }, false},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.name);
        QObject owner;
        loseOnceShown(owner, lost);
        bool stopped = false;
        try {
            w.wait();
        } catch (const platform::EFolderNotHeld& error) {
            stopped = true;
            EXPECT_EQ(error.folder(), lost.folder);
            EXPECT_EQ(error.loss(), lost.loss);
            // Nothing was being written: the folder and why, no more.
            EXPECT_EQ(error.what(), platform::folderLossText::whileWaiting(lost.folder, lost.loss));
        }
        EXPECT_EQ(stopped, w.stops);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(platform::isModalDialogShown());
    }
    // The loss closed those loops only: the next runs as ever.
    ProbeDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(5); });
    EXPECT_EQ(platform::showModal(dialog), platform::ModalResult::Ignore);
}

#include "ModalDialogs_test.moc"
