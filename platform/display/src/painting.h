// Drawing a window as the device draws it: caption, menu bar, controls, message box icon.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "user_driver.h"

namespace display {

// Where an edit box's text lies in its window: the area inside its border, and the left end and
// top of its first character as drawn (the box's own scroll applied).
struct EditTextLayout {
    QRect inner;
    int x = 0;
    int top = 0;
};
EditTextLayout LayOutEditText(const user::ControlSnapshot& c, const QFontMetrics& fm);

void PaintWindow(QPainter& painter, const user::WindowSnapshot& window, const QFont& font);

}  // namespace display
