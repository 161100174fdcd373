/*
 * Draws a layer's contents image, and layers under a 3D transform, into the painter's Cairo
 * context. Each route first tries to write straight into the target's pixels, then falls back to
 * Cairo or to a scratch image leased from the surface pool. drawContentsImage and drawProjected
 * choose the route: upright images go through Cairo, and everything else goes through
 * drawPixelsProjected, which culls, tries drawPixelsDirectly, then renders into a leased scratch
 * area and composites it. When a layer's single chain of sublayers ends in a flat colour or a
 * one-colour alpha gradient, planarShade and gradientShade turn it into an overlay applied in the
 * same projection pass. Any other layer is flattened into a scratch image and then projected.
 */
#include "platform/ui/compositor/Painter.h"

#include "platform/ui/GradientLayer.h"

#include <cmath>

namespace ui::detail {

namespace {

// The largest flattened layer, per side in pixels: a bound on what a malformed tree can make
// the compositor allocate.
constexpr double kMaxFlattenedPixels = 8192;

} // namespace

// Returns true only when the single sublayer chain was blended in as a shade together with the
// contents. Every other path returns false, whether or not it drew.
bool Painter::drawContentsImage(const Layer& layer, const LayerState& state, bool hasSublayers) {
    const gfx::Rect r = state.contentsRect().standardized();
    if (!state.contents || r.isEmpty() || !_ctx.canDraw()) return false;
    const gfx::Image& image = *state.contents;
    // When snapping applies and storeFootprint finds a device origin, the transform becomes a pure
    // translation, so image pixels land one-for-one on device pixels.
    const gfx::AffineTransform toDevice = onDevicePixels(contentsToDevice(state, _ctx.ctm()), image);
    const gfx::Rect pixels = visiblePixels(state.contents);
    if (pixels.isEmpty()) return false;
    const gfx::ConstPixelBuffer source = contentsPixels(state);
    const gfx::Transform3D transform = gfx::Transform3D::makeAffineTransform(toDevice);
    // Rotation or shear below 1e-9 counts as none, so the Cairo path below can drop b and c.
    const bool upright = std::abs(toDevice.b) <= 1e-9 && std::abs(toDevice.c) <= 1e-9;
    if (!upright) {
        // A rotated or sheared image goes through the projected renderer instead of Cairo.
        drawPixelsProjected(source, pixels, transform, _ctx.alpha(), layer);
        return false;
    }
    // The shade is only tried at full alpha over opaque contents, so it is drawn with opacity 1.
    // If the direct write fails, the contents are drawn again below without the shade.
    if (hasSublayers && source.opaque && _ctx.alpha() >= 1) {
        if (const std::optional<gfx::ProjectionOverlay> shade = planarShade(layer, state))
            if (drawPixelsDirectly(source, pixels, transform, 1, layer, &*shade)) return true;
    }
    // A successful direct write needs no Cairo fallback.
    if (drawPixelsDirectly(source, pixels, transform, _ctx.alpha(), layer)) return false;
    cairo_t* cr = _ctx.cairo();
    cairo_save(cr);
    // Only scale and translation are kept, because the upright check above made b and c zero
    // within tolerance.
    const cairo_matrix_t m{toDevice.a, 0, 0, toDevice.d, toDevice.tx, toDevice.ty};
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    // PAD keeps edge samples at the edge pixels' colour rather than fading them to transparent
    // under bilinear filtering.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_new_path(cr);
    // The rectangle is in image pixels, because the matrix set above maps image pixels to the
    // device.
    cairo_rectangle(cr, pixels.minX(), pixels.minY(), pixels.width(), pixels.height());
    if (_ctx.alpha() >= 1) {
        cairo_fill(cr);
    } else {
        // A translucent draw clips to the rectangle and paints with alpha, since a fill has no
        // alpha of its own.
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, _ctx.alpha());
    }
    // Restoring undoes the matrix, the source and the clip, so later drawing sees the caller's
    // state.
    cairo_restore(cr);
    return false;
}

gfx::AffineTransform Painter::onDevicePixels(const gfx::AffineTransform& m, const gfx::Image& image) const {
    // The negated test also returns m unchanged when snapScale is NaN.
    if (!(_resources.snapScale > 0)) return m;
    const std::optional<gfx::Point> origin = storeFootprint(m, &image);
    return origin ? gfx::AffineTransform{1, 0, 0, 1, origin->x, origin->y} : m;
}

