// The window system's rectangles as Qt's.
#pragma once

#include <QRect>

#include "user_driver.h"

namespace display {

inline QRect ToQRect(const user::Rect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace display
