/*
 * Draws onto a Cairo context while keeping its own copy of the graphics state (transform, fill and
 * stroke colours, alpha and a drawable flag), saved and restored together with Cairo's. Each path
 * and drawing call checks that flag and its inputs for finiteness before touching Cairo, so a
 * singular transform or NaN geometry skips the drawing rather than putting Cairo into an error
 * state. Fills, strokes, clears, images and gradients report their user-space extents to
 * noteDrawn, which clips them, maps them to device space and merges them into a bounded list of
 * boxes that drawnPixelBoxes and drawnPixels report in whole pixels. Small axis-aligned ellipse
 * fills use a per-thread cache of coverage masks instead of filling a path.
 */
#include "platform/graphics/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

namespace gfx {
namespace {
bool finite(Float v) {
    return std::isfinite(v);
}
bool finite(Point p) {
    return finite(p.x) && finite(p.y);
}
// A rectangle Cairo can be handed: not null and with every component finite; a negative size still
// passes and is standardised by the callers that need it.
bool drawableRect(const Rect& r) {
    return !r.isNull() && finite(r.origin) && finite(r.size.width) && finite(r.size.height);
}
bool finite(const AffineTransform& t) {
    return finite(t.a) && finite(t.b) && finite(t.c) && finite(t.d) && finite(t.tx) && finite(t.ty);
}
// A zero or non-finite determinant means the transform collapses the plane, which Cairo does not
// accept as a matrix.
bool invertible(const AffineTransform& t) {
    const Float det = t.a * t.d - t.b * t.c;
    return finite(det) && det != 0;
}
// The field order matches cairo_matrix_t's xx, yx, xy, yy, x0, y0, so a goes to xx, b to yx and c
// to xy.
cairo_matrix_t toCairo(const AffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Small filled ellipses (day-cell shapes, event dots) are drawn very often, and scan
// converting a curved outline costs far more than compositing its coverage. Their coverage
// masks are therefore rendered once per device size and quarter-pixel offset and reused.
class EllipseMasks {
public:
    // Ellipses larger than this on either side are not cached; fillSmallEllipse then answers false
    // and the ellipse is filled as a path.
    static constexpr double kMaxSide = 160; // device pixels

    ~EllipseMasks() { clear(); }

    // The mask of an ellipse of `w4` x `h4` quarter pixels whose box starts `x4`, `y4`
    // quarter pixels into the mask's first pixel.
    cairo_surface_t* get(int w4, int h4, int x4, int y4) {
        // Width and height in quarter pixels take the high bits, the sub-pixel offsets (0 to 3
        // each) the low bytes: w4 = 40, h4 = 24, x4 = 1, y4 = 2 gives (40 << 32) | (24 << 16) | (1
        // << 8) | 2.
        const std::uint64_t key = (std::uint64_t(w4) << 32) | (std::uint64_t(h4) << 16) | (x4 << 8) | y4;
        if (const auto it = _masks.find(key); it != _masks.end()) return it->second;
        // At 512 masks the whole cache is emptied rather than one entry evicted, which bounds the
        // memory each thread holds.
        if (_masks.size() >= 512) clear();
        // The mask covers the offset plus the ellipse, rounded up to whole pixels: x4 = 3, w4 = 10
        // gives ceil(13 / 4) = 4 pixels.
        const int w = static_cast<int>(std::ceil((x4 + w4) / 4.0));
        const int h = static_cast<int>(std::ceil((y4 + h4) / 4.0));
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(w, 1), std::max(h, 1));
        cairo_t* cr = cairo_create(mask);
        // Centre of the ellipse in pixels; the scale by w4 / 8 makes the unit circle's radius half
        // the width, since w4 / 4 is the full width in pixels.
        cairo_translate(cr, (x4 + w4 / 2.0) / 4, (y4 + h4 / 2.0) / 4);
        cairo_scale(cr, w4 / 8.0, h4 / 8.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_destroy(cr);
        _masks.emplace(key, mask);
        return mask;
    }

private:
    void clear() {
        for (auto& [key, mask] : _masks)
            cairo_surface_destroy(mask);
        _masks.clear();
    }
    std::unordered_map<std::uint64_t, cairo_surface_t*> _masks;
};

EllipseMasks& ellipseMasks() {
    // Each thread keeps its own cache, so get() needs no lock, and a thread's masks are destroyed
    // when it ends.
    thread_local EllipseMasks masks;
    return masks;
}
} // namespace

// Takes its own reference on the context and seeds the mirrored CTM from Cairo's matrix; a context
// already in error, or with a singular matrix, starts out undrawable.
GraphicsContext::GraphicsContext(cairo_t* cr) : _cr(cairo_reference(cr)) {
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    _state.ctm = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    _state.drawable = cairo_status(_cr) == CAIRO_STATUS_SUCCESS && invertible(_state.ctm);
}

GraphicsContext::~GraphicsContext() {
    // Leave the Cairo context as it was handed over.
    while (!_saved.empty())
        restoreGState();
    // Balances the reference taken by the constructor.
    cairo_destroy(_cr);
}

void GraphicsContext::saveGState() {
    // Cairo's state and the mirrored state are pushed together so that restoreGState pops both.
    cairo_save(_cr);
    _saved.push_back(_state);
}

void GraphicsContext::restoreGState() {
    // An unmatched restore is ignored, so Cairo's save stack is never popped below what this
    // object pushed.
    if (_saved.empty()) return;
    cairo_restore(_cr);
    _state = _saved.back();
    _saved.pop_back();
}

void GraphicsContext::applyTransform(const AffineTransform& t) {
    // Once undrawable, further transforms are dropped; the mirrored CTM keeps the value that broke
    // it until a restore.
    if (!_state.drawable) return;
    // The new transform is applied before the current one, so later coordinates are translated or
    // scaled first, as the toolkit does.
    const AffineTransform next = t.concat(_state.ctm);
    _state.ctm = next;
    // A singular or non-finite CTM would put Cairo into a permanent error state: mirror it
    // here and stop drawing until the state is restored instead.
    if (!finite(next) || !invertible(next)) {
        _state.drawable = false;
        return;
    }
    const cairo_matrix_t m = toCairo(next);
    cairo_set_matrix(_cr, &m);
}

void GraphicsContext::translateCTM(Float tx, Float ty) {
    applyTransform(AffineTransform::makeTranslation(tx, ty));
}
void GraphicsContext::scaleCTM(Float sx, Float sy) {
    applyTransform(AffineTransform::makeScale(sx, sy));
}
void GraphicsContext::rotateCTM(Float angle) {
    applyTransform(AffineTransform::makeRotation(angle));
}
void GraphicsContext::concatCTM(const AffineTransform& t) {
    applyTransform(t);
}

// --- What has been drawn.

cairo_t* GraphicsContext::cairoDrawingIn(const Rect& area) {
    // The area counts as drawn only when it is finite and not null; the raw context is returned
    // either way for the caller to draw with.
    if (drawableRect(area)) {
        const Rect r = area.standardized();
        noteDrawn(r.minX(), r.minY(), r.maxX(), r.maxY());
    }
    return _cr;
}

// The device box of a user-space box (null when not finite).
static Rect deviceBox(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // Mapping all four corners copes with rotations and flips: the device box is the bounding box
    // of the mapped corners.
    double dx0 = INFINITY, dy0 = INFINITY, dx1 = -INFINITY, dy1 = -INFINITY;
    for (const Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
        double x = corner.x, y = corner.y;
        cairo_user_to_device(cr, &x, &y);
        dx0 = std::min(dx0, x), dy0 = std::min(dy0, y);
        dx1 = std::max(dx1, x), dy1 = std::max(dy1, y);
    }
    if (!finite(dx0) || !finite(dy0) || !finite(dx1) || !finite(dy1)) return Rect::null();
    return {dx0, dy0, dx1 - dx0, dy1 - dy0};
}

void GraphicsContext::noteDrawn(double x0, double y0, double x1, double y1) {
    // Once the whole clip counts as drawn, more boxes add nothing; an undrawable state draws
    // nothing to note.
    if (_drawnEverywhere || !_state.drawable) return;
    double cx0, cy0, cx1, cy1;
    // The box is cut to the clip in user space first, so a shape that lies entirely outside the
    // clip notes nothing.
    cairo_clip_extents(_cr, &cx0, &cy0, &cx1, &cy1);
    x0 = std::max(x0, cx0), y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1), y1 = std::min(y1, cy1);
    if (!(x1 > x0 && y1 > y0)) return;
    const Rect device = deviceBox(_cr, x0, y0, x1, y1);
    // Device coordinates that overflow cannot be kept as a box, so the whole clip is counted as
    // drawn instead.
    if (device.isNull()) {
        _drawnEverywhere = true;
        return;
    }
    // Antialiasing reaches into the pixels around the shape.
    addDrawnBox(_drawn, device.insetBy(-1, -1), maxDrawnBoxes);
}

void GraphicsContext::noteDrawnPath(double reach) {
    double x0, y0, x1, y1;
    cairo_path_extents(_cr, &x0, &y0, &x1, &y1);
    // With no padding a zero-area path is skipped; with padding even a straight horizontal line
    // gains area.
    if (reach <= 0 && !(x1 > x0 && y1 > y0)) return;
    noteDrawn(x0 - reach, y0 - reach, x1 + reach, y1 + reach);
}

void GraphicsContext::noteStroke() {
    // Joins and square caps reach beyond half the line width: a miter up to the miter limit.
    const double join = cairo_get_line_join(_cr) == CAIRO_LINE_JOIN_MITER ? cairo_get_miter_limit(_cr) : 1;
    // Half the line width times the larger of the miter limit and √2, which covers a square cap's
    // diagonal: width 2 with round joins gives 1 × √2 ≈ 1.41, a miter join with limit 10 gives 10.
    const double reach = cairo_get_line_width(_cr) / 2 * std::max(join, std::numbers::sqrt2);
    // A zero line width strokes nothing, so nothing is noted.
    if (reach > 0) noteDrawnPath(reach);
}

// Keeps at most maxBoxes boxes (0 is taken as 1), merging any that touch, edges included, so the
// list never holds two boxes that meet.
void addDrawnBox(std::vector<Rect>& boxes, Rect box, std::size_t maxBoxes) {
    if (box.isNull() || box.isEmpty()) return;
    const auto area = [](const Rect& r) { return r.size.width * r.size.height; };
    const auto meet = [](const Rect& a, const Rect& b) {
        return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
    };
    // Boxes that meet the growing box join it, until none does (a merge may reach others).
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!meet(boxes[i], box)) continue;
            box = box.unionWith(boxes[i]);
            boxes[i] = boxes.back();
            boxes.pop_back();
            merged = true;
            break;
        }
    }
    // With room left the merged box is appended as it is.
    if (boxes.size() < std::max<std::size_t>(maxBoxes, 1)) {
        boxes.push_back(box);
        return;
    }
    // The list is full: the box joins the existing box whose area grows least by the union.
    std::size_t best = 0;
    double growth = INFINITY;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Rect u = boxes[i].unionWith(box);
        const double g = area(u) - area(boxes[i]);
        if (g < growth) growth = g, best = i;
    }
    box = box.unionWith(boxes[best]);
    boxes[best] = boxes.back();
    boxes.pop_back();
    // The joined box may now meet others; each call starts with one box fewer in the list, so the
    // recursion ends.
    addDrawnBox(boxes, box, maxBoxes);
}

