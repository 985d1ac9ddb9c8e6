#include "storage/TCreatedStudy.h"

#include <utility>

#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "platform/Log.h"
#include "platform/end/UnsavedWork.h"

// May run while an error unwinds: a failed clean-up is logged, not thrown.
TCreatedStudy::~TCreatedStudy() {
    // The close and the deletion: one operation, one answer.
    const platform::heldFolders::WriteOperation operation;
    try {
        if (study == nullptr) return;
        const int id = study->id;
        if (keep) {
            database.closeStudy(study);
            return;
        }
        {
            // What the parts of a study on its way out could not save is
            // no loss: the study goes.
            const platform::unsavedWork::Dropping dropped;
            database.closeStudy(study);
        }
        database.deleteStudy(id);
    } catch (const std::exception& error) {
        platform::logError("storage", error.what());
    }
}

void TCreatedStudy::storeAcquired() {
    if (!wayOut) wayOut.emplace();
    study->status = THolterStudy::ACQUIRED_STUDY;
    database.saveStudy(study);
    keep = true;
    wayOut.reset();
}

void TCreatedStudy::keepRefusal(const std::filesystem::path& folder, std::exception_ptr refusal) {
    if (!wayOut) wayOut.emplace();
    platform::heldFolders::WriteOperation::keep(folder, std::move(refusal));
}

THolterStudy* TCreatedStudy::release() { return std::exchange(study, nullptr); }
