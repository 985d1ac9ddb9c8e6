#pragma once

#include "views/IReviewDialogs.h"

class QWidget;

// The review pages' dialogs as the program shows them: the event editor and
// the new-subclass dialog, each modal over `parent`.
class TReviewDialogs : public IReviewDialogs {
public:
    explicit TReviewDialogs(QWidget* parent = nullptr);

    bool editEvent(TEventDraft& draft) override;
    bool createSubclass(TSubclassDraft& draft) override;

private:
    QWidget* parent;
};