std::vector<Rect> GraphicsContext::drawnPixelBoxes() const {
    std::vector<Rect> drawn = _drawn;
    // When a box overflowed, the clip's device box padded by one pixel stands for everything, or
    // nothing if the clip itself overflows.
    if (_drawnEverywhere) {
        double x0, y0, x1, y1;
        cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
        const Rect clip = deviceBox(_cr, x0, y0, x1, y1);
        drawn.clear();
        if (!clip.isNull()) drawn.push_back(clip.insetBy(-1, -1));
    }
    // Out to whole pixels; boxes that then meet merge again.
    std::vector<Rect> pixels;
    for (const Rect& r : drawn) {
        // Edges round outward: a box from 2.3 to 5.1 becomes 2 to 6, width 4.
        const double bx0 = std::floor(r.minX()), by0 = std::floor(r.minY());
        addDrawnBox(pixels, {bx0, by0, std::ceil(r.maxX()) - bx0, std::ceil(r.maxY()) - by0}, maxDrawnBoxes);
    }
    return pixels;
}

// The union of the pixel boxes; null when nothing was drawn.
Rect GraphicsContext::drawnPixels() const {
    Rect drawn = Rect::null();
    for (const Rect& r : drawnPixelBoxes())
        drawn = drawn.isNull() ? r : drawn.unionWith(r);
    return drawn;
}

