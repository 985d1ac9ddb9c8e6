#include "platform/qt/ModalDialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTimer>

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

#include "ModalDialogs_test.moc"
