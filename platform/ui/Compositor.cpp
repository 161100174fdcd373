/*
 * Renders a layer tree into a Cairo image surface that it keeps between frames, repainting only
 * the damaged device pixels unless a whole frame is forced. renderFrame sizes the surface, decides
 * whether the frame must be whole, and returns early when nothing has changed. Otherwise
 * findDamage surveys the tree into draw records sorted by serial and compares them with the
 * previous frame's, and paint clears and redraws inside the damage. The records, root serial,
 * change count and appearance kept from one frame are what the next one compares against;
 * forgetFrame drops them so the next frame is whole. In verify mode a second compositor, fixed to
 * whole frames, renders the same tree and the two buffers are compared pixel by pixel.
 */
#include "platform/ui/Compositor.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Animation.h"
#include "platform/ui/compositor/ContentsCache.h"
#include "platform/ui/compositor/DrawRecord.h"
#include "platform/ui/compositor/Occlusion.h"
#include "platform/ui/compositor/Painter.h"
#include "platform/ui/compositor/SurfacePool.h"
#include "platform/ui/detail/DamageRegion.h"
#include "platform/ui/detail/LayerAccess.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace ui {

namespace {

// The largest frame buffer, per side in pixels.
constexpr double kMaxFramePixels = 16384;

// An unset variable reads as the empty string, so it falls through to damage, as does any value
// other than the two named.
FrameMode frameModeFromEnvironment() {
    const char* value = std::getenv("OLM_FRAMES");
    const std::string_view mode = value != nullptr ? value : "";
    if (mode == "whole") return FrameMode::whole;
    if (mode == "verify") return FrameMode::verify;
    return FrameMode::damage;
}

// A function-local static, so the environment is read once, on first use. setDefaultFrameMode
// writes through this reference; compositors that already exist keep the mode they copied when
// they were constructed.
FrameMode& defaultMode() {
    static FrameMode mode = frameModeFromEnvironment();
    return mode;
}

// Shared by every compositor in the process. It is empty until setMismatchHandler is called, and
// verify prints and aborts while it stays empty.
Compositor::MismatchHandler& mismatchHandler() {
    static Compositor::MismatchHandler handler;
    return handler;
}

// findDamage sorts each frame's records with this, so the list kept in _records is always in
// serial order when the next frame compares against it.
bool bySerial(const detail::DrawRecord& a, const detail::DrawRecord& b) {
    return a.serial < b.serial;
}

} // namespace

// The mode is copied from the process default here, so a later setDefaultFrameMode does not change
// this compositor. The reference compositor is only made when verify first needs one.
Compositor::Compositor()
    : _pool(std::make_unique<detail::SurfacePool>()), _contents(std::make_unique<detail::ContentsCache>()),
      _occlusion(std::make_unique<detail::Occlusion>()), _damage(std::make_unique<detail::DamageRegion>()),
      _mode(defaultMode()) {}

// The surface is the only member released by hand; the pool, caches and reference compositor go
// with their unique_ptrs.
Compositor::~Compositor() {
    if (_surface != nullptr) cairo_surface_destroy(_surface);
}

FrameMode Compositor::defaultFrameMode() {
    return defaultMode();
}

void Compositor::setDefaultFrameMode(FrameMode mode) {
    defaultMode() = mode;
}

void Compositor::setMismatchHandler(MismatchHandler handler) {
    mismatchHandler() = std::move(handler);
}

// Setting the current mode again does nothing. A real change drops the reference compositor and
// the remembered frame, so the next renderFrame repaints everything under the new mode.
void Compositor::setFrameMode(FrameMode mode) {
    if (mode == _mode) return;
    _mode = mode;
    _reference.reset();
    forgetFrame();
}

// The pixel buffer stays allocated. Only _hasFrame and the records go, which makes the next
// renderFrame whole.
void Compositor::forgetFrame() {
    _hasFrame = false;
    _records.clear();
}

