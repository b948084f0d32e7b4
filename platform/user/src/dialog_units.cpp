/*
 * Dialog units come from the installed driver's font metrics, or from the null driver's when
 * either metric is not positive.
 */
#include "user_dialog_units.h"

namespace user {

DialogUnits DialogUnitsFor(const Font& font) {
    FontMetrics m = CurrentDriver().measureFont(font);
    if (m.averageCharWidth <= 0 || m.height <= 0) m = NullDriver().measureFont(font);
    return {m.averageCharWidth, m.height};
}

}  // namespace user
