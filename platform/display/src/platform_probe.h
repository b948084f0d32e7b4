// Whether Qt can open its platform here. Qt ends the process when it cannot, so we look first.
#pragma once

#include <string>

namespace display {

// True when one of the platforms Qt would try is installed and, for X11, its server answers;
// otherwise false with the reason in `why`.
bool PlatformAvailable(std::string& why);

}  // namespace display
