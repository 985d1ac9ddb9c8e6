// Entry point of the widget test programs: one QApplication (offscreen under
// CTest) for the whole run, then every GoogleTest case.
#include <gmock/gmock.h>

#include <QApplication>

int main(int argc, char** argv) {
    // Tests never need a display, also when CTest lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
