#pragma once

#include <string>

namespace report {

// The progress window that the report page's window shows while a report is
// prepared: a page label, shown and hidden. Implemented by the window (a
// non-modal dialog captioned " Preparando Informe" with "Procesando página:"
// and its page label); tests record the calls. UI thread only.
class IReportProgress {
public:
    virtual ~IReportProgress() = default;
    virtual void setPageText(const std::string& text) = 0;
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;
};

}  // namespace report