gfx::ConstPixelBuffer Painter::contentsPixels(const LayerState& state) const {
    gfx::ConstPixelBuffer pixels = gfx::pixelsOf(*state.contents);
    // The buffer counts as opaque only when the contents registry exists and reports this image
    // opaque; otherwise it is false.
    pixels.opaque = _resources.contents != nullptr && _resources.contents->infoOf(state.contents).opaque;
    return pixels;
}

void Painter::drawProjected(Layer& layer, const LayerState& state, const gfx::Transform3D& toUser,
                            double opacity) {
    if (!_ctx.canDraw()) return;
    // The incoming opacity is scaled by the context's alpha here, so the steps below pass it on as
    // it is.
    opacity *= _ctx.alpha();
    const gfx::AffineTransform ctm = _ctx.ctm();
    const gfx::Transform3D toDevice = gfx::concat(toUser, gfx::Transform3D::makeAffineTransform(ctm));
    // A single-sided layer whose plane faces away from the viewer is culled before any work is
    // done.
    if (!layer.isDoubleSided() && planeOrientation(toDevice) < 0) {
        ++_stats.layersCulled;
        return;
    }
    const gfx::Rect bounds = state.bounds.standardized();
    const bool hasVisibleSublayers = !visibleSublayers(layer, 1).empty();
    const int ownContent = layer.ownContentDrawingCount(state);
    // Unit square -> the bounds -> device pixels.
    const gfx::Transform3D boundsToDevice =
        gfx::concat(gfx::concat(gfx::Transform3D::makeScale(bounds.width(), bounds.height(), 1),
                                gfx::Transform3D::makeTranslation(bounds.minX(), bounds.minY(), 0)),
                    toDevice);
    // The contents image's pixels -> device pixels.
    auto imageToDevice = [&] {
        // Maps image pixels through contentsRect into layer space, then to the device. For
        // example, with a contentsRect 100 wide and an image 200 pixels wide, each image pixel
        // spans 0.5 layer points.
        const gfx::Image& image = *state.contents;
        const gfx::Rect r = state.contentsRect().standardized();
        return gfx::concat(
            gfx::Transform3D::makeScale(r.width() / image.pixelWidth(), r.height() / image.pixelHeight(), 1),
            gfx::concat(gfx::Transform3D::makeTranslation(r.minX(), r.minY(), 0), toDevice));
    };
    // With visible sublayers, only the planar-shade case avoids flattening; every other case falls
    // through to the flattening path below.
    if (hasVisibleSublayers) {
        if (const std::optional<gfx::ProjectionOverlay> shade = planarShade(layer, state)) {
            drawPixelsProjected(contentsPixels(state), visiblePixels(state.contents), imageToDevice(),
                                opacity, layer, &*shade);
            return;
        }
    } else {
        // With nothing of its own to draw and no sublayers, the layer draws nothing.
        if (bounds.isEmpty() || (!state.backgroundColor && ownContent == 0)) return;
        // Contents alone are projected straight from the image, with no scratch image.
        if (state.contents && !state.backgroundColor && ownContent == 1) {
            drawPixelsProjected(contentsPixels(state), visiblePixels(state.contents), imageToDevice(),
                                opacity, layer);
            return;
        }
        if (state.backgroundColor && ownContent == 0) {
            // One pixel of the colour stretched over the bounds (samples clamp to it).
            const std::uint32_t pixel = premultipliedPixel(*state.backgroundColor);
            // The unit-square mapping spreads this 1×1 buffer over the whole bounds.
            drawPixelsProjected(gfx::ConstPixelBuffer(&pixel, 1, 1, 4), boundsToDevice, opacity, layer);
            return;
        }
    }

    // Every remaining case flattens the layer's body into a scratch image and projects that image.
    const gfx::Rect extent = extentOf(layer, state);
    if (extent.isEmpty()) return;
    // The culling test uses the projection of the whole extent, so sublayers outside the bounds
    // still keep the layer alive.
    if (!touches(gfx::projectedBounds(extent, toDevice.rows()))) {
        ++_stats.layersCulled;
        return;
    }
    // The square root of the determinant is the ctm's mean scale; a ctm scaling by 2 on each axis
    // gives sqrt(4) = 2.
    const double deviceScale = std::sqrt(std::abs(ctm.a * ctm.d - ctm.b * ctm.c));
    // Caps the longer side at kMaxFlattenedPixels. For example, an extent 16384 wide at
    // deviceScale 2 gives min(2, 8192 / 16384) = 0.5, so the image is 8192 pixels wide.
    const double scale =
        std::min(deviceScale, kMaxFlattenedPixels / std::max(extent.width(), extent.height()));
    // The negated test also stops a zero or NaN scale, which a singular ctm or a NaN extent would
    // give.
    if (!(scale > 0)) return;
    const SurfacePool::Lease lease =
        _resources.pool.take(static_cast<int>(std::ceil(extent.width() * scale)),
                             static_cast<int>(std::ceil(extent.height() * scale)));
    if (!lease) return;
    ++_stats.flattened;
    // Moves the extent's top-left corner to the scratch image's origin and scales it by scale.
    const cairo_matrix_t toFlat{scale, 0, 0, scale, -extent.minX() * scale, -extent.minY() * scale};
    // The body is drawn at opacity 1, because the opacity is applied once when the flattened image
    // is projected.
    drawIntoScratch(lease, toFlat, [&](Painter& p) { p.drawBody(layer, state, 1); });
    cairo_surface_mark_dirty(lease.surface());

    // Flattened pixels -> layer space -> device pixels.
    const gfx::Transform3D flatToDevice =
        gfx::concat(gfx::concat(gfx::Transform3D::makeScale(1 / scale, 1 / scale, 1),
                                gfx::Transform3D::makeTranslation(extent.minX(), extent.minY(), 0)),
                    toDevice);
    // The inverse of toFlat, followed by toDevice, places each flattened pixel back where the
    // layer would have drawn it.
    drawPixelsProjected(lease.pixels(), flatToDevice, opacity, layer);
}

