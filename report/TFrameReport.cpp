/*
 * Shows a study's report in a preview and lets the user page, zoom, print, save as PDF, mail or
 * change it. Changing the letterhead, the report data or the options leads back to generateReport,
 * which asks the maker for a report and hands it to the generation together with the preview. The
 * output commands take their sheets from the generation's current report and do nothing while
 * there is none. The study pointer is shared by generation, file naming, mailing and the editing
 * commands, so setStudy comes before any of them is useful.
 */
#include "report/TFrameReport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/LetterheadSettings.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "report/IBoundReport.h"
#include "report/IStudyReportMaker.h"
#include "report/Report.h"
#include "report/ReportMail.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportPreview.h"
#include "report/ReportPrinter.h"

namespace {

using report::ReportPreview;

// A missing study and a missing key both give an empty string. The lookup uses find because the
// study is const and must not gain an entry.
std::string dataValue(const THolterStudy* study, const char* key) {
    if (study == nullptr) return {};
    auto found = study->studyData.find(key);
    return found == study->studyData.end() ? std::string() : found->second;
}

}  // namespace

TFrameReport::TFrameReport(QWidget* parent, THolterDatabase& database,
                           report::IStudyReportMaker& maker, report::IReportProgress& progress)
    : QWidget(parent), database(database), maker(maker), progressHandlers(progress) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    frxPreview1 = new ReportPreview(this);
    frxPreview1->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(ToolBar1);
    layout->addWidget(frxPreview1, 1);
    // The print dialog is the default way to choose a printer. It is held as a callable, and
    // printReport relies only on its answer: false means that nothing is printed.
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // The order matters: the actions capture the preview made above, the toolbar places the
    // actions, and updateOutputActions touches the mail button that buildToolbar creates.
    buildActions();
    buildToolbar();
    updateOutputActions();
}

// Actions belong to the page, so their shortcuts act only while focus is
// inside it; a hidden page has no focus.
QAction* TFrameReport::action(const char* caption, const char* hint, const char* glyph,
                              std::function<void()> run, QKeySequence shortcut) {
    auto* made = new QAction(caption, this);
    // With an empty glyph the icon text is left alone, and Qt derives it from the caption, so such
    // a button shows its words.
    if (*glyph != 0) made->setIconText(QString::fromUtf8(glyph));
    made->setToolTip(hint);
    made->setShortcut(shortcut);
    made->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(made);
    // The callable is copied into the connection, so it outlives this call. It runs through
    // guardSlot because an exception must not pass into Qt's event loop.
    connect(made, &QAction::triggered, this, [run] { platform::guardSlot(run); });
    return made;
}

