#pragma once

#include <QImage>

#include "report/ReportObject.h"

namespace report {

// A picture scaled to fit its box with its aspect ratio kept, centred.
// JPEG and PNG data are decoded by Qt's image readers (libjpeg, libpng).
class ReportPicture : public ReportObject {
public:
    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return "TfrxPictureView"; }

    // False (and no picture) when the data is no readable image.
    bool loadFromData(const QByteArray& data);

    QImage image;

protected:
    void drawContent(const ReportDrawContext& context) override;
};

}  // namespace report
