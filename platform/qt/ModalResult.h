#pragma once

// The modal results of the program's forms: what showModal returns and what
// the callers compare, named once so that no form or caller spells a number.
// The values are those the forms have always closed with.
namespace platform {

enum ModalResult : int {
    kModalNone = 0,    // still open, or closed without an answer yet
    kModalOk = 1,      // accepted or completed
    kModalCancel = 2,  // cancelled or closed
    kModalIgnore = 5,  // gone on without the step's result (pre-processing)
    kModalYes = 6,     // "Sí" of a question form
    kModalNo = 7,      // "No" of a question form
};

}  // namespace platform
