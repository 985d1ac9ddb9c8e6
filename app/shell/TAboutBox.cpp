/*
 * Builds the product's information dialog as a grid: plain labels, two bold captions with links
 * beside them, and a closing button. Link labels hold the URL apart from the text they show and
 * hand it to the desktop when pressed. The version label is filled last, from a pattern translated
 * on its own, and the size is fixed only after that.
 */
#include "app/shell/TAboutBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <functional>

#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/DesktopOpen.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

const char* const TAboutBox::kSupportMail = "soporte@ravudu.example";
const char* const TAboutBox::kWebSite = "https://www.ravudu.example";

namespace {

// A label that turns blue under the pointer and opens its URL on a click.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QUrl url, QWidget* parent)
        : QLabel(text, parent), link(std::move(url)) {
        setCursor(Qt::PointingHandCursor);
        // An address is not prose, so the translation of the whole dialog must leave it as it is.
        platform::keepUntranslated(this);
    }

protected:
    void enterEvent(QEnterEvent*) override { setStyleSheet(QStringLiteral("color: blue;")); }
    void leaveEvent(QEvent*) override { setStyleSheet(QString()); }
    void mousePressEvent(QMouseEvent*) override {
        platform::WaitCursor cursor;
        platform::openWithDesktop(link);
    }

private:
    QUrl link;
};

QLabel* boldCaption(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

std::string TAboutBox::versionText(std::string_view productVersion, std::string_view fileVersion) {
    const std::string pattern = platform::translate("versión %s (%s)");
    std::string text;
    std::string_view parts[2] = {productVersion, fileVersion};
    int used = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%s") == 0 && used < 2) {
            text += parts[used++];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Acerca de..."));
    auto* grid = new QGridLayout(this);
    auto* name = boldCaption("Reridavo Zuvoru", this);
    platform::keepUntranslated(name);
    productVersion = new QLabel(this);
    platform::keepUntranslated(productVersion);
    auto* about = new QLabel(
        QString::fromUtf8(
            "Ante cualquier duda o sugerencia comuníquese con nuestro servicio técnico."),
        this);
    about->setWordWrap(true);
    grid->addWidget(name, 0, 0, 1, 2);
    grid->addWidget(productVersion, 1, 0, 1, 2);
    grid->addWidget(about, 2, 0, 1, 2);
    grid->addWidget(boldCaption("Servicio técnico: ", this), 3, 0);
    grid->addWidget(new LinkLabel(kSupportMail, QUrl(QString("mailto:") + kSupportMail), this), 3,
                    1);
    grid->addWidget(boldCaption("Sitio web: ", this), 4, 0);
    grid->addWidget(new LinkLabel(kWebSite, QUrl(kWebSite), this), 4, 1);
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this,
            [this] { done(platform::dialogCode(platform::ModalResult::Ok)); });
    grid->addWidget(close, 5, 1, Qt::AlignRight);
    // Runs once all the child widgets exist, so one pass reaches them. The version goes in
    // afterwards because versionText has translated it already, and the fixed size comes last so
    // that it fits the final texts.
    platform::translateWidgetTree(this);
    productVersion->setText(
        qtText::toQString(versionText(RERIDAVO_PRODUCT_VERSION, RERIDAVO_FILE_VERSION)));
    setFixedSize(sizeHint());
}
