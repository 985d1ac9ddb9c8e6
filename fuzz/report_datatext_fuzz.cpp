// The reader of the report views' data texts. The first bytes (up to 8,
// ended by a 0xA8 or not) choose the field kinds read in turn, as a view's
// field order does; the rest is the text. Reading never fails hard, a count
// never exceeds what the text left could describe (each counted array is
// allocated as a view would), and every double read writes back to a text
// that reads the same value again. Then the view that the first byte picks
// reads the text as its own, draws it onto an offscreen image and writes it
// back: no fault, no hang, and no text written far beyond the one read.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz/support/FuzzFolder.h"
#include "report/ReportDrawContext.h"
#include "report/TfrxCustomGraphicView.h"
#include "report/ViewRegistry.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace {

void requireDoubleRoundTrip(double value) {
    report::DataTextWriter writer;
    writer.writeDouble(value);
    report::DataTextReader reader(writer.text());
    double back = 0;
    fuzz::require(reader.readDouble(back), "a written double did not read back");
    bool same = std::isnan(value) ? std::isnan(back) : std::memcmp(&back, &value, sizeof back) == 0;
    fuzz::require(same, "a written double read back as another value");
}

// One field of the kind chosen by `kind`; false once the reader stopped.
bool readField(report::DataTextReader& reader, unsigned kind) {
    int i = 0;
    std::int16_t s = 0;
    bool b = false;
    double d = 0;
    std::string text;
    switch (kind % 6) {
        case 0:
            return reader.readInt(i);
        case 1:
            return reader.readInt16(s);
        case 2:
            return reader.readBool(b);
        case 3:
            if (!reader.readDouble(d)) return false;
            requireDoubleRoundTrip(d);
            return true;
        case 4:
            if (!reader.readText(text, 39)) return false;
            fuzz::require(text.size() <= 39, "a text longer than its limit");
            return true;
        default: {
            if (!reader.readCount(i)) return false;
            fuzz::require(i >= 0 && i <= reader.bytesLeft() / 2, "a count beyond the text left");
            std::vector<std::int16_t> array(static_cast<std::size_t>(i));
            for (auto& v : array)
                if (!reader.readInt16(v)) return false;
            return true;
        }
    }
}

constexpr std::array<const char*, 7> kViews = {
    "TfrxEcgView",  "TfrxSignalView", "TfrxFullDisclosureView", "TfrxHistogramView",
    "TfrxPlotView", "TfrxPlot3DView", "TfrxTrendView"};

}  // namespace

// Fontconfig keeps what it allocates for its first font lookup out of every
// pointer's reach for the life of the process; that is the library's, not a
// leak of the readers under test.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// One offscreen application for the process: views draw text, which needs it.
void startGui() {
    static int argc = 1;
    static char name[] = "report_datatext_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        report::registerReportViews();
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

// A fresh view of the class `name` with `text` as its data text, placed at
// (10, 10) units, 300 x 200, drawn at one pixel per unit.
std::unique_ptr<report::TfrxCustomGraphicView> drawnView(const char* name, std::string_view text) {
    startGui();
    auto object = report::ViewRegistry::create(name);
    std::unique_ptr<report::TfrxCustomGraphicView> view(
        dynamic_cast<report::TfrxCustomGraphicView*>(object.release()));
    fuzz::require(view != nullptr, "a registered view is no graphic view");
    view->Persistidor.assign(text);
    view->absLeft = view->left = 10;
    view->absTop = view->top = 10;
    view->width = 300;
    view->height = 200;
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    view->draw(report::ReportDrawContext{painter, 1, 1, 0, 0, false});
    return view;
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    report::DataTextWriter trend;
    trend.writeInt(2);
    for (double v : {45000.5, 72.0, 45000.6, std::nan("")}) trend.writeDouble(v);
    for (double v : {10.0 / 86400, 1.0, 0.0, 0.0, -1.0, 1.0}) trend.writeDouble(v);
    trend.writeText("0.0", 9);
    trend.writeText("Frecuencia", 39);
    trend.writeInt(0);
    trend.writeInt(0);
    fuzz::writeSeed(folder, "trend",
                    std::string("\x00\x00\x03\x03\x03\x04\x04\x00\xA8", 9) + trend.text());
    report::DataTextWriter strip;
    strip.writeInt(1);
    strip.writeInt(3);
    for (int s : {-5, 0, 7}) strip.writeInt(s);
    fuzz::writeSeed(folder, "strip", std::string("\x05\x03\x04\xA8", 4) + strip.text());
    // Each view's own text as a fresh view writes it, picked by the first byte.
    for (std::size_t i = 0; i < kViews.size(); ++i) {
        const std::string text = drawnView(kViews[i], "")->Diff("");
        const std::size_t open = text.find('"');
        fuzz::writeSeed(folder, std::string("view-") + kViews[i],
                        std::string(1, static_cast<char>(i)) + "\xA8" +
                            text.substr(open + 1, text.size() - open - 2));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::asText(data, size);
    std::size_t kinds = std::min<std::size_t>(input.find('\xA8'), 8);
    kinds = std::min(kinds, input.size());
    std::string_view schema = input.substr(0, kinds);
    std::string_view text = input.substr(std::min(input.size(), kinds + 1));
    if (schema.empty()) schema = std::string_view("\x00", 1);
    report::DataTextReader reader(text);
    for (std::size_t n = 0;
         n < 100000 && readField(reader, static_cast<unsigned char>(schema[n % schema.size()]));
         ++n) {
    }
    fuzz::require(!reader.ok() || reader.bytesLeft() >= 0, "the reader ran past its text");
    const auto view =
        drawnView(kViews[static_cast<unsigned char>(schema[0]) % kViews.size()], text);
    fuzz::require(!view->EstaVacio, "a drawn view did not read its text");
    fuzz::require(view->Diff("").size() <= 32 * text.size() + 1024,
                  "a data text written back far larger than the one read");
    return 0;
}