void Compositor::renderFrame(Layer& root, gfx::Size size, double scale) {
    // Holds a shared reference to root for the rest of the frame.
    const std::shared_ptr<Layer> keep = rt::sharedFrom(&root);
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    // The pixel size is rounded up, less 1e-9 so floating-point error cannot add a pixel. For
    // example, 100 points at scale 1.5 gives 150, but a product that comes out as 150.0000000001
    // would otherwise round up to 151.
    const double w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
    // Cleared on every call, so an early return reports zero damaged pixels, meaning the frame was
    // left as it was.
    _statistics = {};
    // Any of these forces a full repaint: whole mode, no remembered frame, a different root, or a
    // new scale or point size.
    bool whole = _mode == FrameMode::whole || !_hasFrame ||
                 detail::LayerAccess::serialNumber(root) != _rootSerial || scale != _scale ||
                 !(size == _size);
    // Stored before the size check, so even a rejected frame becomes the size and scale the next
    // one compares against.
    _size = size;
    _scale = scale;
    // Written so that NaN fails too, since every comparison with NaN is false. A frame under 1
    // pixel or over 16384 pixels on a side drops the surface, the image and the records.
    if (!(w >= 1 && h >= 1 && w <= kMaxFramePixels && h <= kMaxFramePixels)) {
        _image.reset();
        if (_surface != nullptr) cairo_surface_destroy(_surface);
        _surface = nullptr;
        forgetFrame();
        return;
    }
    // A new pixel size needs a new surface. Its contents are unknown, so the frame must be painted
    // whole.
    if (_surface == nullptr || cairo_image_surface_get_width(_surface) != int(w) ||
        cairo_image_surface_get_height(_surface) != int(h)) {
        whole = true;
        if (_surface != nullptr) cairo_surface_destroy(_surface);
        _surface = gfx::makePixelSurface(int(w), int(h));
        // If the surface cannot be made, the compositor is left with no frame, and pixels() and
        // image() answer empty.
        if (_surface == nullptr) {
            _image.reset();
            forgetFrame();
            return;
        }
    }
    // Nothing has changed since the last frame: it stands as it is.
    if (!whole && detail::LayerAccess::changeCount() == _changeCount &&
        !AnimationEngine::hasAnimatedLayers() && gfx::currentAppearance() == _appearance) {
        // Verification still runs on an unchanged frame, so a frame wrongly skipped here would
        // also be caught.
        if (_mode == FrameMode::verify) verify(root);
        return;
    }
    // Recorded only once the frame is really painted; the early return above leaves the last
    // painted frame's values in place.
    _rootSerial = detail::LayerAccess::serialNumber(root);
    _changeCount = detail::LayerAccess::changeCount();
    _appearance = gfx::currentAppearance();

    cairo_t* cr = cairo_create(_surface);
    // Painting works in points; the scale maps them to device pixels.
    cairo_scale(cr, scale, scale);
    // The damage region is in device pixels and covers the surface's pixel size.
    _damage->reset(int(w), int(h));
    // When findDamage finds nothing to repaint, the pixels are untouched and the cached image of
    // the frame stays valid. Only a real repaint drops it.
    if (findDamage(root, cr, whole, *_damage)) {
        _image.reset();
        paint(root, cr, *_damage);
    }
    cairo_destroy(cr);
    _hasFrame = true;
    _pool->endFrame();
    _contents->purge();
    // Compares after painting and cleanup, against a whole render of the same root, size and
    // scale.
    if (_mode == FrameMode::verify) verify(root);
}

bool Compositor::findDamage(Layer& root, cairo_t* cr, bool whole, detail::DamageRegion& damage) {
    // The survey shares the pool, statistics and contents cache with the painting pass that
    // follows.
    detail::PaintResources resources{*_pool, _statistics, _contents.get(), _scale};
    gfx::GraphicsContext context(cr);
    const detail::Painter painter(context, true, resources);
    // Occlusion is rebuilt by every survey; paint later reads it to skip pixels that opaque layers
    // cover.
    _occlusion->clear();
    // Whole mode repaints every frame anyway, so it keeps no records and the survey is given no
    // list to fill.
    const bool tracks = _mode != FrameMode::whole;
    std::vector<detail::DrawRecord> records;
    // The last frame's record count is used only as a size estimate.
    if (tracks) records.reserve(_records.size());
    painter.survey(root, *_occlusion, tracks ? &records : nullptr);
    std::sort(records.begin(), records.end(), bySerial);
    // A whole frame damages everything; otherwise addChanges compares the old and new records,
    // both sorted by serial.
    if (whole)
        damage.addAll();
    else
        detail::addChanges(_records, records, damage);
    _records = std::move(records);
    // False means no pixel changes, and renderFrame then skips paint.
    return !damage.isEmpty();
}

void Compositor::paint(Layer& root, cairo_t* cr, const detail::DamageRegion& damage) {
    const std::vector<gfx::Rect>& rects = damage.rects();
    _statistics.damageRects = static_cast<long>(rects.size());
    _statistics.damagedPixels = damage.area();
    _statistics.damageBounds = damage.bounds();
    // Marked whole only when the damage is exactly one rectangle covering the entire surface.
    _statistics.wholeFrame =
        rects.size() == 1 && rects[0] == gfx::Rect{0, 0, double(pixelWidth()), double(pixelHeight())};
    // Everything below is clipped to the damage.
    detail::clipToDeviceRects(cr, rects);
    // What the previous frame left is cleared where no opaque layer paints over it.
    cairo_save(cr);
    // The damage rectangles are in device pixels, so the point scale is removed while clearing;
    // save and restore bring it back for painting.
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Only the parts of each damage rectangle that no opaque layer covers are cleared, so covered
    // pixels are not cleared and then drawn again.
    for (const gfx::Rect& r : rects)
        for (const gfx::Rect& piece : _occlusion->uncovered(nullptr, r))
            cairo_rectangle(cr, piece.minX(), piece.minY(), piece.width(), piece.height());
    cairo_fill(cr);
    cairo_restore(cr);
    detail::PaintResources resources{*_pool, _statistics, _contents.get(), _scale};
    gfx::GraphicsContext context(cr);
    // A whole frame passes no rectangle list, so the painter skips nothing by damage; otherwise
    // the list lets it skip layers outside the damage.
    detail::Painter painter(context, true, resources, _occlusion.get(),
                            _statistics.wholeFrame ? nullptr : &rects);
    painter.paintPlaced(root);
    // Flushed so that direct reads through pixels() and pixel() see what Cairo drew.
    cairo_surface_flush(_surface);
}

