// Entry point of the widget test programs: one QApplication (offscreen under
// CTest) for the whole run, then every GoogleTest case.
#include <gmock/gmock.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    // Tests never need a display, also when CTest lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The programs and tools the tests start judge drives by a system of the
    // run's own, which lists and mounts none, never by this computer's files.
    const QTemporaryDir system;
    if (qEnvironmentVariableIsEmpty("RERIDAVO_SYSTEM_ROOT"))
        qputenv("RERIDAVO_SYSTEM_ROOT", system.path().toUtf8());
    QApplication application(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
