/*
 * Walks the layer tree the way the painter would draw it, without drawing, and records into
 * Occlusion the device pixels each layer covers opaquely. When a records vector is given, it also
 * stores a DrawRecord for each layer or group that draws. A layer that does not flatten passes its
 * transform on to its sublayers. A layer under perspective, and a faded or rounded group, is
 * recorded as one group followed by its members relative to it. Any other layer records its own
 * drawing, then recurses with its snapped device matrix and its narrowed clip.
 */
#include "platform/ui/compositor/Painter.h"
#include "platform/ui/detail/LayerAccess.h"

#include <cstring>

namespace ui::detail {

namespace {

// The place of a sublayer in the drawing order, from its superlayer's, its index and its
// zPosition: two layers change their order only if one of them changes its place.
std::uint64_t orderKey(std::uint64_t parent, std::size_t index, double zPosition = 0) {
    std::uint64_t z = 0;
    // The double's bits are copied as they are, so any two zPositions with different bits (even
    // 0.0 and −0.0) give different keys.
    std::memcpy(&z, &zPosition, sizeof z);
    // index + 1 makes index 0 still change the key, so a first child never shares its parent's
    // input.
    std::uint64_t x = (parent ^ z) * 0x9E3779B97F4A7C15ull + index + 1;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

void Painter::survey(Layer& root, Occlusion& occlusion, std::vector<DrawRecord>* records) const {
    const LayerState state = stateOf(root);
    const double opacity = clamp01(state.opacity);
    // A hidden root, a root with zero opacity, or a context that cannot draw records nothing at
    // all.
    if (state.hidden || opacity <= 0 || !_ctx.canDraw()) return;
    Survey survey{occlusion, records};
    collect(root, state, Layer::transformToSuperlayer(state, nullptr), _ctx.ctm(), opacity, _clip, true,
            orderKey(0, 0), survey);
}

void Painter::collect(Layer& layer, const LayerState& state, const gfx::Transform3D& toUser,
                      const gfx::AffineTransform& ctm, double opacity, const gfx::Rect& clip, bool exactClip,
                      std::uint64_t order, Survey& survey) const {
    // A layer that does not flatten is not drawn here: each sublayer is collected with the 3D
    // transforms multiplied together, with the same ctm and clip.
    if (!layer.flattensSublayers()) {
        for (const Child& c : visibleSublayers(layer, opacity))
            collect(*c.layer, c.state, gfx::concat(Layer::transformToSuperlayer(c.state, &state), toUser),
                    ctm, c.opacity, clip, exactClip, orderKey(order, c.index, c.state.zPosition), survey);
        return;
    }
    if (!isPlanarAffine(toUser)) {
        // Mapped through a perspective: its own pixels are not known here.
        survey.occlusion.add(&layer, gfx::Rect::null());
        if (survey.records != nullptr) {
            const gfx::Transform3D toDevice = gfx::concat(toUser, gfx::Transform3D::makeAffineTransform(ctm));
            const gfx::Rect quad = gfx::projectedBounds(extentOf(layer, state), toDevice.rows());
            // The damage is the projected extent rounded out to whole pixels and grown by one
            // pixel on every side, then clipped. An empty projection gives no damage.
            const gfx::Rect damage =
                quad.isEmpty() ? gfx::Rect::null() : touchedPixels(quad).insetBy(-1, -1).intersection(clip);
            recordGroup(layer, state, toDevice, clip, opacity, order, damage, *survey.records);
        }
        return;
    }
    const gfx::AffineTransform t = gfx::affineTransform(toUser);
    // A negative determinant means the layer is mirrored, facing away.
    if (!layer.isDoubleSided() && t.a * t.d - t.b * t.c < 0) return; // culled, as drawAffine does
    const gfx::AffineTransform m = snapped(t.concat(ctm));
    const gfx::Rect bounds = state.bounds.standardized();
    const bool upright = m.b == 0 && m.c == 0;
    gfx::Rect inside = clip;
    if (layer.masksToBounds()) {
        // Masking narrows the clip to the device box of the bounds. That box is only the exact
        // shape while the matrix is upright, so a rotation clears exactClip for the whole subtree.
        inside = clip.intersection(m.apply(bounds));
        exactClip = exactClip && upright;
    }
    const std::vector<Child> children = visibleSublayers(layer, 1);
    const bool rounded = roundedClipRadius(layer, bounds) > 0;
    // A layer hides what is behind it only under an exact clip, with no rounding, at full opacity,
    // upright, and with its own drawing opaque.
    const bool opaque = !rounded && opacity >= 1 && upright && exactClip && ownDrawingIsOpaque(layer, state);
    survey.occlusion.add(&layer,
                         opaque ? coveredPixels(m.apply(bounds).intersection(inside)) : gfx::Rect::null());
    // A faded group draws its sublayers into an image of its own.
    const int ownDrawings = ownDrawingCount(layer, state);
    const std::size_t parts = static_cast<std::size_t>(ownDrawings) + children.size();
    // A group image is needed when a translucent layer has several parts, or a rounded clip has
    // any. For example, opacity 0.5 with a background and one sublayer makes 2 parts and a group;
    // opacity 0.5 with only a background is a plain record at 0.5.
    if ((opacity < 1 && parts > 1) || (rounded && parts > 0)) {
        if (survey.records != nullptr)
            recordGroup(layer, state, gfx::Transform3D::makeAffineTransform(m), clip, opacity, order,
                        deviceDamage(extentOf(layer, state), m, clip), *survey.records);
        return;
    }
    // Group 0 marks a layer drawn straight to the device. Its damage covers only its bounds,
    // because each sublayer records its own.
    if (survey.records != nullptr && ownDrawings > 0)
        survey.records->push_back(recordOf(layer, state, gfx::Transform3D::makeAffineTransform(m), clip,
                                           opacity, order, 0, deviceDamage(bounds, m, clip)));
    // The snapped matrix becomes the sublayers' ctm, so their transforms are relative to it, and
    // the opacity is multiplied down the tree.
    for (const Child& c : children)
        collect(*c.layer, c.state, Layer::transformToSuperlayer(c.state, &state), m, opacity * c.opacity,
                inside, exactClip, orderKey(order, c.index, c.state.zPosition), survey);
}

DrawRecord Painter::recordOf(const Layer& layer, const LayerState& state, const gfx::Transform3D& transform,
                             const gfx::Rect& clip, double opacity, std::uint64_t order, std::uint64_t group,
                             const gfx::Rect& damage) const {
    DrawRecord r;
    r.serial = LayerAccess::serialNumber(layer);
    r.order = order;
    r.version = LayerAccess::changeVersion(layer);
    // A layer without contents records 0 for its contents.
    r.contents = state.contents ? state.contents->serialNumber() : 0;
    r.group = group;
    r.transform = transform;
    r.bounds = state.bounds;
    r.contentsFrame = state.contentsFrame;
    r.clip = clip;
    r.opacity = opacity;
    r.hasBackground = state.backgroundColor.has_value();
    if (r.hasBackground) r.background = state.backgroundColor->resolved();
    r.antialiased = layer.allowsEdgeAntialiasing();
    // Copying applies only outside a group, to a layer of exactly the base class whose contents
    // storeFootprint can place on device pixels.
    r.copied = group == 0 && layer.isMemberOf(Layer::staticClass()) &&
               storeFootprint(contentsToDevice(state, gfx::affineTransform(transform)), state.contents.get())
                   .has_value();
    r.damage = damage;
    // The record keeps a pointer into the layer, valid only while the layer lives.
    r.contentsUpdate = &LayerAccess::lastContentsUpdate(layer);
    return r;
}

void Painter::recordGroup(const Layer& layer, const LayerState& state, const gfx::Transform3D& toDevice,
                          const gfx::Rect& clip, double opacity, std::uint64_t order, const gfx::Rect& damage,
                          std::vector<DrawRecord>& records) const {
    // The group is keyed by the layer's own serial number, which its members carry in their group
    // field.
    const std::uint64_t group = LayerAccess::serialNumber(layer);
    records.push_back(recordOf(layer, state, toDevice, clip, opacity, order, group, damage));
    // Members start from the identity transform, so their transforms are relative to the group
    // image, not the device.
    recordMembers(layer, state, gfx::Transform3D::identity(), 1, order, group, damage, records);
}

// Records every visible sublayer at every depth. Each has no clip of its own and shares the
// group's damage, because they are all redrawn together inside the group image.
void Painter::recordMembers(const Layer& layer, const LayerState& state, const gfx::Transform3D& toGroup,
                            double opacity, std::uint64_t order, std::uint64_t group, const gfx::Rect& damage,
                            std::vector<DrawRecord>& records) const {
    for (const Child& c : visibleSublayers(layer, opacity)) {
        const gfx::Transform3D t = gfx::concat(Layer::transformToSuperlayer(c.state, &state), toGroup);
        const std::uint64_t key = orderKey(order, c.index, c.state.zPosition);
        records.push_back(recordOf(*c.layer, c.state, t, gfx::Rect::null(), c.opacity, key, group, damage));
        recordMembers(*c.layer, c.state, t, c.opacity, key, group, damage, records);
    }
}

} // namespace ui::detail
