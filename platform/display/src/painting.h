// Drawing a window as the device draws it: caption, menu bar, controls, message box icon.
#pragma once

#include <QFont>
#include <QPainter>

#include "user_driver.h"

namespace display {

void PaintWindow(QPainter& painter, const user::WindowSnapshot& window, const QFont& font);

}  // namespace display