// Returns a colour overlay that stands for the layer's sublayers, only when the layer draws just
// its contents, with no contentsFrame and no background, over non-empty bounds at the origin. It
// walks at most 4 levels down a chain of single visible sublayers, each exactly covering the host
// in its plane. It stops at a gradient layer or at a layer with a background colour and no
// sublayers. Any other shape of tree gives nullopt.
std::optional<gfx::ProjectionOverlay> Painter::planarShade(const Layer& layer,
                                                           const LayerState& state) const {
    const gfx::Rect bounds = state.bounds.standardized();
    if (!state.contents || !state.contentsFrame.isNull() || state.backgroundColor ||
        layer.ownContentDrawingCount(state) != 1 || bounds.isEmpty() || bounds.origin != gfx::Point{0, 0})
        return std::nullopt;
    // Layer points per image pixel.
    const double perPixelX = bounds.width() / state.contents->pixelWidth();
    const double perPixelY = bounds.height() / state.contents->pixelHeight();
    const Layer* host = &layer;
    const LayerState* hostState = &state;
    // The child's state is copied into held because `s` refers into `children`, which is destroyed
    // at the end of each iteration while hostState must stay valid.
    LayerState held;
    double opacity = 1;
    for (int depth = 0; depth < 4; ++depth) {
        if (!gfx::isIdentity(hostState->sublayerTransform)) return std::nullopt;
        const std::vector<Child> children = visibleSublayers(*host, opacity);
        if (children.size() != 1) return std::nullopt;
        const Child& c = children.front();
        const LayerState& s = c.state;
        const gfx::Rect b = s.bounds.standardized();
        // The child's top-left corner in the host comes from its position and anchor point.
        // Position (50, 50), anchor (0.5, 0.5) and bounds 100×100 give (0, 0), which passes the
        // check below.
        const double x = s.position.x - s.anchorPoint.x * b.width(),
                     y = s.position.y - s.anchorPoint.y * b.height();
        // Over the host's bounds exactly, in its plane.
        if (!gfx::isIdentity(s.transform) || s.contents || !c.layer->flattensSublayers() ||
            b.origin != gfx::Point{0, 0} || std::abs(b.width() - bounds.width()) > 1e-9 ||
            std::abs(b.height() - bounds.height()) > 1e-9 || std::abs(x) > 1e-9 || std::abs(y) > 1e-9)
            return std::nullopt;
        const int own = c.layer->ownContentDrawingCount(s);
        if (const auto* gradient = dynamic_cast<const GradientLayer*>(c.layer)) {
            // A gradient layer qualifies only when the gradient is its single drawing, with no
            // background and no sublayers of its own.
            if (s.backgroundColor || own != 1 || !visibleSublayers(*c.layer, 1).empty()) return std::nullopt;
            return gradientShade(*gradient, bounds.size, c.opacity, perPixelX, perPixelY);
        }
        if (own != 0) return std::nullopt;
        // A child that draws nothing of its own is passed through, and the walk continues into its
        // sublayer.
        if (s.backgroundColor) {
            if (!visibleSublayers(*c.layer, 1).empty()) return std::nullopt;
            const gfx::RGBA colour = s.backgroundColor->resolved();
            // A constant alpha with zero slopes, in the layout gradientShade fills: colour, alpha
            // at the origin, alpha change per image pixel in x and y, then a low and a high bound.
            return gfx::ProjectionOverlay{
                gfx::Color::rgba(colour.r, colour.g, colour.b), clamp01(colour.a) * c.opacity, 0, 0, 0, 1};
        }
        host = c.layer;
        held = s;
        hostState = &held;
        // The child's opacity, as visibleSublayers reported it, is passed to the next level's
        // visibleSublayers call.
        opacity = c.opacity;
    }
    // Chains deeper than 4 levels are not reduced to a shade.
    return std::nullopt;
}

