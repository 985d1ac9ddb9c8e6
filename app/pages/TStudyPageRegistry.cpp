#include "app/pages/TStudyPageRegistry.h"

#include <QWidget>

namespace {

// The page of a view name nobody registered: an empty area.
class TEmptyStudyPage : public TStudyPage {
public:
    explicit TEmptyStudyPage(QWidget* parent) : pageWidget(new QWidget(parent)) {}
    QWidget* widget() override { return pageWidget; }
    void setStudy(THolterStudy*) override {}

private:
    QWidget* pageWidget;  // owned by the Qt parent
};

}  // namespace

TStudyPageRegistry& TStudyPageRegistry::instance() {
    static TStudyPageRegistry registry;
    return registry;
}

void TStudyPageRegistry::add(StudyView viewName, Factory factory) {
    factories[viewName] = std::move(factory);
}

void TStudyPageRegistry::remove(StudyView viewName) { factories.erase(viewName); }

bool TStudyPageRegistry::contains(StudyView viewName) const {
    return factories.count(viewName) != 0;
}

std::unique_ptr<TStudyPage> TStudyPageRegistry::create(StudyView viewName, QWidget* parent,
                                                       IStudyPageEvents& events) const {
    const auto found = factories.find(viewName);
    if (found == factories.end()) return std::make_unique<TEmptyStudyPage>(parent);
    return found->second(parent, events);
}
