#pragma once

// Geometry on device pixels shared by the compositor's parts: how layer rectangles land on
// whole pixels, and when a contents image is copied rather than resampled.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ProjectiveMapper.h"
#include "platform/ui/Layer.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace ui::detail {

// NaN counts as 0.
inline double clamp01(double v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

inline bool visible(const gfx::Rect& r) {
    return !r.isEmpty();
}

// A transform of the layer plane (z = 0) that keeps w at 1 is an affine map of x and y:
// whatever it does to z is dropped by the flattening.
inline bool isPlanarAffine(const gfx::Transform3D& t) {
    constexpr double eps = 1e-12;
    return std::abs(t.m14) < eps && std::abs(t.m24) < eps && std::abs(t.m44 - 1) < eps;
}

// The bounding box of a rectangle of the layer plane under `t`, cut at the near plane.
inline gfx::Rect mapExtent(const gfx::Rect& r, const gfx::Transform3D& t) {
    if (r.isNull()) return r;
    if (isPlanarAffine(t)) return gfx::affineTransform(t).apply(r);
    return gfx::projectedBounds(r, t.rows());
}

// The determinant of the plane's homography (x, y, 1) -> (x', y', w'). Where w' > 0 its sign
// is the sign of the projected area: negative when the layer shows its back.
inline double planeOrientation(const gfx::Transform3D& t) {
    return t.m11 * (t.m22 * t.m44 - t.m24 * t.m42) - t.m12 * (t.m21 * t.m44 - t.m24 * t.m41) +
           t.m14 * (t.m21 * t.m42 - t.m22 * t.m41);
}

inline std::uint32_t premultipliedPixel(const gfx::Color& color) {
    const gfx::RGBA c = color.resolved();
    const double a = clamp01(c.a);
    const auto q = [&](double v) { return static_cast<std::uint32_t>(std::lround(clamp01(v) * a * 255)); };
    return static_cast<std::uint32_t>(std::lround(a * 255)) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

// The clip of `cr` as a box in device space.
inline gfx::Rect deviceClipExtents(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    return {x0, y0, x1 - x0, y1 - y0};
}

inline gfx::PixelBuffer regionOf(cairo_surface_t* surface, int width, int height) {
    gfx::PixelBuffer pixels = gfx::pixelsOf(surface);
    pixels.width = std::min(pixels.width, width);
    pixels.height = std::min(pixels.height, height);
    return pixels;
}
// Whole device pixels: those a rectangle touches, and those it covers entirely. A hair of
// slack absorbs the rounding of positions snapped to whole pixels.
constexpr double kPixelSlack = 1e-6;

inline gfx::Rect touchedPixels(const gfx::Rect& r) {
    if (r.isEmpty()) return gfx::Rect::null();
    const double x0 = std::floor(r.minX() + kPixelSlack), y0 = std::floor(r.minY() + kPixelSlack);
    return {x0, y0, std::ceil(r.maxX() - kPixelSlack) - x0, std::ceil(r.maxY() - kPixelSlack) - y0};
}

// Where an image of `width` × `height` pixels placed by `imageToDevice` lies when it is copied
// rather than resampled: the device pixel of its first one, when it is placed upright on whole
// pixels and is as large as the whole pixels it touches (its scale between (n - 1) / n and 1,
// as a store rounded up to whole pixels has it). A copy then covers exactly those pixels, the
// touched pixels the damage of its layer is made of (`touchedPixels`).
inline std::optional<gfx::Point> storeFootprint(const gfx::AffineTransform& imageToDevice,
                                                const gfx::Image* image) {
    if (image == nullptr) return std::nullopt;
    const gfx::AffineTransform& m = imageToDevice;
    const int width = image->pixelWidth(), height = image->pixelHeight();
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0) || width <= 0 || height <= 0) return std::nullopt;
    const double x = std::round(m.tx), y = std::round(m.ty);
    if (!(std::abs(m.tx - x) <= kPixelSlack && std::abs(m.ty - y) <= kPixelSlack)) return std::nullopt;
    const gfx::Rect touched = touchedPixels(m.apply(gfx::Rect{0, 0, double(width), double(height)}));
    if (touched.width() != width || touched.height() != height) return std::nullopt;
    return gfx::Point{x, y};
}

// The contents image's pixels -> device pixels, the layer's space mapping to the device by
// `toDevice`: the image stretched over the bounds (or its part of them).
inline gfx::AffineTransform contentsToDevice(const LayerState& state, const gfx::AffineTransform& toDevice) {
    const gfx::Rect r = state.contentsRect().standardized();
    if (!state.contents) return toDevice;
    const double sx = r.width() / state.contents->pixelWidth(),
                 sy = r.height() / state.contents->pixelHeight();
    return gfx::AffineTransform{sx, 0, 0, sy, r.minX(), r.minY()}.concat(toDevice);
}

inline gfx::Rect coveredPixels(const gfx::Rect& r) {
    if (r.isEmpty()) return gfx::Rect::null();
    const double x0 = std::ceil(r.minX() - kPixelSlack), y0 = std::ceil(r.minY() - kPixelSlack);
    const double x1 = std::floor(r.maxX() + kPixelSlack), y1 = std::floor(r.maxY() + kPixelSlack);
    if (!(x1 > x0 && y1 > y0)) return gfx::Rect::null();
    return {x0, y0, x1 - x0, y1 - y0};
}

// The device pixels a drawing of `rect` placed by `m` may touch within `clip`: those it
// touches while it stays upright, one more all round when it is turned (antialiased edges).
inline gfx::Rect deviceDamage(const gfx::Rect& rect, const gfx::AffineTransform& m, const gfx::Rect& clip) {
    gfx::Rect box = touchedPixels(m.apply(rect.standardized()));
    if (box.isEmpty()) return gfx::Rect::null();
    if (m.b != 0 || m.c != 0) box = box.insetBy(-1, -1);
    return box.intersection(clip);
}

} // namespace ui::detail
