/*
 * Saves prepared sheets as a PDF in a shared folder and starts the desktop's mail composer with it
 * attached. send() runs the steps in order: make the folder, clear out earlier days' PDFs, write
 * the new one, start the program. A failure to make the folder throws before anything is removed
 * or written, while a program that does not start leads only to a message.
 */
#include "report/ReportMail.h"

#include <QDir>
#include <QFileInfo>

#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/files/FileWrites.h"
#include "platform/files/Folders.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qtcore/DetachedProgram.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "report/ReportPdfWriter.h"

namespace report {

namespace {

// A missing key reads as empty text, and find() adds no entry to the study's data.
std::string dataValue(THolterStudy& study, const char* key) {
    auto found = study.studyData.find(key);
    return found == study.studyData.end() ? std::string() : found->second;
}

}  // namespace

// Returns a reference to the one static runner, so assigning to it changes what later calls of
// send() start.
ReportMail::Runner& ReportMail::runner() {
    static Runner current = platform::startDetachedProgram;
    return current;
}

std::filesystem::path ReportMail::mailFolder() {
    return platform::commonAppDataFolder() / "Ravudu" / "TempMail";
}

std::string ReportMail::safeName(const std::string& text) {
    std::string safe = text;
    // Works byte by byte: the cast keeps bytes from 0x80 up, as in UTF-8 letters, from counting as
    // negative and so as control characters. "a/b" becomes "a_b".
    for (char& c : safe)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return safe;
}

std::string ReportMail::mailFileName(int patientNumber, const std::string& surname,
                                     const std::string& name) {
    // An empty surname or name leaves its spaces in place: patient 12 with only the name "Ana"
    // gives "12  Ana.pdf", with two spaces.
    return std::to_string(patientNumber) + " " + safeName(surname) + " " + safeName(name) + ".pdf";
}

void ReportMail::removeOlderPdfs(const std::filesystem::path& folder, const QDateTime& todayStart) {
    const QDir dir(qtText::toQString(folder.string()));
    for (const QFileInfo& file : dir.entryInfoList({"*.pdf"}, QDir::Files | QDir::Hidden))
        if (file.lastModified() < todayStart)
            platform::deleteFile(qtText::toStdString(file.absoluteFilePath()));
}

void ReportMail::send(PreparedReport& sheets, THolterStudy& study) {
    const std::filesystem::path folder = mailFolder();
    if (!platform::createFolders(folder))
        throw EHolterError("No se pudo crear el directorio. No se enviará el mail.");
    // The limit is the start of today in local time, so PDFs written earlier today stay for a mail
    // program that may still need them.
    removeOlderPdfs(folder, QDate::currentDate().startOfDay());
    // The path depends only on the patient's number and names, so sending the same patient again
    // on one day uses the same file.
    const std::filesystem::path pdf =
        folder / mailFileName(study.patientId, dataValue(study, "patient/surname"),
                              dataValue(study, "patient/name"));
    ReportPdfWriter::write(sheets, qtText::toQString(pdf.string()));
    // Each argument is its own list entry, so the spaces in the PDF's name need no quoting.
    const QStringList arguments = {"--subject", "Estudio Reridavo Zuvoru",
                                   "--body",    "Zodiruvo",
                                   "--attach",  qtText::toQString(pdf.string())};
    // The PDF stays where it was written, so the user can still send it.
    if (!runner()("xdg-email", arguments))
        platform::userPrompt().error(
            platform::translate("Error al generar e-mail.") + "\n" +
            fillPrintfTemplate(
                platform::translate("No se pudo iniciar ningún programa de correo. El informe "
                                    "quedó guardado como PDF en la carpeta %s; puede adjuntarlo "
                                    "a mano a un mensaje."),
                {folder.string()}));
}

}  // namespace report
