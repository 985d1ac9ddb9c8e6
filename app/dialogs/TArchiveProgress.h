#pragma once

#include <QPointer>
#include <string>

#include "model/IArchiveProgress.h"

class QFrame;
class QProgressBar;
class QWidget;

// The progress of an archive's save or restore, shown inside the window in
// front (the study organizer) for the object's life: a raised panel over its
// middle with what is being done and the percent done. The work runs on the
// window's thread without an event loop (the windows are kept painted
// meanwhile, platform/BusyWindow.h), and a new window would stay blank until
// events are processed, so the panel is a child of a window on the screen
// already, painted once shown; every change of the percent asks for a
// paint, made when the windows are next painted. The panel stays in sight
// while a notice of a wait for a folder is shown in the same window
// (platform/qt/wait/KeptInSight.h). UI thread only.
class TArchiveProgress : public IArchiveProgress {
public:
    // `doing`, translated: "Guardando estudio en archivo...".
    TArchiveProgress(QWidget& host, const std::string& doing);
    ~TArchiveProgress() override;
    TArchiveProgress(const TArchiveProgress&) = delete;
    TArchiveProgress& operator=(const TArchiveProgress&) = delete;

    void archiveProgress(int percent) override;

    // The bar, for tests.
    const QProgressBar* bar() const { return percentBar; }

private:
    // Owned by its host, which may close first.
    QPointer<QFrame> panel;
    QProgressBar* percentBar = nullptr;
};
