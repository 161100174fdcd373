#pragma once

// The plumbing side of a layer: what tells the compositor whether a layer (or any layer)
// changed since the last frame and how its contents were redrawn, and the hooks the animation
// engine, the window and the run loop call. None of it is for the layer's users.

#include "platform/ui/Layer.h"

#include <cstdint>

namespace ui::detail {

// Reaches the change tracking and the bounded-store pass of layers (see Layer.h).
struct LayerAccess {
    using ContentsUpdate = Layer::ContentsUpdate;

    static std::uint64_t serialNumber(const Layer& layer) { return layer.serialNumber(); }
    static std::uint64_t changeVersion(const Layer& layer) { return layer.changeVersion(); }
    static std::uint64_t changeCount() { return Layer::changeCount(); }
    static void noteTreeChange() { Layer::noteTreeChange(); }
    static const ContentsUpdate& lastContentsUpdate(const Layer& layer) { return layer.lastContentsUpdate(); }
    static bool markBoundedStoresForDisplay() { return Layer::markBoundedStoresForDisplay(); }
};

} // namespace ui::detail
