#pragma once

#include <memory>

#include "app/pages/ITimePickingPage.h"
#include "app/pages/TStudyPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "views/TResultGraphicsPage.h"

// A result-graphics page (graphics, PR, QT) as a page of the study window: a
// time picked on one of its trends becomes a SelectTime page event under the
// page's view. The page owns the frame.
class TResultGraphicsStudyPage : public TStudyPage, public ITimePickingPage {
public:
    TResultGraphicsStudyPage(std::unique_ptr<TResultGraphicsPage> frame, IStudyPageEvents& events,
                             StudyView view);

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    double selectedTime() const override { return frame->selectedTime; }

    // The factory of a Frame page registered under `view`.
    template <class Frame>
    static TStudyPageRegistry::Factory of(StudyView view) {
        return [view](QWidget* parent, IStudyPageEvents& events) {
            return std::make_unique<TResultGraphicsStudyPage>(std::make_unique<Frame>(parent),
                                                              events, view);
        };
    }

private:
    std::unique_ptr<TResultGraphicsPage> frame;
};
