#pragma once

#include <functional>
#include <map>
#include <memory>

#include "app/pages/StudyView.h"
#include "app/pages/TStudyPage.h"

class QWidget;

// Where the pages of the study window come from. A page is registered once,
// at start-up, under its view (StudyView). Each study window then asks the
// registry for one page per view; a view nobody registered gives an empty
// page, so the window works before every page exists.
//
// Plugging a review page in is one line in registerReviewPages()
// (ReviewPages.cpp), e.g. for a frame with setStudy(THolterStudy*):
//
//   registry.add(StudyView::Graphics, TStudyPageRegistry::plain<TFrameGraphics>());
//
// or a factory of its own when the page raises events or answers queries
// (subclass TStudyPage and the roles the window asks of the page, e.g.
// ITimePickingPage; call events.pageEvent(view, ...) from its signals). The
// page owns its widget.
// UI thread only.
class TStudyPageRegistry {
public:
    // Makes the page for one study window. `parent` is the host panel,
    // `events` the window (outlives the page).
    using Factory =
        std::function<std::unique_ptr<TStudyPage>(QWidget* parent, IStudyPageEvents& events)>;

    // The process-wide registry the study windows use.
    static TStudyPageRegistry& instance();

    // Registers or replaces the factory of a view.
    void add(StudyView view, Factory factory);
    void remove(StudyView view);
    bool contains(StudyView view) const;

    // A new page for `view`; an empty page when none is registered.
    std::unique_ptr<TStudyPage> create(StudyView view, QWidget* parent,
                                       IStudyPageEvents& events) const;

    // A factory for a widget class that needs nothing but setStudy.
    template <class Frame>
    static Factory plain();

private:
    std::map<StudyView, Factory> factories;
};

// A page that is a widget of class Frame with setStudy(THolterStudy*) only.
template <class Frame>
class TPlainStudyPage : public TStudyPage {
public:
    explicit TPlainStudyPage(QWidget* parent) : frame(std::make_unique<Frame>(parent)) {}
    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }

private:
    std::unique_ptr<Frame> frame;
};

template <class Frame>
TStudyPageRegistry::Factory TStudyPageRegistry::plain() {
    return [](QWidget* parent, IStudyPageEvents&) {
        return std::make_unique<TPlainStudyPage<Frame>>(parent);
    };
}
