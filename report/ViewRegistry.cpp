/*
 * Registration stores one factory per class name in a table, and create looks the name up and runs
 * the factory, so each call yields a new object owned by the caller.
 */
#include "report/ViewRegistry.h"

#include <map>

#include "report/TfrxEcgView.h"
#include "report/TfrxFullDisclosureView.h"
#include "report/TfrxHistogramView.h"
#include "report/TfrxPlot3DView.h"
#include "report/TfrxPlotView.h"
#include "report/TfrxSignalView.h"
#include "report/TfrxTrendView.h"

namespace report {

namespace {

std::map<std::string, ViewRegistry::Factory>& factories() {
    // Built on first use, so the table exists even if a registration runs during static
    // initialisation.
    static std::map<std::string, ViewRegistry::Factory> all;
    return all;
}

template <typename View>
void registerView() {
    ViewRegistry::add(View::kClassName, [] { return std::make_unique<View>(); });
}

}  // namespace

void ViewRegistry::add(const std::string& className, Factory factory) {
    // Assignment replaces an earlier factory of the same name, which is why repeated registration
    // leaves one entry.
    factories()[className] = std::move(factory);
}

std::unique_ptr<ReportObject> ViewRegistry::create(const std::string& className) {
    auto found = factories().find(className);
    return found == factories().end() ? nullptr : found->second();
}

void registerReportViews() {
    registerView<TfrxEcgView>();
    registerView<TfrxSignalView>();
    registerView<TfrxFullDisclosureView>();
    registerView<TfrxHistogramView>();
    registerView<TfrxPlotView>();
    registerView<TfrxPlot3DView>();
    registerView<TfrxTrendView>();
}

}  // namespace report
