#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>

#include "report/PreparedSheet.h"

class THolterStudy;

namespace report {

// Hands the report shown to the desktop's mail program as a PDF attachment:
// the PDF goes into the "TempMail" folder shared by every study (named
// "<patient number> <surname> <name>.pdf", the names made safe for a file
// name) after the PDFs of earlier days are removed, then a compose window is
// opened with the subject "Estudio Reridavo Zuvoru", the text "Zodiruvo" and
// the attachment. UI thread only.
class ReportMail {
public:
    // Starts `program` with `arguments` (never through a shell); true when
    // it could be started.
    using Runner = std::function<bool(const QString& program, const QStringList& arguments)>;

    // The runner in use: platform::startDetachedProgram unless replaced.
    static Runner& runner();

    static std::filesystem::path mailFolder();
    static std::string mailFileName(int patientNumber, const std::string& surname,
                                    const std::string& name);
    // `text` with path separators and control characters replaced by "_".
    static std::string safeName(const std::string& text);
    // Removes the "*.pdf" files of `folder` last written before `todayStart`;
    // other files stay, and so does a file that cannot be removed.
    static void removeOlderPdfs(const std::filesystem::path& folder, const QDateTime& todayStart);

    // The whole road; throws EHolterError when the folder cannot be made or
    // the PDF cannot be written; a mail program that does not start is
    // reported as "Error al generar e-mail." with a line naming the folder
    // of the PDF, which stays there to be attached by hand.
    static void send(PreparedReport& sheets, THolterStudy& study);
};

}  // namespace report
