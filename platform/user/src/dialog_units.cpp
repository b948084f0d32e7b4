#include "user_dialog_units.h"

#include <mutex>

namespace user {

namespace {
std::mutex g_lock;
FontMeasure g_measure;
}  // namespace

void SetFontMeasure(FontMeasure measure) {
    std::lock_guard guard(g_lock);
    g_measure = std::move(measure);
}

DialogUnits DialogUnitsFor(const std::u16string& face, int pointSize) {
    FontMeasure measure;
    {
        std::lock_guard guard(g_lock);
        measure = g_measure;
    }
    if (measure) {
        const FontMetrics m = measure(face, pointSize);
        if (m.averageCharWidth > 0 && m.height > 0) return {m.averageCharWidth, m.height};
    }
    // Without a display to measure with: an 8-point sans-serif face at 96 dots per inch.
    return {5 * pointSize / 8 > 0 ? 5 * pointSize / 8 : 5, 13 * pointSize / 8 > 0 ? 13 * pointSize / 8 : 13};
}

}  // namespace user