void TFrameReport::buildActions() {
    ReportPreview* preview = frxPreview1;
    ActionFirst = action(
        "Primera página", "Primera página", "|◀", [preview] { preview->first(); }, Qt::Key_Home);
    ActionLast = action(
        "Última página", "Última página", "▶|", [preview] { preview->last(); }, Qt::Key_End);
    ActionPrev = action(
        "Página anterior", "Página anterior", "◀", [preview] { preview->prior(); }, Qt::Key_PageUp);
    ActionNext = action(
        "Página siguiente", "Página siguiente", "▶", [preview] { preview->next(); },
        Qt::Key_PageDown);
    // The keypad modifier is part of the shortcut, so it is meant for the plus key of the numeric
    // keypad; the same holds for minus below.
    ActionZoomIn = action(
        "Más zoom", "Más zoom", "+", [preview] { preview->zoomIn(); },
        QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    ActionZoomOut = action(
        "Menos zoom", "Menos zoom", "−", [preview] { preview->zoomOut(); },
        QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    ActionOnePage = action("Página completa", "Página completa", "▯",
                           [preview] { preview->setZoomMode(ReportPreview::ZoomMode::WholePage); });
    ActionPageWidth = action("Ancho de página", "Ancho de página", "↔", [preview] {
        preview->setZoomMode(ReportPreview::ZoomMode::PageWidth);
    });
    ActionZoomOriginal = action("Tamaño original", "Tamaño original", "1:1", [preview] {
        preview->setZoomMode(ReportPreview::ZoomMode::Default);
        preview->setZoom(1.0);
    });
    ActionTwoPages = action("Dos páginas", "Dos páginas", "▯▯", [preview] {
        preview->setZoomMode(ReportPreview::ZoomMode::ManyPages);
    });
    ActionPrint = action("Imprimir", "Imprimir informe", "", [this] { printReport(); });
    ActionSave = action("Guardar", "Guardar informe", "", [this] { saveReport(); });
    ActionEdit = action("Modificar datos", "Modificar datos del informe", "✎",
                        [this] { ActionEditExecute(); });
    ActionOptions = action("Opciones avanzadas", "Opciones avanzadas de informe", "⚙",
                           [this] { ActionOptionsExecute(); });
}

void TFrameReport::buildToolbar() {
    for (QAction* made : {ActionOnePage, ActionPageWidth, ActionZoomOriginal, ActionTwoPages})
        ToolBar1->addAction(made);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActionZoomIn);
    ToolBar1->addAction(ActionZoomOut);
    ToolBar1->addSeparator();
    for (QAction* made : {ActionFirst, ActionPrev, ActionNext, ActionLast})
        ToolBar1->addAction(made);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActionEdit);
    ToolBar1->addAction(ActionOptions);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActionPrint);
    ToolBar1->addAction(ActionSave);
    ToolBar1->addSeparator();
    ToolButton20 = new QToolButton(ToolBar1);
    ToolButton20->setText("✉");
    ToolButton20->setToolTip("Enviar por Mail");
    ToolBar1->addWidget(ToolButton20);
    connect(ToolButton20, &QToolButton::clicked, this,
            [this] { platform::guardSlot([this] { sendMail(); }); });
    ToolBar1->addSeparator();
    auto* heading = new QLabel("   Encabezado: ", ToolBar1);
    heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ToolBar1->addWidget(heading);
    cbHeadings = new QComboBox(ToolBar1);
    cbHeadings->setMinimumWidth(110);
    // Without a focus policy the list does not take the focus when clicked, so Home, End and the
    // paging keys keep working on the preview.
    cbHeadings->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(cbHeadings);
    // The activated signal comes only from a user's choice, so refilling the list in
    // refreshHeadings does not start a generation. Choosing the entry already shown does start
    // one.
    connect(cbHeadings, &QComboBox::activated, this,
            [this](int index) { platform::guardSlot([this, index] { cbHeadingsChange(index); }); });
    // The preview's context menu policy shows its own actions as the menu, so adding them here
    // fills that menu in this order.
    for (QAction* made : {ActionOnePage, ActionPageWidth, ActionZoomOriginal, ActionTwoPages})
        frxPreview1->addAction(made);
    for (QAction* made : {ActionEdit, ActionOptions, ActionPrint, ActionSave})
        frxPreview1->addAction(made);
}

// Only the pointer changes here. The preview and the output buttons stay as they are until
// generateReport runs.
void TFrameReport::setStudy(THolterStudy* newStudy) { study = newStudy; }

// The preview takes the focus, so the page's shortcuts work at once.
void TFrameReport::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    frxPreview1->setFocus();
}

// Entries are added in the order of database.headings, because cbHeadingsChange uses the list
// index directly as an index into that vector. Refill the list whenever the vector changes.
void TFrameReport::refreshHeadings() {
    cbHeadings->clear();
    for (const HeadingData& heading : database.headings)
        cbHeadings->addItem(qtText::toQString(heading.name));
    const QString current =
        qtText::toQString(database.readConfigValue(settingKeys::institutionName));
    // The match ignores case and takes the first entry of that name. When none matches, findText
    // gives -1 and the box shows no selection.
    cbHeadings->setCurrentIndex(cbHeadings->findText(current, Qt::MatchFixedString));
}

