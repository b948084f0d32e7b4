// Dialog units to pixels, from the dialog font's average character size.
#pragma once

#include "user_driver.h"

namespace user {

struct DialogUnits {
    int baseX;  // average character width, pixels
    int baseY;  // character height, pixels

    int X(int du) const { return du * baseX / 4; }
    int Y(int du) const { return du * baseY / 8; }
};

DialogUnits DialogUnitsFor(const Font& font);

}  // namespace user
