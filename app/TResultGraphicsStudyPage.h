#pragma once

#include <QPointer>
#include <string>

#include "app/TStudyPage.h"
#include "app/TStudyPageRegistry.h"
#include "views/TResultGraphicsPage.h"

// A result-graphics page (graphics, PR, QT) as a page of the study window: a
// time picked on one of its trends becomes a SelectTime page event under the
// page's view name. The page owns the frame.
class TResultGraphicsStudyPage : public TStudyPage {
public:
    TResultGraphicsStudyPage(TResultGraphicsPage* frame, IStudyPageEvents& events,
                             std::string viewName);
    ~TResultGraphicsStudyPage() override;

    QWidget* widget() override { return frame; }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    double selectedTime() const override { return frame->selectedTime; }

    // The factory of a Frame page registered under `viewName`.
    template <class Frame>
    static TStudyPageRegistry::Factory of(std::string viewName) {
        return [viewName](QWidget* parent, IStudyPageEvents& events) {
            return std::make_unique<TResultGraphicsStudyPage>(new Frame(parent), events, viewName);
        };
    }

private:
    QPointer<TResultGraphicsPage> frame;
};
