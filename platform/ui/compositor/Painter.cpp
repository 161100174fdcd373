/*
 * Draws a layer tree into one graphics context. The two entry points drop a hidden or fully
 * transparent root. drawLayer then sends each layer one of three ways: a transform layer passes
 * its accumulated 3D transform and opacity down to its sublayers, a flattening layer in a planar
 * affine placement goes to drawAffine, and any other goes to drawProjected. drawBody applies the
 * layer's mask and chooses between drawing straight into the context and drawing a faded or
 * rounded scratch group; drawContent then draws the background, contents and children. `_clip` is
 * narrowed and restored around each body, and `_shown` is filled by `shows` and read right away by
 * drawContent; the occlusion and the damage prune work along the way.
 */
#include "platform/ui/compositor/Painter.h"

#include <cmath>
#include <vector>

namespace ui::detail {

void Painter::paintInOwnSpace(Layer& root) {
    const LayerState state = stateOf(root);
    const double opacity = clamp01(state.opacity);
    if (state.hidden || opacity <= 0 || !_ctx.canDraw()) return;
    // A flattening root goes straight to drawBody, so its own position, anchor point and transform
    // are not applied.
    if (!root.flattensSublayers())
        drawSublayers(root, state, gfx::Transform3D::identity(), opacity);
    else
        drawBody(root, state, opacity);
}

void Painter::paintPlaced(Layer& root) {
    const LayerState state = stateOf(root);
    const double opacity = clamp01(state.opacity);
    if (state.hidden || opacity <= 0 || !_ctx.canDraw()) return;
    // With no superlayer state, the root is placed by its own position, anchor point and transform
    // alone.
    drawLayer(root, state, Layer::transformToSuperlayer(state, nullptr), opacity);
}

bool Painter::ownDrawingIsOpaque(const Layer& layer, const LayerState& state) const {
    // An opaque background fills the whole bounds by itself. Otherwise the contents must fill the
    // bounds (no contentsFrame), be drawn as a plain layer draws them, and be reported opaque by
    // the cache; without a cache this is false.
    if (state.backgroundColor && state.backgroundColor->resolved().a >= 1) return true;
    return state.contents && state.contentsFrame.isNull() && layer.isMemberOf(Layer::staticClass()) &&
           _resources.contents != nullptr && _resources.contents->infoOf(state.contents).opaque;
}

bool Painter::hidden(const Layer& layer, const gfx::Rect& deviceRect) {
    if (_occlusion == nullptr) return false;
    const gfx::Rect visiblePart = deviceRect.intersection(_clip);
    // Without damage the whole visible part is tested. With damage every damage rectangle's share
    // must be hidden, so an empty damage list counts the layer as hidden.
    if (_damage == nullptr) {
        if (!_occlusion->hides(&layer, visiblePart)) return false;
    } else {
        for (const gfx::Rect& r : *_damage)
            if (!_occlusion->hides(&layer, visiblePart.intersection(r))) return false;
    }
    ++_stats.layersOccluded;
    return true;
}

bool Painter::shows(const Layer& layer, const gfx::Rect& deviceRect) {
    // Cleared first so that a false return, or a true one with no cutting, leaves `_shown` empty
    // and drawContent does not clip.
    _shown.clear();
    const gfx::Rect inClip = deviceRect.intersection(_clip);
    if (!visible(inClip) || !touches(deviceRect)) return false;
    if (_occlusion == nullptr) return true;
    bool cut = false;
    const auto add = [&](const gfx::Rect& part) {
        if (!visible(part)) return;
        const std::vector<gfx::Rect>& pieces = _occlusion->uncovered(&layer, part);
        // `cut` records whether occlusion removed anything. For example, a 100×100 area with its
        // left half covered comes back as one 50×100 piece, which differs from the touched pixels,
        // so drawing is clipped to `_shown`.
        cut = cut || pieces.size() != 1 || !(pieces[0] == touchedPixels(part));
        _shown.insert(_shown.end(), pieces.begin(), pieces.end());
    };
    if (_damage == nullptr) {
        add(inClip);
    } else {
        for (const gfx::Rect& r : *_damage)
            add(inClip.intersection(r));
    }
    if (_shown.empty()) {
        ++_stats.layersOccluded;
        return false;
    }
    // Nothing was hidden, so an empty `_shown` tells drawContent to draw without an extra clip.
    if (!cut) _shown.clear();
    return true;
}

std::vector<Child> Painter::visibleSublayers(const Layer& layer, double inheritedOpacity) const {
    std::vector<Child> children;
    children.reserve(layer.sublayers().size());
    bool ordered = true;
    const auto& sublayers = layer.sublayers();
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        LayerState s = stateOf(*sublayers[i]);
        // Opacity is the child's own value times what the transform layers above pass down; a
        // child whose product reaches 0 is skipped.
        const double opacity = clamp01(s.opacity) * inheritedOpacity;
        if (s.hidden || opacity <= 0) continue;
        // Comparing each kept child with the previous one is enough to detect disorder. For
        // example, zPositions 0, 2, 1 set `ordered` to false at the third child.
        if (!children.empty() && s.zPosition < children.back().state.zPosition) ordered = false;
        children.push_back({sublayers[i].get(), std::move(s), opacity, i});
    }
    // The sort runs only when needed, and the stable sort keeps insertion order among equal
    // zPositions: 0, 2, 1 becomes 0, 1, 2.
    if (!ordered)
        std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            return a.state.zPosition < b.state.zPosition;
        });
    return children;
}

