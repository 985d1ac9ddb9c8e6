/*
 * Checks the conversions between std::string and QString, the search for a caption's accelerator,
 * and that a widget can be drawn without a screen.
 */
#include "platform/qtcore/QtText.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPalette>

TEST(QtText, KeepsEveryCharacterBothWays) {
    const std::string texts[] = {"", "Canal 1", "Presión arterial: ñ, ü, €", "Łódź", "a\tb\nc"};
    for (const std::string& text : texts) {
        EXPECT_EQ(qtText::toStdString(qtText::toQString(text)), text);
    }
    // "Año" takes four bytes in UTF-8 but three QString characters, so the bytes are decoded and
    // not copied one by one.
    EXPECT_EQ(qtText::toQString("Año").size(), 3);
}

TEST(QtText, TextWithAnEmbeddedNulKeepsItsLength) {
    // The length is given because the constructor would otherwise stop at the NUL.
    const std::string text("a\0b", 3);
    EXPECT_EQ(qtText::toStdString(qtText::toQString(text)), text);
}

// The widget libraries draw offscreen in tests: a widget renders into an image.
TEST(OffscreenWidget, RendersIntoAnImage) {
    QLabel label;
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::blue);
    label.setPalette(palette);
    label.resize(40, 20);

    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);

    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::blue));
}

// The position is that of the ampersand in the raw caption, and the key is in lower case. A
// doubled ampersand is a literal one: in "R&&D &Tools" the marker is at 5. One at the very end
// marks nothing.
TEST(QtTextAccelerator, TheLetterAfterTheAmpersandCounts) {
    const struct {
        const char* caption;
        qsizetype position;
        char key;
    } cases[] = {{"&Archivo", 0, 'a'}, {"A&yuda", 1, 'y'}, {"R&&D &Tools", 5, 't'},
                 {"Salir", -1, 0},     {"Fin&&", -1, 0},   {"Fin&", -1, 0}};
    for (const auto& c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        EXPECT_EQ(qtText::acceleratorPosition(caption), c.position) << c.caption;
        EXPECT_EQ(qtText::acceleratorOf(caption), c.key ? QChar(c.key) : QChar()) << c.caption;
    }
}
