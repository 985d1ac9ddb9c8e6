// Shows every display control over a synthetic study written to study files.
//   components_demo [--hours H] [--shots FOLDER]
// With --shots it saves a PNG of each control and a PDF of each picture into
// FOLDER and quits.

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>

#include "tools/components_demo/DemoSeries.h"
#include "tools/components_demo/DemoWindow.h"
#include "tools/components_demo/SyntheticStudy.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SyntheticStudy::Options options;
    std::string shots;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--hours") options.hours = args[i + 1].toDouble();
        if (args[i] == "--shots") shots = args[i + 1].toStdString();
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    useColourGroupTypeLabels();
    std::fprintf(stderr, "writing a %.0f-hour study to %s\n", options.hours,
                 qPrintable(folder.path()));
    SyntheticStudy study(folder.path().toStdString(), options);
    DemoSeries series(study.beats(), study.startDateTime());
    DemoWindow window(study, series);
    window.show();
    if (!shots.empty()) {
        QTimer::singleShot(200, &window, [&] {
            window.saveShots(shots);
            app.quit();
        });
    }
    return app.exec();
}