// Expresses a gradient of one colour as alpha varying linearly across image pixels. It needs one
// or two colours with the same RGB; two different alphas also need stops at exactly 0 and 1.
std::optional<gfx::ProjectionOverlay> Painter::gradientShade(const GradientLayer& gradient, gfx::Size size,
                                                             double opacity, double perPixelX,
                                                             double perPixelY) {
    const std::vector<gfx::Color>& colours = gradient.colors();
    if (colours.empty() || colours.size() > 2) return std::nullopt;
    const gfx::RGBA c0 = colours.front().resolved(), c1 = colours.back().resolved();
    if (c0.r != c1.r || c0.g != c1.g || c0.b != c1.b) return std::nullopt;
    const double a0 = clamp01(c0.a), a1 = clamp01(c1.a);
    const gfx::Color colour = gfx::Color::rgba(c0.r, c0.g, c0.b);
    // One colour, or two equal alphas, gives a constant overlay.
    if (colours.size() == 1 || a0 == a1) return gfx::ProjectionOverlay{colour, a0 * opacity, 0, 0, 0, 1};
    const std::vector<double> stops = gradient.effectiveLocations();
    if (stops.size() != 2 || stops[0] != 0 || stops[1] != 1) return std::nullopt;
    const gfx::Point p0{gradient.startPoint().x * size.width, gradient.startPoint().y * size.height};
    const gfx::Point d{gradient.endPoint().x * size.width - p0.x, gradient.endPoint().y * size.height - p0.y};
    const double length2 = d.x * d.x + d.y * d.y;
    // A start point equal to the end point (or NaN) has no axis, so no slope.
    if (!(length2 > 0)) return std::nullopt;
    // alpha = a0 + (a1 - a0) t, t the share of the way along the axis.
    const double k = (a1 - a0) / length2;
    return gfx::ProjectionOverlay{colour,
                                  (a0 - k * (p0.x * d.x + p0.y * d.y)) * opacity,
                                  k * d.x * perPixelX * opacity,
                                  k * d.y * perPixelY * opacity,
                                  std::min(a0, a1) * opacity,
                                  std::max(a0, a1) * opacity};
}

void Painter::drawPixelsProjected(const gfx::ConstPixelBuffer& source, const gfx::Transform3D& toDevice,
                                  double opacity, const Layer& layer) {
    // Projects the whole buffer.
    drawPixelsProjected(source, {0, 0, double(source.width), double(source.height)}, toDevice, opacity,
                        layer);
}

