#pragma once

// The painter draws a layer tree into a graphics context, for frames and snapshots alike;
// its work is spread over Painter.cpp (placing and drawing layers), PainterImages.cpp
// (contents images, the pixel mapper, perspective) and PainterSurvey.cpp (what a frame
// draws, recorded before it is painted: occlusion and the damage records).

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/compositor/ContentsCache.h"
#include "platform/ui/compositor/DevicePixels.h"
#include "platform/ui/compositor/DrawRecord.h"
#include "platform/ui/compositor/Occlusion.h"
#include "platform/ui/compositor/SurfacePool.h"
#include "platform/ui/detail/DamageRegion.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace ui {
class GradientLayer;
}

namespace ui::detail {

// What painters share while they draw one frame or one snapshot.
struct PaintResources {
    SurfacePool& pool;
    CompositorStatistics& stats;
    // Null: contents images are drawn whole and taken to be translucent.
    ContentsCache* contents;
    // Layers placed at this scale by a translation alone are moved to whole device pixels, as
    // a screen shows them; 0 draws everything where it is (snapshots).
    double snapScale;
};

// A sublayer about to be drawn, with the state it is drawn in.
struct Child {
    Layer* layer;
    LayerState state;
    double opacity;    // its own, times what a transform layer above passes down
    std::size_t index; // among the superlayer's sublayers
};

// Draws layers into one graphics context. Scratch drawing (groups, flattened layers) is done
// by further painters over pooled images.
class Painter {
public:
    // `occlusion`, for the painter of a frame: what later layers hide is not drawn.
    // `damage`, for the painter of a frame made by damage: the device rectangles to repaint
    // (the context is clipped to them); what lies outside them all is skipped.
    Painter(gfx::GraphicsContext& context, bool presentation, PaintResources& resources,
            const Occlusion* occlusion = nullptr, const std::vector<gfx::Rect>* damage = nullptr)
        : _ctx(context), _presentation(presentation), _resources(resources), _stats(resources.stats),
          _occlusion(occlusion), _damage(damage), _clip(deviceClipExtents(context.cairo())) {}

    // The layer in its own coordinate space (its bounds), as a snapshot draws it.
    void paintInOwnSpace(Layer& root);

    // The layer placed by its position, anchor point and transform, as a screen shows a window.
    void paintPlaced(Layer& root);

    // Records into `occlusion`, in the order paintPlaced draws them, the flattening layers of
    // the tree and the device pixels each one's own drawing covers opaquely; and into
    // `records`, when not null, what each layer draws (see DrawRecord).
    void survey(Layer& root, Occlusion& occlusion, std::vector<DrawRecord>* records) const;

private:
    struct Survey {
        Occlusion& occlusion;
        std::vector<DrawRecord>* records;
    };

    // Mirrors drawLayer and drawBody. `ctm` maps the current user space to the device; `clip`
    // is the device clip, exact when `exactClip` (no turned layer masks above); `order` is
    // the layer's place in the drawing order.
    void collect(Layer& layer, const LayerState& state, const gfx::Transform3D& toUser,
                 const gfx::AffineTransform& ctm, double opacity, const gfx::Rect& clip, bool exactClip,
                 std::uint64_t order, Survey& survey) const;

    DrawRecord recordOf(const Layer& layer, const LayerState& state, const gfx::Transform3D& transform,
                        const gfx::Rect& clip, double opacity, std::uint64_t order, std::uint64_t group,
                        const gfx::Rect& damage) const;

    // A layer drawn as one image with its subtree: a change anywhere in it damages `damage`,
    // the device extent of the whole. Its own record places it on the device; its members'
    // place them in its plane.
    void recordGroup(const Layer& layer, const LayerState& state, const gfx::Transform3D& toDevice,
                     const gfx::Rect& clip, double opacity, std::uint64_t order, const gfx::Rect& damage,
                     std::vector<DrawRecord>& records) const;

    void recordMembers(const Layer& layer, const LayerState& state, const gfx::Transform3D& toGroup,
                       double opacity, std::uint64_t order, std::uint64_t group, const gfx::Rect& damage,
                       std::vector<DrawRecord>& records) const;

    // Whether the layer's background or contents paint every pixel of its bounds opaquely.
    bool ownDrawingIsOpaque(const Layer& layer, const LayerState& state) const;

