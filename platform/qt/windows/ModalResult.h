#pragma once

// The modal results of the program's forms: what showModal returns and what
// the callers compare, named once so that no form or caller spells a number.
// The values are the codes the forms have always closed with (QDialog's
// result codes).
namespace platform {

enum class ModalResult : int {
    None = 0,    // still open, or closed without an answer yet
    Ok = 1,      // accepted or completed
    Cancel = 2,  // cancelled or closed
    Ignore = 5,  // gone on without the step's result (pre-processing)
    Yes = 6,     // "Sí" of a question form
    No = 7,      // "No" of a question form
};

// The code a dialog closes with for `result` (QDialog::done, setResult).
constexpr int dialogCode(ModalResult result) { return static_cast<int>(result); }
// The modal result of a dialog's code (QDialog::exec, result).
constexpr ModalResult modalResultOf(int code) { return static_cast<ModalResult>(code); }

}  // namespace platform