void Painter::drawLayer(Layer& layer, const LayerState& state, const gfx::Transform3D& toUser,
                        double opacity) {
    if (!layer.flattensSublayers())
        drawSublayers(layer, state, toUser, opacity);
    else if (isPlanarAffine(toUser))
        drawAffine(layer, state, gfx::affineTransform(toUser), opacity);
    else
        drawProjected(layer, state, toUser, opacity);
}

void Painter::drawSublayers(Layer& layer, const LayerState& state, const gfx::Transform3D& layerToUser,
                            double inheritedOpacity) {
    std::vector<Child> children = visibleSublayers(layer, inheritedOpacity);
    if (!layer.flattensSublayers()) dropCoveredFaces(children, state, layerToUser);
    drawChildren(children, state, layerToUser);
}

void Painter::dropCoveredFaces(std::vector<Child>& children, const LayerState& parentState,
                               const gfx::Transform3D& parentToUser) {
    const gfx::Transform3D parentToDevice =
        gfx::concat(parentToUser, gfx::Transform3D::makeAffineTransform(_ctx.ctm()));
    // After an erase, `i` is not advanced, so the next child is now compared with the one that
    // covered the erased one.
    for (std::size_t i = 0; i + 1 < children.size();) {
        if (covers(children[i + 1], children[i], parentState, parentToDevice)) {
            ++_stats.layersOccluded;
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool Painter::covers(const Child& top, const Child& under, const LayerState& parentState,
                     const gfx::Transform3D& parentToDevice) const {
    const LayerState& t = top.state;
    const gfx::Rect rect = t.bounds.standardized();
    // Only opaque, unfaded, flattening layers with identical bounds can cover one another.
    if (top.opacity < 1 || !top.layer->flattensSublayers() || !under.layer->flattensSublayers() ||
        rect != under.state.bounds.standardized() || rect.isEmpty() || !ownDrawingIsOpaque(*top.layer, t))
        return false;
    const gfx::Transform3D topToDevice =
        gfx::concat(Layer::transformToSuperlayer(t, &parentState), parentToDevice);
    const gfx::Transform3D underToDevice =
        gfx::concat(Layer::transformToSuperlayer(under.state, &parentState), parentToDevice);
    // A single-sided top seen from behind is not drawn, so it covers nothing.
    if (!top.layer->isDoubleSided() && planeOrientation(topToDevice) < 0) return false;
    const gfx::Point corners[] = {{rect.minX(), rect.minY()},
                                  {rect.maxX(), rect.minY()},
                                  {rect.maxX(), rect.maxY()},
                                  {rect.minX(), rect.maxY()}};
    for (const gfx::Point& corner : corners) {
        const gfx::Vector4 a = gfx::transformPoint4(topToDevice, corner.x, corner.y);
        const gfx::Vector4 b = gfx::transformPoint4(underToDevice, corner.x, corner.y);
        // Both images of the corner must lie in front of the eye (w > 0); the negated test also
        // rejects NaN.
        if (!(a.w > 1e-6) || !(b.w > 1e-6)) return false;
        // Corners more than half a device pixel apart mean the faces do not coincide. A gap of 0.3
        // px still counts as covering.
        if (std::hypot(a.x / a.w - b.x / b.w, a.y / a.w - b.y / b.w) > 0.5) return false;
    }
    return true;
}

void Painter::drawChildren(const std::vector<Child>& children, const LayerState& parentState,
                           const gfx::Transform3D& parentToUser) {
    for (const Child& c : children) {
        const gfx::Transform3D toUser =
            gfx::concat(Layer::transformToSuperlayer(c.state, &parentState), parentToUser);
        drawLayer(*c.layer, c.state, toUser, c.opacity);
    }
}

void Painter::drawAffine(Layer& layer, const LayerState& state, const gfx::AffineTransform& toUser,
                         double opacity) {
    // A single-sided layer seen from behind (mirrored in its plane) is not drawn.
    if (!layer.isDoubleSided() && toUser.a * toUser.d - toUser.b * toUser.c < 0) {
        ++_stats.layersCulled;
        return;
    }
    _ctx.saveGState();
    _ctx.concatCTM(toUser);
    const gfx::AffineTransform ctm = _ctx.ctm();
    const gfx::AffineTransform target = snapped(ctm);
    // Snapping changes the translation only when b = c = 0 and a = d = the snap scale, so dividing
    // by a and d turns the device shift into user units. For example, scale 2 and tx 10.3 → 10
    // gives translateCTM(−0.15, …).
    if (target.tx != ctm.tx || target.ty != ctm.ty)
        _ctx.translateCTM((target.tx - ctm.tx) / ctm.a, (target.ty - ctm.ty) / ctm.d);
    if (_ctx.canDraw()) drawBody(layer, state, opacity);
    _ctx.restoreGState();
}

void Painter::drawBody(Layer& layer, const LayerState& state, double opacity) {
    const gfx::Rect bounds = state.bounds.standardized();
    const gfx::Rect savedClip = _clip;
    const bool masks = layer.masksToBounds();
    if (masks) {
        // `_clip` is a device box, so the mask adds the device bounding box of the bounds; the
        // exact mask is set by clipToRect below.
        _clip = _clip.intersection(_ctx.ctm().apply(bounds));
        // The clip is restored before the early return, because the caller's clip must survive on
        // every path.
        if (!visible(_clip) || !touches(_clip)) {
            _clip = savedClip;
            ++_stats.layersCulled;
            return;
        }
    }
    const std::vector<Child> children = visibleSublayers(layer, 1);
    // With no background, no own content and no visible children, nothing is saved or drawn.
    const std::size_t parts = static_cast<std::size_t>(ownDrawingCount(layer, state)) + children.size();
    if (parts > 0) {
        _ctx.saveGState();
        if (masks) {
            // The clip's edge is soft only where the layer's own edges are: what a layer
            // drawn earlier set must not reach it, or the frame would depend on which
            // layers the damage had drawn.
            _ctx.setShouldAntialias(layer.allowsEdgeAntialiasing());
            _ctx.clipToRect(bounds);
        }
        // A group is needed only when several drawings are faded together (a single one
        // takes the opacity directly) or are clipped to rounded corners.
        if ((opacity < 1 && parts > 1) || roundedClipRadius(layer, bounds) > 0) {
            drawGroup(layer, state, children, opacity);
        } else {
            if (opacity < 1) _ctx.setAlpha(_ctx.alpha() * opacity);
            drawContent(layer, state, children);
        }
        _ctx.restoreGState();
    }
    _clip = savedClip;
}

void Painter::drawContent(Layer& layer, const LayerState& state, const std::vector<Child>& children) {
    const gfx::Rect area = _ctx.ctm().apply(state.bounds.standardized());
    bool shaded = false;
    if (ownDrawingCount(layer, state) > 0 && shows(layer, area)) {
        ++_stats.layersDrawn;
        // Drawn only where it shows when opaque layers above hide part of it.
        const bool clipped = !_shown.empty();
        // clipToDevicePixels saves the graphics state, and the restore below undoes only that
        // clip.
        if (clipped) clipToDevicePixels(_shown);
        _ctx.setShouldAntialias(layer.allowsEdgeAntialiasing());
        // The generic Cairo fill runs only when the direct opaque fill declines.
        if (state.backgroundColor && !fillOpaqueDirectly(*state.backgroundColor, state.bounds)) {
            _ctx.setFillColor(*state.backgroundColor);
            _ctx.fillRect(state.bounds);
        }
        // A plain layer's contents are filtered as layers filter them (bilinear); what
        // a subclass draws is left to it.
        if (layer.isMemberOf(Layer::staticClass()))
            shaded = drawContentsImage(layer, state, !children.empty());
        else
            layer.drawOwnContent(_ctx, state);
        if (clipped) _ctx.restoreGState();
    }
    // When the contents were drawn together with their shading, the sublayers are already on the
    // surface and are not drawn again.
    if (!shaded) drawChildren(children, state, gfx::Transform3D::identity());
}

void Painter::drawGroup(Layer& layer, const LayerState& state, const std::vector<Child>& children,
                        double opacity) {
    const gfx::AffineTransform ctm = _ctx.ctm();
    // The scratch area is the whole-pixel device box of the layer's extent inside the clip, so the
    // scratch image and the surface share pixel boundaries.
    const gfx::Rect area = ctm.apply(extentOf(layer, state)).intersection(_clip).integral();
    if (!visible(area) || !touches(area)) {
        ++_stats.layersCulled;
        return;
    }
    // The occlusion test runs only after the culling test, so layersOccluded and layersCulled are
    // never both counted for one group.
    if (hidden(layer, area)) return;
    const SurfacePool::Lease lease =
        _resources.pool.take(static_cast<int>(area.width()), static_cast<int>(area.height()));
    // When no surface can be leased, the group is silently not drawn.
    if (!lease) return;
    ++_stats.groups;
    // Drawn in this surface's own space (the scratch image placed at the area), so that
    // the part of a group a damaged frame repaints comes out as the whole frame has it.
    const cairo_matrix_t toScratch{ctm.a, ctm.b, ctm.c, ctm.d, ctm.tx, ctm.ty};
    // The scratch painter is built without occlusion or damage, so it draws the group's whole
    // content.
    drawIntoScratch(
        lease, toScratch, [&](Painter& p) { p.drawContent(layer, state, children); }, area.origin);
    cairo_surface_mark_dirty(lease.surface());

    cairo_t* cr = _ctx.cairo();
    cairo_save(cr);
    // The rounded clip is added before the matrix is reset, so it is built under the layer's
    // current transform.
    if (const double radius = roundedClipRadius(layer, state.bounds.standardized()); radius > 0) {
        // Built in the layer's space, so the corners follow its transform; always soft.
        _ctx.setShouldAntialias(true);
        _ctx.beginPath();
        _ctx.addRoundedRect(state.bounds.standardized(), radius);
        _ctx.clip();
    }
    // The device offset made the scratch pixels stand in device space, so the image is placed at
    // the area's origin under the identity matrix.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, lease.surface(), area.minX(), area.minY());
    cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, opacity * _ctx.alpha());
    cairo_restore(cr);
}

gfx::Rect Painter::extentOf(const Layer& layer, const LayerState& state) const {
    gfx::Rect extent = state.bounds.standardized();
    // A masking layer's extent is just its bounds, because its sublayers cannot draw beyond them.
    if (layer.masksToBounds()) return extent;
    for (const auto& sublayer : layer.sublayers()) {
        const LayerState s = stateOf(*sublayer);
        // `!(opacity > 0)` also skips a NaN opacity.
        if (s.hidden || !(s.opacity > 0)) continue;
        addExtent(*sublayer, s, Layer::transformToSuperlayer(s, &state), extent);
    }
    return extent;
}

void Painter::addExtent(const Layer& layer, const LayerState& state, const gfx::Transform3D& toTarget,
                        gfx::Rect& extent) const {
    // A flattening sublayer contributes its own extent mapped as a whole; a transform layer
    // contributes only its sublayers, each mapped through the accumulated transforms.
    if (layer.flattensSublayers()) {
        const gfx::Rect mapped = mapExtent(extentOf(layer, state), toTarget);
        extent = extent.isNull() ? mapped : extent.unionWith(mapped);
        return;
    }
    for (const auto& sublayer : layer.sublayers()) {
        const LayerState s = stateOf(*sublayer);
        if (s.hidden || !(s.opacity > 0)) continue;
        addExtent(*sublayer, s, gfx::concat(Layer::transformToSuperlayer(s, &state), toTarget), extent);
    }
}

} // namespace ui::detail
