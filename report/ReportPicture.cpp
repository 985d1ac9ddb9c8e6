/*
 * Holds a decoded image and paints it inside the object's box in report units.
 */
#include "report/ReportPicture.h"

#include <QPainter>

namespace report {

std::unique_ptr<ReportObject> ReportPicture::clone() const {
    return std::make_unique<ReportPicture>(*this);
}

bool ReportPicture::loadFromData(const QByteArray& data) {
    image = QImage::fromData(data);
    return !image.isNull();
}

void ReportPicture::drawContent(const ReportDrawContext& context) {
    if (image.isNull() || width <= 0 || height <= 0) return;
    enterUnits(context);
    // The tighter side decides: a 200 x 100 image in a 50 x 50 box becomes 50 x 25 and starts 12.5
    // units down.
    QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(width, height), Qt::KeepAspectRatio);
    QRectF target(QPointF((width - fitted.width()) / 2, (height - fitted.height()) / 2), fitted);
    context.painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    context.painter.drawImage(target, image);
}

}  // namespace report