// In user space, unlike drawnPixelBoxes, which answers device pixels.
Rect GraphicsContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void GraphicsContext::setAlpha(Float alpha) {
    // Kept in the mirrored state and multiplied into every source colour by setSource and into
    // gradient stops; non-finite values are ignored.
    if (finite(alpha)) _state.alpha = clamp01(alpha);
}

void GraphicsContext::setLineWidth(Float width) {
    // Negative or non-finite widths are ignored and the previous width stays.
    if (finite(width) && width >= 0) cairo_set_line_width(_cr, width);
}

Float GraphicsContext::lineWidth() const {
    return cairo_get_line_width(_cr);
}

// Our cap and join values are Cairo's.
static_assert(CAIRO_LINE_CAP_BUTT == 0 && CAIRO_LINE_CAP_ROUND == 1 && CAIRO_LINE_CAP_SQUARE == 2);
static_assert(CAIRO_LINE_JOIN_MITER == 0 && CAIRO_LINE_JOIN_ROUND == 1 && CAIRO_LINE_JOIN_BEVEL == 2);

void GraphicsContext::setLineCap(LineCap cap) {
    const auto v = static_cast<int>(cap);
    // Values outside the enum's range fall back to butt caps.
    cairo_set_line_cap(_cr, v >= 0 && v <= 2 ? static_cast<cairo_line_cap_t>(v) : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    const auto v = static_cast<int>(join);
    // Values outside the enum's range fall back to miter joins.
    cairo_set_line_join(_cr, v >= 0 && v <= 2 ? static_cast<cairo_line_join_t>(v) : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setBlendMode(BlendMode mode) {
    // Every mode but copy composites over what is already there.
    cairo_set_operator(_cr, mode == BlendMode::copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
}

void GraphicsContext::setShouldAntialias(bool antialias) {
    cairo_set_antialias(_cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsContext::setSource(const Color& color) {
    // A dynamic colour resolves against the appearance current at this call; changing the
    // appearance later does not alter a source already set.
    const RGBA c = color.resolved();
    cairo_set_source_rgba(_cr, clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a) * _state.alpha);
}

void GraphicsContext::fillRect(const Rect& rect) {
    // Any path being built is discarded first.
    beginPath();
    addRect(rect);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

void GraphicsContext::clearRect(const Rect& rect) {
    if (!_state.drawable || !drawableRect(rect)) return;
    // The save confines the CLEAR operator and the rectangle path to this call.
    cairo_save(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(_cr);
    cairo_rectangle(_cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // Cleared pixels count as drawn: an opaque store starts black, not clear.
    noteDrawnPath(0);
    cairo_fill(_cr);
    cairo_restore(_cr);
}

bool GraphicsContext::fillSmallEllipse(const Rect& rect) {
    const AffineTransform& m = _state.ctm;
    // Only scale-and-translate transforms, default antialiasing and the over operator are served
    // from a mask; otherwise false sends the caller to the path fill.
    if (m.b != 0 || m.c != 0 || cairo_get_antialias(_cr) != CAIRO_ANTIALIAS_DEFAULT ||
        cairo_get_operator(_cr) != CAIRO_OPERATOR_OVER)
        return false;
    const Rect r = rect.standardized();
    // The rectangle maps to device space with scale and translation alone; a negative scale (a
    // flip) is handled by the min and abs below.
    const Float xa = m.a * r.minX() + m.tx, xb = m.a * r.maxX() + m.tx;
    const Float ya = m.d * r.minY() + m.ty, yb = m.d * r.maxY() + m.ty;
    const Float x0 = std::min(xa, xb), y0 = std::min(ya, yb);
    const Float w = std::abs(xb - xa), h = std::abs(yb - ya);
    // Besides the size limit, the 1e6 bound keeps lround and the int offsets in range.
    if (!(w > 0 && h > 0 && w <= EllipseMasks::kMaxSide && h <= EllipseMasks::kMaxSide) || !finite(x0) ||
        !finite(y0) || std::abs(x0) > 1e6 || std::abs(y0) > 1e6)
        return false;
    // Positions and sizes snap to quarter pixels.
    const long X4 = std::lround(x0 * 4), Y4 = std::lround(y0 * 4);
    // ix and iy are floor(X4 / 4), negatives included: X4 = -5 gives -((5 + 3) / 4) = -2 and an
    // offset of -5 + 8 = 3 quarter pixels; X4 = 10 gives 2 and an offset of 2.
    const long ix = X4 >= 0 ? X4 / 4 : -((-X4 + 3) / 4), iy = Y4 >= 0 ? Y4 / 4 : -((-Y4 + 3) / 4);
    // At least one quarter pixel, so a tiny ellipse still gets a mask.
    const int w4 = static_cast<int>(std::max(1L, std::lround(w * 4)));
    const int h4 = static_cast<int>(std::max(1L, std::lround(h * 4)));
    cairo_surface_t* mask =
        ellipseMasks().get(w4, h4, static_cast<int>(X4 - 4 * ix), static_cast<int>(Y4 - 4 * iy));
    // Noted in user space, like every other drawing, while the CTM is still in place.
    noteDrawn(r.minX(), r.minY(), r.maxX(), r.maxY());
    cairo_save(_cr);
    // With the identity matrix the mask lands exactly on device pixel (ix, iy).
    cairo_identity_matrix(_cr);
    // Set inside the save, so the restore brings back the previous source.
    setSource(_state.fill);
    cairo_mask_surface(_cr, mask, static_cast<double>(ix), static_cast<double>(iy));
    cairo_restore(_cr);
    return true;
}

void GraphicsContext::fillEllipseInRect(const Rect& rect) {
    if (_state.drawable && drawableRect(rect) && fillSmallEllipse(rect)) {
        // The mask path builds no path, but any pending path is discarded so both routes leave the
        // same state.
        cairo_new_path(_cr);
        return;
    }
    beginPath();
    addEllipseInRect(rect);
    fillPath();
}

void GraphicsContext::strokeEllipseInRect(const Rect& rect) {
    beginPath();
    addEllipseInRect(rect);
    strokePath();
}

void GraphicsContext::beginPath() {
    cairo_new_path(_cr);
}

void GraphicsContext::moveToPoint(Point p) {
    // Non-finite points and an undrawable state drop the segment silently.
    if (_state.drawable && finite(p)) cairo_move_to(_cr, p.x, p.y);
}

void GraphicsContext::addLineToPoint(Point p) {
    if (_state.drawable && finite(p)) cairo_line_to(_cr, p.x, p.y);
}

void GraphicsContext::addCurveToPoint(Point c1, Point c2, Point end) {
    if (_state.drawable && finite(c1) && finite(c2) && finite(end))
        cairo_curve_to(_cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void GraphicsContext::addQuadCurveToPoint(Point control, Point end) {
    if (!_state.drawable || !finite(control) || !finite(end)) return;
    // Without a current point the curve starts at its control point, moved to first.
    Point start = control;
    if (cairo_has_current_point(_cr))
        cairo_get_current_point(_cr, &start.x, &start.y);
    else
        cairo_move_to(_cr, control.x, control.y);
    // The cubic with the same curve: control points two thirds of the way to the quad's.
    const Point c1{start.x + 2.0 / 3.0 * (control.x - start.x), start.y + 2.0 / 3.0 * (control.y - start.y)};
    const Point c2{end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)};
    cairo_curve_to(_cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void GraphicsContext::addArc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise) {
    // A negative or non-finite radius or angle adds nothing.
    if (!_state.drawable || !finite(center) || !finite(radius) || radius < 0 || !finite(startAngle) ||
        !finite(endAngle))
        return;
    // With y down, increasing angles run clockwise on screen.
    if (clockwise)
        cairo_arc(_cr, center.x, center.y, radius, startAngle, endAngle);
    else
        cairo_arc_negative(_cr, center.x, center.y, radius, startAngle, endAngle);
}

void GraphicsContext::addRect(const Rect& rect) {
    if (_state.drawable && drawableRect(rect))
        cairo_rectangle(_cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void GraphicsContext::addRoundedRect(const Rect& rect, Float cornerRadius) {
    if (!_state.drawable || !drawableRect(rect)) return;
    const Rect r = rect.standardized();
    // The radius is capped at half the shorter side: a 20 x 10 rectangle with radius 8 gets 5, so
    // its short sides become full semicircles; a non-finite radius gives a plain rectangle.
    const Float radius = finite(cornerRadius) ? std::min({cornerRadius, r.width() / 2, r.height() / 2}) : 0;
    if (radius <= 0) {
        addRect(r);
        return;
    }
    constexpr Float pi = std::numbers::pi;
    // A new sub-path stops the first arc from joining a line from the previous current point.
    cairo_new_sub_path(_cr);
    // Corners run clockwise on screen from the top right: each arc covers a quarter turn around an
    // inset centre.
    cairo_arc(_cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(_cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(_cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(_cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(_cr);
}

void GraphicsContext::addEllipseInRect(const Rect& rect) {
    if (!_state.drawable || !drawableRect(rect)) return;
    const Rect r = rect.standardized();
    // Scaling by a zero side would make the matrix singular, so degenerate rectangles add nothing.
    if (r.width() == 0 || r.height() == 0) return;
    // A unit circle scaled into the rectangle; the path keeps its shape after the matrix
    // is restored because Cairo stores paths in device space.
    cairo_matrix_t saved;
    cairo_get_matrix(_cr, &saved);
    cairo_new_sub_path(_cr);
    cairo_translate(_cr, r.midX(), r.midY());
    cairo_scale(_cr, r.width() / 2, r.height() / 2);
    cairo_arc(_cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(_cr);
    cairo_set_matrix(_cr, &saved);
}

void GraphicsContext::closePath() {
    if (_state.drawable && cairo_has_current_point(_cr)) cairo_close_path(_cr);
}

bool GraphicsContext::isPathEmpty() const {
    double x0, y0, x1, y1;
    cairo_path_extents(_cr, &x0, &y0, &x1, &y1);
    // Empty only when there is no current point and the extents have collapsed to a point.
    return !cairo_has_current_point(_cr) && x0 == x1 && y0 == y1;
}

void GraphicsContext::fillWith(bool evenOdd) {
    // The path is discarded even when nothing is drawn, so it does not leak into the next
    // operation.
    if (!_state.drawable) {
        cairo_new_path(_cr);
        return;
    }
    cairo_set_fill_rule(_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(_state.fill);
    // Noted before the fill, since cairo_fill consumes the path whose extents are needed.
    noteDrawnPath(0);
    cairo_fill(_cr);
}

void GraphicsContext::fillPath() {
    fillWith(false);
}
void GraphicsContext::eoFillPath() {
    fillWith(true);
}

void GraphicsContext::strokePath() {
    if (!_state.drawable) {
        cairo_new_path(_cr);
        return;
    }
    setSource(_state.stroke);
    noteStroke();
    cairo_stroke(_cr);
}

void GraphicsContext::fillAndStrokePath() {
    if (!_state.drawable) {
        cairo_new_path(_cr);
        return;
    }
    // Always the winding rule; fill_preserve keeps the path for the stroke that follows.
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    setSource(_state.fill);
    noteDrawnPath(0);
    cairo_fill_preserve(_cr);
    setSource(_state.stroke);
    noteStroke();
    cairo_stroke(_cr);
}

void GraphicsContext::clipToRect(const Rect& rect) {
    // An undrawable state leaves the clip as it is.
    if (!_state.drawable) return;
    cairo_new_path(_cr);
    if (drawableRect(rect))
        cairo_rectangle(_cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // A null or non-finite rectangle clips everything away.
    cairo_clip(_cr);
}

void GraphicsContext::clip() {
    if (!_state.drawable) return;
    // Resets the fill rule, which an earlier eoFillPath may have left even-odd in Cairo.
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(_cr);
}

void GraphicsContext::drawImage(const ImageRef& image, const Rect& rect) {
    // The path is discarded before any early return, so drawing an image never leaves a path
    // behind.
    cairo_new_path(_cr);
    if (!_state.drawable || !image || !drawableRect(rect)) return;
    const Rect r = rect.standardized();
    if (r.width() == 0 || r.height() == 0) return;
    cairo_save(_cr);
    cairo_translate(_cr, r.minX(), r.minY());
    // Maps the image's pixel grid onto the rectangle: a 32-pixel-wide image in a 16-point
    // rectangle is scaled by 0.5.
    cairo_scale(_cr, r.width() / image->pixelWidth(), r.height() / image->pixelHeight());
    cairo_set_source_surface(_cr, image->surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(_cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Stretching samples past the edge: repeat the edge pixels rather than fade to clear.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(_cr, 0, 0, image->pixelWidth(), image->pixelHeight());
    noteDrawnPath(0);
    // Fully opaque images are filled; otherwise the image rectangle becomes the clip and is
    // painted with the alpha.
    if (_state.alpha >= 1) {
        cairo_fill(_cr);
    } else {
        cairo_clip(_cr);
        cairo_paint_with_alpha(_cr, _state.alpha);
    }
    cairo_restore(_cr);
}

void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors,
                                         const std::vector<Float>& locations, Point start, Point end,
                                         GradientDrawingOptions options) {
    // No colours, or start and end at the same point, draw nothing.
    if (!_state.drawable || colors.empty() || !finite(start) || !finite(end)) return;
    const Point d{end.x - start.x, end.y - start.y};
    const Float len2 = d.x * d.x + d.y * d.y;
    if (!(len2 > 0) || !finite(len2)) return;

    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    // Locations are used only when there is exactly one per colour; otherwise stops are spaced
    // evenly, three colours at 0, 0.5 and 1, and a non-finite location falls back to that spacing.
    const bool paired = locations.size() == colors.size();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        Float at = colors.size() == 1 ? 0 : static_cast<Float>(i) / static_cast<Float>(colors.size() - 1);
        if (paired && finite(locations[i])) at = clamp01(locations[i]);
        const RGBA c = colors[i].resolved();
        cairo_pattern_add_color_stop_rgba(pattern, at, clamp01(c.r), clamp01(c.g), clamp01(c.b),
                                          clamp01(c.a) * _state.alpha);
    }
    // Padding continues the end colours beyond the axis, which the extended band below shows.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);

    // Paint the band of the clip between the locations the options allow: a quadrilateral
    // along the gradient axis, wide enough to cover the whole clip.
    double x0, y0, x1, y1;
    cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
    Float reach = 0;
    for (const Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}})
        reach = std::max(reach, std::hypot(corner.x - start.x, corner.y - start.y));
    // Far enough from the start to reach every clip corner, plus one: an axis 100 long with its
    // farthest corner 250 away gives 3.5.
    const Float span = reach / std::sqrt(len2) + 1; // in units of the axis length
    // Without the options the band stops exactly at the start and end of the axis.
    const Float t0 = (options & GradientDrawsBeforeStartLocation) ? -span : 0;
    const Float t1 = (options & GradientDrawsAfterEndLocation) ? 1 + span : 1;
    // The axis turned a quarter turn, of the same length, so s also counts in axis lengths.
    const Point n{-d.y, d.x};
    auto at = [&](Float t, Float s) {
        return Point{start.x + d.x * t + n.x * s, start.y + d.y * t + n.y * s};
    };

    cairo_save(_cr);
    cairo_new_path(_cr);
    const Point band[4] = {at(t0, -span), at(t1, -span), at(t1, span), at(t0, span)};
    cairo_move_to(_cr, band[0].x, band[0].y);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(_cr, band[i].x, band[i].y);
    cairo_close_path(_cr);
    cairo_set_source(_cr, pattern);
    noteDrawnPath(0);
    cairo_fill(_cr);
    cairo_restore(_cr);
    // Destroyed only after the restore, since the context held the pattern as its source until
    // then.
    cairo_pattern_destroy(pattern);
}

} // namespace gfx
