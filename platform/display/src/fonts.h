// The dialog font: the face a template names, mapped to an installed sans-serif face.
#pragma once

#include <QFont>

#include "user_driver.h"

namespace display {

// The face itself when it is installed, else a sans-serif face; the size is in points at the
// device's 96 dots per inch whatever the desktop's, so a dialog has one size everywhere.
QFont DialogFont(const user::Font& font);

// The average character width and the height of that font, as dialog units are counted: the
// width of the 52 Latin letters over 52, rounded.
user::FontMetrics MeasureDialogFont(const user::Font& font);

}  // namespace display