void Painter::drawPixelsProjected(const gfx::ConstPixelBuffer& source, const gfx::Rect& sourceRect,
                                  const gfx::Transform3D& toDevice, double opacity, const Layer& layer,
                                  const gfx::ProjectionOverlay* overlay) {
    if (sourceRect.isEmpty()) return;
    // An empty source rectangle, or a quad that touches nothing, exits before any pixel work.
    const gfx::Rect quad = projectedExtent(sourceRect, toDevice, layer);
    if (!touches(quad)) {
        ++_stats.layersCulled;
        return;
    }
    ++_stats.projected;
    if (drawPixelsDirectly(source, sourceRect, toDevice, opacity, layer, overlay)) return;

    // The scratch area is the device quad clipped and rounded out to whole pixels; a side beyond 4
    // × 8192 = 32768 pixels is not drawn.
    const gfx::Rect area = quad.intersection(_clip).integral();
    if (!visible(area) || area.width() > 4 * kMaxFlattenedPixels || area.height() > 4 * kMaxFlattenedPixels)
        return;
    const SurfacePool::Lease lease =
        _resources.pool.take(static_cast<int>(area.width()), static_cast<int>(area.height()));
    if (!lease) return;
    // The scratch image stands for the area: its pixels come out as they would in place.
    gfx::PixelBuffer pixels = lease.pixels();
    // The scratch buffer's origin is set to the area's corner, so the projection writes device
    // coordinates into it and needs no extra translation.
    pixels.originX = static_cast<int>(area.minX());
    pixels.originY = static_cast<int>(area.minY());
    const bool drew = gfx::drawImageProjected(pixels, area, source, sourceRect, toDevice, opacity,
                                              projectionOptions(layer), overlay);
    // The pixels were written to memory outside Cairo, so Cairo must be told before it reads the
    // surface.
    cairo_surface_mark_dirty(lease.surface());
    // When nothing was drawn, nothing is composited; the lease frees the image either way.
    if (!drew) return;
    cairo_t* cr = _ctx.cairo();
    cairo_save(cr);
    // The area is already in device pixels, so the ctm must not apply.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, lease.surface(), area.minX(), area.minY());
    cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
    cairo_fill(cr);
    cairo_restore(cr);
}

bool Painter::drawPixelsDirectly(const gfx::ConstPixelBuffer& source, const gfx::Rect& sourceRect,
                                 const gfx::Transform3D& toDevice, double opacity, const Layer& layer,
                                 const gfx::ProjectionOverlay* overlay) {
    // Returns what withDirectPixels returns; false sends every caller here to its scratch or Cairo
    // fallback.
    return withDirectPixels([&](const gfx::PixelBuffer& pixels, const gfx::Rect& clip) {
        gfx::drawImageProjected(pixels, clip, source, sourceRect, toDevice, opacity, projectionOptions(layer),
                                overlay);
    });
}

// Writes an opaque colour straight into an ARGB32 image target. It applies only when the ctm is
// upright, the alpha is full, the colour is opaque, and the device rectangle covers at least 65536
// whole pixels (such as 256×256) exactly. Otherwise it returns false and Cairo fills instead.
bool Painter::fillOpaqueDirectly(const gfx::Color& colour, const gfx::Rect& rect) {
    constexpr double kLeastPixels = 1 << 16; // smaller fills cost Cairo little
    const gfx::AffineTransform m = _ctx.ctm();
    if (m.b != 0 || m.c != 0 || _ctx.alpha() < 1 || !_ctx.canDraw()) return false;
    cairo_surface_t* target = cairo_get_group_target(_ctx.cairo());
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    const gfx::RGBA c = colour.resolved();
    if (!(c.a >= 1)) return false;
    const gfx::Rect device = m.apply(rect.standardized());
    const gfx::Rect whole = touchedPixels(device);
    // Covered equal to touched means the rectangle lies on pixel edges: x from 10.0 to 20.0
    // passes, but 10.5 to 20.0 leaves a partly covered column that would need blending.
    if (whole.isNull() || !(whole.width() * whole.height() >= kLeastPixels) ||
        !(coveredPixels(device) == whole))
        return false;
    const std::uint32_t pixel = cairoPixel(c);
    return withDirectPixels([&](const gfx::PixelBuffer& pixels, const gfx::Rect& clip) {
        gfx::fillPixels(pixels, clip.intersection(whole), pixel);
    });
}

// Gets the colour's stored pixel value by having Cairo paint it into a 1×1 image, so the rounding
// and byte layout are Cairo's own. Alpha is painted as 1 because only opaque colours are filled.
// The most recent colour is cached across calls.
std::uint32_t Painter::cairoPixel(const gfx::RGBA& c) {
    static std::optional<std::pair<gfx::RGBA, std::uint32_t>> last;
    if (last && last->first == c) return last->second;
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(probe);
    cairo_set_source_rgba(cr, clamp01(c.r), clamp01(c.g), clamp01(c.b), 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushing completes pending drawing before the data is read directly.
    cairo_surface_flush(probe);
    const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(probe));
    cairo_surface_destroy(probe);
    last.emplace(c, pixel);
    return pixel;
}

} // namespace ui::detail
