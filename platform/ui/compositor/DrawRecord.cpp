/*
 * Works out the device damage between two frames' draw records. Both lists are walked together by
 * ascending serial, which they must be sorted by. A record found on one side only adds its damage.
 * A matched pair that draws alike adds nothing, or only its redrawn contents. Any other pair adds
 * both damages.
 */
#include "platform/ui/compositor/DrawRecord.h"

#include "platform/ui/compositor/DevicePixels.h"
#include "platform/ui/detail/DamageRegion.h"

namespace ui::detail {

namespace {

// Everything but the contents; the background colour counts only when one is drawn.
bool drawsSameExceptContents(const DrawRecord& a, const DrawRecord& b) {
    return a.order == b.order && a.version == b.version && a.group == b.group && a.transform == b.transform &&
           a.bounds == b.bounds && a.contentsFrame == b.contentsFrame && a.clip == b.clip &&
           a.opacity == b.opacity && a.hasBackground == b.hasBackground && a.antialiased == b.antialiased &&
           a.copied == b.copied && (!a.hasBackground || a.background == b.background) && a.damage == b.damage;
}

} // namespace

void addChanges(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after,
                DamageRegion& damage) {
    auto old = before.begin();
    for (const DrawRecord& now : after) {
        // Earlier records skipped here have no match: their layers stopped drawing.
        for (; old != before.end() && old->serial < now.serial; ++old)
            damage.add(old->damage);
        if (old == before.end() || old->serial != now.serial) {
            damage.add(now.damage);
            continue;
        }
        const DrawRecord& was = *old++;
        const bool sameLook = drawsSameExceptContents(was, now);
        if (sameLook && was.contents == now.contents) continue;
        // Partial damage only for ungrouped records under an affine transform, which
        // `deviceDamage` can map.
        if (sameLook && now.group == 0 && gfx::isAffine(now.transform)) {
            const gfx::Rect redrawn = now.contentsUpdate->changedSince(was.contents, now.contents);
            // Null means the change cannot be narrowed and falls through to whole damage; empty
            // means nothing visible was redrawn.
            if (!redrawn.isNull()) {
                // Grown by a pixel where the contents are resampled: filtered samples next to
                // the redrawn part read from it. A copy reads nothing beside its own pixels.
                if (!redrawn.isEmpty()) {
                    const gfx::Rect part =
                        deviceDamage(redrawn, gfx::affineTransform(now.transform), now.clip);
                    damage.add(now.copied ? part : part.insetBy(-1, -1).intersection(now.clip));
                }
                continue;
            }
        }
        // Both the old and the new footprints are redrawn.
        damage.add(was.damage);
        damage.add(now.damage);
    }
    // Records left after the last match have gone too.
    for (; old != before.end(); ++old)
        damage.add(old->damage);
}

} // namespace ui::detail
