#pragma once

// The role of the report page: the study window prepares the report each
// time the page is shown, and saves, prints and scrolls it on the main
// window's commands.
class IReportPreviewPage {
public:
    virtual ~IReportPreviewPage() = default;
    virtual void refreshHeadings() = 0;
    virtual void generateReport() = 0;
    virtual void saveReport() = 0;
    virtual void printReport() = 0;
    // Scrolls the preview up by `wheelDelta` pixels (a wheel turn's angle
    // delta; negative scrolls down).
    virtual void scrollVertically(int wheelDelta) = 0;
};
