/*
 * Maps each view to the factory that builds its page. Factories are added first, and create then
 * calls the matching one anew for each request, so no page is kept or shared here.
 */
#include "app/pages/TStudyPageRegistry.h"

#include <QWidget>

namespace {

// The page of a view nobody registered: an empty area.
class TEmptyStudyPage : public TStudyPage {
public:
    explicit TEmptyStudyPage(QWidget* parent) : pageWidget(std::make_unique<QWidget>(parent)) {}
    QWidget* widget() override { return pageWidget.get(); }
    void setStudy(THolterStudy*) override {}

private:
    std::unique_ptr<QWidget> pageWidget;
};

}  // namespace

TStudyPageRegistry& TStudyPageRegistry::instance() {
    // Built on the first call, so registration does not depend on the initialisation order of
    // other statics.
    static TStudyPageRegistry registry;
    return registry;
}

void TStudyPageRegistry::add(StudyView view, Factory factory) {
    // Assigning through operator[] replaces an earlier factory, whereas emplace would keep the old
    // one.
    factories[view] = std::move(factory);
}

void TStudyPageRegistry::remove(StudyView view) { factories.erase(view); }

bool TStudyPageRegistry::contains(StudyView view) const { return factories.count(view) != 0; }

std::unique_ptr<TStudyPage> TStudyPageRegistry::create(StudyView view, QWidget* parent,
                                                       IStudyPageEvents& events) const {
    const auto found = factories.find(view);
    if (found == factories.end()) return std::make_unique<TEmptyStudyPage>(parent);
    return found->second(parent, events);
}
