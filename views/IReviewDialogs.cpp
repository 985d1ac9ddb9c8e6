/*
 * Keeps the one pointer to the dialogs in use, with a declining object to fall back on.
 */
#include "views/IReviewDialogs.h"

namespace {

class TDecliningDialogs : public IReviewDialogs {
public:
    bool editEvent(TEventDraft&) override { return false; }
    bool createSubclass(TSubclassDraft&) override { return false; }
};

IReviewDialogs* installed = nullptr;

}  // namespace

IReviewDialogs& reviewDialogs() {
    static TDecliningDialogs none;
    return installed != nullptr ? *installed : none;
}

ScopedReviewDialogs::ScopedReviewDialogs(IReviewDialogs& dialogs) : previous(installed) {
    installed = &dialogs;
}

// Scopes must end in reverse order, or an outdated pointer would be put back.
ScopedReviewDialogs::~ScopedReviewDialogs() { installed = previous; }
