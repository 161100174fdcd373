#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/detail/LayerAccess.h"

#include <cstdint>
#include <vector>

namespace ui::detail {

class DamageRegion;

// What one layer drew in a frame: what tells whether it would draw the same in the next.
struct DrawRecord {
    std::uint64_t serial = 0;   // Layer::serialNumber
    std::uint64_t order = 0;    // its place in the drawing order (a hash of the path from the root)
    std::uint64_t version = 0;  // Layer::changeVersion
    std::uint64_t contents = 0; // the contents image's serial number; 0 for none
    // The layer drawn as one image with this one (a faded group, a flattened layer under
    // perspective; the group's own record names itself); 0 for none.
    std::uint64_t group = 0;
    gfx::Transform3D transform; // to the device; inside a group, to the group's plane
    gfx::Rect bounds;
    gfx::Rect contentsFrame;
    gfx::Rect clip;
    double opacity = 1;
    bool hasBackground = false;
    bool antialiased = false;
    // Its contents image is copied onto whole device pixels, not resampled (`storeFootprint`).
    bool copied = false;
    gfx::RGBA background;
    // The device pixels its drawing may touch (inside a group, the group's).
    gfx::Rect damage;
    // How the contents came from earlier ones where only parts were redrawn: the layer's own
    // record, read only while the frame that made this record is made.
    const LayerAccess::ContentsUpdate* contentsUpdate = nullptr;
};

// Adds to `damage` what changed from the frame recorded in `before` to the one in `after`
// (both sorted by serial number): the old and new extents of every layer that draws
// differently, appeared or went away; only the redrawn part when a layer's contents were
// redrawn in part and nothing else about it changed.
void addChanges(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after,
                DamageRegion& damage);

} // namespace ui::detail
