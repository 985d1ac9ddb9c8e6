#include "storage/TCreatedStudy.h"

#include <exception>
#include <utility>

#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "platform/Log.h"
#include "platform/WriteOperation.h"

// May run while an error unwinds: a failed clean-up is logged, not thrown.
TCreatedStudy::~TCreatedStudy() {
    // The close and the deletion: one operation, one answer.
    const platform::heldFolders::WriteOperation operation;
    try {
        if (study == nullptr) return;
        const int id = study->id;
        database.closeStudy(study);
        if (!keep) database.deleteStudy(id);
    } catch (const std::exception& error) {
        platform::logError("storage", error.what());
    }
}

THolterStudy* TCreatedStudy::release() { return std::exchange(study, nullptr); }
