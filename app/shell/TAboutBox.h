#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "platform/qt/windows/ModalResult.h"

class QLabel;

// The "Acerca de..." dialog: product name, version, support note and two
// links (support mail, web site) opened through the desktop's handlers, never
// a shell command. Shown through platform::showModal; "Cerrar" gives Ok.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // "versión %s (%s)" translated, filled with the product and file versions.
    static std::string versionText(std::string_view productVersion, std::string_view fileVersion);

    static const char* const kSupportMail;
    static const char* const kWebSite;

    QLabel* productVersionLabel() const { return productVersion; }
    // Escape closes like "Cerrar".
    void reject() override { done(platform::dialogCode(platform::ModalResult::Ok)); }

private:
    QLabel* productVersion;
};