    // A user-to-device transform that places at the snapping scale by translation alone,
    // moved to whole device pixels.
    gfx::AffineTransform snapped(gfx::AffineTransform m) const {
        const double s = _resources.snapScale;
        if (s > 0 && m.b == 0 && m.c == 0 && std::abs(m.a - s) <= 1e-9 * s && std::abs(m.d - s) <= 1e-9 * s) {
            m.tx = std::round(m.tx);
            m.ty = std::round(m.ty);
        }
        return m;
    }

    // Whether what `layer` draws within `deviceRect` is painted over by opaque layers drawn
    // after it.
    bool hidden(const Layer& layer, const gfx::Rect& deviceRect);

    // Whether the own drawing of `layer` over `deviceRect` shows: somewhere in the clip (and
    // the damage, when painting by it) where no opaque layer drawn later paints over it. When
    // such layers hide part of it, `_shown` holds the whole-pixel rectangles where it shows;
    // otherwise it is empty.
    bool shows(const Layer& layer, const gfx::Rect& deviceRect);

    // Saves the graphics state, then clips to the union of whole device pixel rectangles.
    void clipToDevicePixels(const std::vector<gfx::Rect>& rects) {
        _ctx.saveGState();
        detail::clipToDeviceRects(_ctx.cairo(), rects);
    }

    // Whether any of `deviceRect` lies in the clip (and in the damage, when painting by it).
    bool touches(const gfx::Rect& deviceRect) const {
        if (!visible(deviceRect.intersection(_clip))) return false;
        if (_damage == nullptr) return true;
        return std::any_of(_damage->begin(), _damage->end(),
                           [&](const gfx::Rect& r) { return visible(deviceRect.intersection(r)); });
    }

    LayerState stateOf(const Layer& layer) const {
        return _presentation ? layer.presentationState() : layer.modelState();
    }

    // The sublayers that show, in drawing order (zPosition, then insertion).
    std::vector<Child> visibleSublayers(const Layer& layer, double inheritedOpacity) const;

    // `toUser` maps the layer's space into the current user space.
    void drawLayer(Layer& layer, const LayerState& state, const gfx::Transform3D& toUser, double opacity);

    // The sublayers of `layer`, whose space `layerToUser` maps into the current user space
    // (the identity below a flattening layer; the accumulated transform below a transform
    // layer, whose opacity is passed down to each sublayer).
    void drawSublayers(Layer& layer, const LayerState& state, const gfx::Transform3D& layerToUser,
                       double inheritedOpacity);

    // Sublayers of a transform layer share its space without being flattened, so one may lie
    // on another, as the two faces of a turning leaf do: a sublayer that the next one covers
    // (the same rectangle in the same place, to within half a device pixel, showing an opaque
    // image at full opacity and facing the viewer or double-sided) cannot show but along the
    // soft edge of the one above, and is left out.
    void dropCoveredFaces(std::vector<Child>& children, const LayerState& parentState,
                          const gfx::Transform3D& parentToUser);

    bool covers(const Child& top, const Child& under, const LayerState& parentState,
                const gfx::Transform3D& parentToDevice) const;

    void drawChildren(const std::vector<Child>& children, const LayerState& parentState,
                      const gfx::Transform3D& parentToUser);

    void drawAffine(Layer& layer, const LayerState& state, const gfx::AffineTransform& toUser,
                    double opacity);

    static int ownDrawingCount(const Layer& layer, const LayerState& state) {
        return (state.backgroundColor ? 1 : 0) + layer.ownContentDrawingCount(state);
    }

    // A flattening layer in the current user space, which is the layer's own space.
    void drawBody(Layer& layer, const LayerState& state, double opacity);

    // The background, own content and sublayers of a flattening layer, in its own space.
    void drawContent(Layer& layer, const LayerState& state, const std::vector<Child>& children);

    // The contents image stretched over the bounds (or its part of them), sampled bilinearly
    // (clamped at the edges). The pixel mapper draws it straight into an image surface
    // (copying rows where it is placed by whole pixels, separable filtering where it is only
    // scaled, the general mapping where it is turned); elsewhere Cairo draws it while it
    // stays upright, and a turned image goes through the mapper and a scratch image. An opaque
    // upright image that only shading lies over (see planarShade) is drawn with the shading in
    // one pass when nothing fades them: true when it was, and the sublayers are drawn.
    bool drawContentsImage(const Layer& layer, const LayerState& state, bool hasSublayers);

