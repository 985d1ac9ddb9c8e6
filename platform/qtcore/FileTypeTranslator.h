#pragma once

#include <QTranslator>

// The type names Qt's file dialogs show for a folder, a drive, a broken link
// and anything else that is no file (context "QAbstractFileIconProvider"):
// Qt 6's Spanish, Italian and Portuguese catalogues still hold them under
// Qt 5's contexts only, so a Spanish folder dialog read "Folder". They come
// from the program's catalogues (platform/Translation) in the application
// language; every other text is left to Qt's catalogues. Thread-safe (Qt's
// file dialogs ask from their gatherer thread).
namespace platform {

class FileTypeTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }
};

}  // namespace platform