void Compositor::verify(Layer& root) {
    // Made lazily and fixed to whole frames, and kept until the mode changes.
    if (!_reference) {
        _reference = std::make_unique<Compositor>();
        _reference->setFrameMode(FrameMode::whole);
    }
    _reference->renderFrame(root, _size, _scale);
    const gfx::ConstPixelBuffer a = pixels(), b = _reference->pixels();
    // If either compositor has no surface, for example because the size was out of range, there is
    // nothing to compare.
    if (a.pixels == nullptr || b.pixels == nullptr) return;
    FrameMismatch mismatch;
    for (int y = 0; y < a.height; ++y) {
        // Stride is in bytes; dividing by 4 steps through 32-bit pixels.
        const std::uint32_t* rowA = a.pixels + static_cast<std::size_t>(y) * (a.strideBytes / 4);
        const std::uint32_t* rowB = b.pixels + static_cast<std::size_t>(y) * (b.strideBytes / 4);
        // A row that matches byte for byte skips the per-pixel scan.
        if (std::memcmp(rowA, rowB, static_cast<std::size_t>(a.width) * 4) == 0) continue;
        for (int x = 0; x < a.width; ++x) {
            if (rowA[x] == rowB[x]) continue;
            // Every differing pixel is counted, but only the first one found, in row order, is
            // recorded.
            if (mismatch.differingPixels++ == 0) {
                mismatch.x = x;
                mismatch.y = y;
                mismatch.damaged = rowA[x];
                mismatch.whole = rowB[x];
            }
        }
    }
    if (mismatch.differingPixels == 0) return;
    mismatch.damagedFrame = image();
    mismatch.wholeFrame = _reference->image();
    // A handler that is set takes the mismatch instead of the abort below.
    if (const MismatchHandler& handler = mismatchHandler()) {
        handler(mismatch);
        return;
    }
    std::fprintf(stderr,
                 "compositor: a frame made by damage differs from the whole frame in %ld pixels, "
                 "first at (%d, %d): %08x instead of %08x\n",
                 mismatch.differingPixels, mismatch.x, mismatch.y, mismatch.damaged, mismatch.whole);
    std::abort();
}

int Compositor::pixelWidth() const {
    return _surface != nullptr ? cairo_image_surface_get_width(_surface) : 0;
}

int Compositor::pixelHeight() const {
    return _surface != nullptr ? cairo_image_surface_get_height(_surface) : 0;
}

gfx::ConstPixelBuffer Compositor::pixels() const {
    if (_surface == nullptr) return {};
    return gfx::pixelsOf(_surface);
}

gfx::ImageRef Compositor::image() const {
    // Built on first request after a repaint, since renderFrame resets _image when it paints, so
    // there is at most one copy per painted frame.
    if (!_image && _surface != nullptr) _image = gfx::Image::fromSurface(_surface, _scale);
    return _image;
}

gfx::RGBA Compositor::pixel(int x, int y) const {
    const gfx::ConstPixelBuffer p = pixels();
    if (p.pixels == nullptr || x < 0 || y < 0 || x >= p.width || y >= p.height) return {};
    const std::uint32_t v = p.pixels[static_cast<std::size_t>(y) * (p.strideBytes / 4) + x];
    // Alpha is the top byte. Zero alpha returns transparent before the channels divide by it.
    const double a = (v >> 24) / 255.0;
    if (a <= 0) return {};
    // Undoes premultiplication and clamps rounding overshoot. For example, 0x80800000 gives a =
    // 128/255 ≈ 0.502 and red = (128/255)/0.502 = 1.0.
    const auto channel = [&](int shift) { return std::min(1.0, ((v >> shift) & 0xFF) / 255.0 / a); };
    return {channel(16), channel(8), channel(0), a};
}

void Compositor::drawLayerTree(Layer& layer, gfx::GraphicsContext& context, const RenderOptions& options) {
    const std::shared_ptr<Layer> keep = rt::sharedFrom(&layer);
    // Local statistics, so drawing a snapshot leaves the last frame's statistics as they were.
    CompositorStatistics statistics;
    // Snapshots share the scratch pool but are given no contents cache.
    detail::PaintResources resources{*_pool, statistics, nullptr, 0};
    detail::Painter(context, options.presentation, resources).paintInOwnSpace(layer);
}

} // namespace ui