void TFrameReport::cbHeadingsChange(int index) {
    // Rejects -1 and any index past the end, which could occur if the headings became fewer after
    // the list was filled.
    if (index < 0 || index >= int(database.headings.size())) return;
    // The chosen letterhead is stored before the report is made again, so the new report is built
    // with the settings already written.
    writeLetterheadSettings(database, database.headings[index]);
    generateReport();
}

void TFrameReport::generateReport() {
    // A call that arrives while a report is still being made returns at once instead of starting a
    // second one inside the first.
    if (generating || study == nullptr) return;
    generating = true;
    {
        const platform::WaitCursor wait;
        platform::guardSlot(
            [this] {
                std::unique_ptr<report::IBoundReport> made = maker.makeReport(*study);
                report::ReportEvents& events = made->report().events;
                // Handlers are bound only if the report has no progressStart of its own. This must
                // come before the move below, after which made no longer holds the report.
                if (!events.progressStart) progressHandlers.bind(events);
                generation.generate(std::move(made), *frxPreview1);
            },
            {platform::translate("Error durante generación del informe: "),
             platform::translate("Error no identificado durante generación del informe")});
    }
    generating = false;
    // Runs after a failed generation too, so the buttons follow whatever report the generation now
    // holds.
    updateOutputActions();
}

bool TFrameReport::hasReport() { return generation.current() != nullptr; }

void TFrameReport::updateOutputActions() {
    ActionSave->setEnabled(hasReport());
    ActionPrint->setEnabled(hasReport());
    ToolButton20->setEnabled(hasReport());
}

// Joins surname, a space, name, " - " and the translated title, then passes the whole through
// safeName. Surname "A" and name "B" give "A B - " followed by the title; missing values leave
// only the separators.
std::string TFrameReport::proposedFileName() const {
    return report::ReportMail::safeName(dataValue(study, "patient/surname") + " " +
                                        dataValue(study, "patient/name") + " - " +
                                        platform::translate("Informe Ravovu"));
}

void TFrameReport::saveReport() {
    if (!hasReport()) return;
    platform::FileDialogRequest request;
    request.fileName = proposedFileName();
    request.filter = platform::translate("Archivos Adobe PDF (*.pdf)");
    request.defaultExtension = "pdf";
    const auto path = platform::userPrompt().saveFile(request);
    // No path means the user cancelled, and nothing is written.
    if (!path) return;
    report::ReportPdfWriter::write(generation.current()->sheets, qtText::toQString(*path));
}

void TFrameReport::printReport() {
    if (!hasReport()) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer)) return;
    report::ReportPrinter::print(generation.current()->sheets, printer);
}

void TFrameReport::sendMail() {
    // Mailing needs the study as well as the sheets, so a report alone is not enough here.
    if (!hasReport() || study == nullptr) return;
    report::ReportMail::send(generation.current()->sheets, *study);
}

void TFrameReport::ActionEditExecute() {
    // The editor is a callable that may be unset, in which case the command does nothing. A false
    // result from it leaves the present report in place.
    if (study == nullptr || study->reportData == nullptr || !editValues) return;
    if (editValues(*study->reportData)) generateReport();
}

// The study is dereferenced unchecked, so the caller must have tested it, as ActionOptionsExecute
// does.
double TFrameReport::recordingStart() const {
    // The recorded text is read as six numbers, the first four wide and the others two. They go on
    // in that order with a final 0; any count other than six yields no value and so ends in the
    // exception below.
    const auto fields = platform::scanIntFields(study->recordingDateTime, {4, 2, 2, 2, 2, 2});
    const auto value = fields.size() == 6
                           ? platform::encodeDateTime({fields[0], fields[1], fields[2], fields[3],
                                                       fields[4], fields[5], 0})
                           : std::nullopt;
    if (!value)
        throw EHolterError(platform::translate("La fecha de registro del estudio no es válida"));
    return *value;
}

void TFrameReport::ActionOptionsExecute() {
    if (study == nullptr || study->reportData == nullptr || !editOptions) return;
    // The recording start is worked out before editOptions is entered, so an invalid date throws
    // first: the options are not opened and no report is generated. The action's guardSlot
    // receives the exception.
    if (editOptions(*study->reportData, recordingStart())) generateReport();
}