    // On screen, an image as many pixels wide and high as the device pixels its rectangle
    // touches, placed upright on whole pixels (a layer's backing store: drawn at the screen's
    // scale from its snapped origin, its last column and row holding what the bounds cover of
    // them) is copied 1:1 onto exactly those pixels, which are the ones its layer's record
    // damages (`storeFootprint`); anything else is resampled.
    gfx::AffineTransform onDevicePixels(const gfx::AffineTransform& m, const gfx::Image& image) const;

    // The pixels of a contents image that are worth drawing: all of them, or only the box
    // around those that are not transparent.
    gfx::Rect visiblePixels(const gfx::ImageRef& image) const {
        if (_resources.contents != nullptr) return _resources.contents->infoOf(image).bounds;
        return {0, 0, double(image->pixelWidth()), double(image->pixelHeight())};
    }

    // Runs `draw` with a painter over a cleared scratch image of the lease's size whose
    // user space is `toScratch` from the current one. With an `origin`, the image stands for
    // that part of the drawing surface (its first pixel at the origin) and the user space is
    // the surface's own, so that what is drawn into it comes out as it would there.
    template <class Draw>
    void drawIntoScratch(const SurfacePool::Lease& lease, const cairo_matrix_t& toScratch, Draw&& draw,
                         std::optional<gfx::Point> origin = std::nullopt) {
        cairo_surface_t* surface = lease.surface();
        if (origin) cairo_surface_set_device_offset(surface, -origin->x, -origin->y);
        cairo_t* cr = cairo_create(surface);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, origin ? origin->x : 0, origin ? origin->y : 0, lease.width(), lease.height());
        cairo_clip(cr);
        cairo_set_matrix(cr, &toScratch);
        {
            gfx::GraphicsContext context(cr);
            cairo_destroy(cr);
            Painter painter(context, _presentation, _resources);
            draw(painter);
        }
        cairo_surface_flush(surface);
        if (origin) cairo_surface_set_device_offset(surface, 0, 0);
    }

    // Draws the layer's content into a scratch image covering the visible part of its
    // extent, then paints that image faded through the current clip.
    void drawGroup(Layer& layer, const LayerState& state, const std::vector<Child>& children, double opacity);

    // The radius of the rounded corners a layer clips to, at most half its shorter side; 0
    // when it clips square or not at all.
    static double roundedClipRadius(const Layer& layer, const gfx::Rect& bounds) {
        if (!layer.masksToBounds() || !(layer.cornerRadius() > 0)) return 0;
        return std::min({layer.cornerRadius(), bounds.width() / 2, bounds.height() / 2});
    }

    // The area a flattening layer covers in its own plane: its bounds, and unless it clips,
    // what its visible sublayers cover (through their transforms, perspective included).
    gfx::Rect extentOf(const Layer& layer, const LayerState& state) const;

    // Adds what `layer` covers, mapped by `toTarget`, to `extent`; a transform layer's
    // sublayers are mapped one by one through the accumulated transforms.
    void addExtent(const Layer& layer, const LayerState& state, const gfx::Transform3D& toTarget,
                   gfx::Rect& extent) const;

    // The pixels of the layer's contents image, marked opaque when every one is.
    gfx::ConstPixelBuffer contentsPixels(const LayerState& state) const;

    // Maps the layer onto the drawing plane through a perspective transform. A layer that
    // shows only its contents image, or only its background, is mapped directly, and so is one
    // whose contents image only shading lies over (see planarShade), the shading laid over each
    // sample; any other is flattened first (drawn into an image of its plane at the device's
    // scale).
    void drawProjected(Layer& layer, const LayerState& state, const gfx::Transform3D& toUser, double opacity);

    // A layer whose contents image only shading lies over, in its own plane: one visible
    // sublayer filling its bounds untransformed with a solid colour or an axial gradient of one
    // colour, possibly held in plain layers that fill them the same way (their opacities
    // multiply). Answers that shading as an overlay in the image's pixels, or nothing.
    std::optional<gfx::ProjectionOverlay> planarShade(const Layer& layer, const LayerState& state) const;

    // An axial gradient of one colour over `size` faded by `opacity`, as an overlay in image
    // pixels of the given size in points: its alpha is affine along the axis and holds its end
    // values beyond the ends. Nothing for gradients of more than one colour or stops not at the
    // ends.
    static std::optional<gfx::ProjectionOverlay> gradientShade(const GradientLayer& gradient, gfx::Size size,
                                                               double opacity, double perPixelX,
                                                               double perPixelY);

