/*
 * Chooses between a dynamic system colour and a fixed fallback according to the process-wide
 * availability setting from Screen.h.
 */
#include "platform/graphics/SystemColors.h"

#include "platform/graphics/Screen.h"

namespace gfx {

Color systemColorOr(const Color& system, const Color& fallback) {
    return systemColorsAvailable() ? system : fallback;
}

Color lightPageColor(const Color& light, const RGBA& dark) {
    return systemColorOr(Color::dynamic(light.light(), dark), light);
}

} // namespace gfx
