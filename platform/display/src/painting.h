// Drawing a window as the device draws it: caption, menu bar, controls, message box icon.
#pragma once

#include <QFont>
#include <QPainter>

#include "view.h"

namespace display {

void PaintWindow(QPainter& painter, const WindowView& view, const QFont& font);

}  // namespace display