    // Maps `source` through `toDevice` onto the drawing surface: straight into it where
    // drawPixelsDirectly can, otherwise into a scratch image covering the visible part of the
    // quad, which is then composited through the clip.
    void drawPixelsProjected(const gfx::ConstPixelBuffer& source, const gfx::Transform3D& toDevice,
                             double opacity, const Layer& layer);

    void drawPixelsProjected(const gfx::ConstPixelBuffer& source, const gfx::Rect& sourceRect,
                             const gfx::Transform3D& toDevice, double opacity, const Layer& layer,
                             const gfx::ProjectionOverlay* overlay = nullptr);

    static gfx::ProjectionOptions projectionOptions(const Layer& layer) {
        gfx::ProjectionOptions options;
        options.doubleSided = layer.isDoubleSided();
        options.edgeAntialiasing = layer.allowsEdgeAntialiasing();
        return options;
    }

    // The device box the mapper may touch: with edge antialiasing, the soft edge reaches half
    // a pixel past the quad.
    static gfx::Rect projectedExtent(const gfx::Rect& sourceRect, const gfx::Transform3D& toDevice,
                                     const Layer& layer) {
        const gfx::Rect quad = gfx::projectedBounds(sourceRect, toDevice.rows());
        return layer.allowsEdgeAntialiasing() && !quad.isNull() ? quad.insetBy(-1, -1) : quad;
    }

    // Maps `source` through `toDevice` straight into the drawing surface when that is an
    // image surface clipped to whole-pixel rectangles; false (nothing drawn) otherwise.
    bool drawPixelsDirectly(const gfx::ConstPixelBuffer& source, const gfx::Rect& sourceRect,
                            const gfx::Transform3D& toDevice, double opacity, const Layer& layer,
                            const gfx::ProjectionOverlay* overlay = nullptr);

    // Fills `rect` (user space) with an opaque colour straight into the drawing surface, as
    // Cairo would, where that writes whole pixels of one value: a large upright rectangle on
    // whole device pixels, drawn without fading into an image surface clipped to whole-pixel
    // rectangles (the background of a screen, streamed as large copies are). False (nothing
    // drawn) otherwise.
    bool fillOpaqueDirectly(const gfx::Color& colour, const gfx::Rect& rect);

    // The pixel Cairo fills an opaque colour with (its own rounding, through 16-bit channels).
    // The last one is kept: a screen's background is asked for frame after frame.
    static std::uint32_t cairoPixel(const gfx::RGBA& c);

    // Runs `draw(pixels, clip)` for each rectangle of the clip (device space) when the drawing
    // surface is an image surface clipped to whole-pixel rectangles, its pixels standing where
    // they do in the device space; false (nothing run) otherwise.
    template <class Draw> bool withDirectPixels(Draw&& draw) {
        cairo_t* cr = _ctx.cairo();
        cairo_surface_t* target = cairo_get_group_target(cr);
        if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
        cairo_save(cr);
        cairo_identity_matrix(cr); // clip queries below are in device space
        cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
        cairo_restore(cr);
        const bool direct = clips->status == CAIRO_STATUS_SUCCESS;
        if (direct) {
            // A surface standing for a part of the device space (a group's image) has its first
            // pixel at minus its device offset (whole pixels): the mapping stays the device's.
            double dx = 0, dy = 0;
            cairo_surface_get_device_offset(target, &dx, &dy);
            gfx::PixelBuffer pixels = gfx::pixelsOf(target);
            pixels.originX = static_cast<int>(std::lround(-dx));
            pixels.originY = static_cast<int>(std::lround(-dy));
            for (int i = 0; i < clips->num_rectangles; ++i) {
                const cairo_rectangle_t& r = clips->rectangles[i];
                draw(pixels, gfx::Rect{r.x, r.y, r.width, r.height});
            }
            cairo_surface_mark_dirty(target);
        }
        cairo_rectangle_list_destroy(clips);
        return direct;
    }
    gfx::GraphicsContext& _ctx;
    bool _presentation;
    PaintResources& _resources;
    CompositorStatistics& _stats;
    const Occlusion* _occlusion;
    const std::vector<gfx::Rect>* _damage;
    // Where the layer being drawn shows (see `shows`).
    std::vector<gfx::Rect> _shown;
    // The device-space box of the current clip: what lies outside it is not drawn.
    gfx::Rect _clip;
};

} // namespace ui::detail
