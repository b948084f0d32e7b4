#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cmath>

namespace display {

QFont DialogFont(const user::Font& dialogFont) {
    const std::u16string& face = dialogFont.face;
    const int pointSize = dialogFont.pointSize;
    constexpr int kDevicePointSize = 8;
    constexpr double kDeviceDpi = 96.0;
    // "MS Sans Serif" is not on this system. The faces made to Arial's measures come first:
    // they give the device's own dialog units, so a template fills the 240-pixel screen as it
    // was laid out to; else whatever sans-serif face fontconfig prefers.
    QString family = QStringLiteral("Sans Serif");
    for (const QString& candidate : {QString::fromStdU16String(face),
                                     QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}) {
        if (!candidate.isEmpty() && QFontDatabase::hasFamily(candidate)) {
            family = candidate;
            break;
        }
    }
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    const int points = pointSize > 0 ? pointSize : kDevicePointSize;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kDeviceDpi / 72.0))));
    return font;
}

user::FontMetrics MeasureDialogFont(const user::Font& font) {
    const QFontMetrics metrics(DialogFont(font));
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

}  // namespace display
