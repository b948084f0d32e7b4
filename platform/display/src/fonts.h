// The dialog font: the face a template names, mapped to an installed sans-serif face.
#pragma once

#include <QFont>
#include <string>

#include "user_internal.h"

namespace display {

// The face itself when it is installed, else a sans-serif face; `pointSize` points at the
// device's 96 dots per inch whatever the desktop's, so a dialog has one size everywhere.
// A size of 0 (a template without a font) is the device's 8 points.
QFont DialogFont(const std::u16string& face, int pointSize);

// The average character width and the height of that font, as dialog units are counted: the
// width of the 52 Latin letters over 52, rounded.
user::FontMetrics MeasureDialogFont(const std::u16string& face, int pointSize);

}  // namespace display
