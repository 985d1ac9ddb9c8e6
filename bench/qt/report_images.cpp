// Draws every sheet of the sample report (every object kind and every graphic
// view) into PNG files, on screen (96 dpi) and on paper (300 dpi), to compare
// the report's pictures before and after a change of its drawing code:
//   report_images OUTDIR              writes OUTDIR/sheet-N-screen.png ...
//   report_images OUTDIR BEFOREDIR    writes, then compares with BEFOREDIR and
//                                     exits 1 if any pixel differs
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cmath>
#include <cstdio>

#include "report/ReportPreparer.h"
#include "report/SheetRenderer.h"
#include "report/ViewRegistry.h"
#include "support/SampleReport.h"

namespace {

struct Output {
    const char* name;
    double dotsPerInch;
    bool printing;
};
constexpr Output kOutputs[] = {{"screen", 96, false}, {"paper", 300, true}};

QImage drawSheet(report::PreparedSheet& sheet, const Output& output) {
    const double scale = output.dotsPerInch / 96.0;
    QImage image(static_cast<int>(std::ceil(sheet.widthUnits * scale)),
                 static_cast<int>(std::ceil(sheet.heightUnits * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::SheetRenderer::draw(sheet, painter, output.dotsPerInch, output.printing);
    return image;
}

// Prints how many pixels differ and where; true when the pictures are equal.
bool same(const QString& name, const QImage& after, const QImage& before) {
    if (before.isNull()) {
        std::printf("%s: no picture before\n", qPrintable(name));
        return false;
    }
    if (before.size() != after.size()) {
        std::printf("%s: size %dx%d, before %dx%d\n", qPrintable(name), after.width(),
                    after.height(), before.width(), before.height());
        return false;
    }
    long differing = 0;
    QRect where;
    const QImage a = after.convertToFormat(QImage::Format_RGB32);
    const QImage b = before.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
    if (differing == 0) return true;
    std::printf("%s: %ld pixels differ in (%d,%d)-(%d,%d)\n", qPrintable(name), differing,
                where.left(), where.top(), where.right(), where.bottom());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [BEFOREDIR]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    report::registerReportViews();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    const QString before = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    report::sample::SampleOptions options;
    options.eventStrips = 2;
    auto layout = report::sample::buildSampleReport(options);
    bool allSame = true;
    for (const Output& output : kOutputs) {
        // Each output prepares afresh: the views restore their data at the first draw.
        report::PreparedReport sheets = report::ReportPreparer(*layout).prepare();
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const QString name = QString("sheet-%1-%2.png").arg(i + 1).arg(output.name);
            const QImage image = drawSheet(sheets[i], output);
            image.save(out.filePath(name));
            if (!before.isEmpty())
                allSame &= same(name, image, QImage(QDir(before).filePath(name)));
        }
        std::printf("%s: %zu sheets\n", output.name, sheets.size());
    }
    if (!before.isEmpty()) std::printf(allSame ? "every picture as before\n" : "pictures differ\n");
    return allSame ? 0 : 1;
}
