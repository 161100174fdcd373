// XQCalendarDayCell: drawing the shape behind the day number, the band of a selected range
// and the day's events, as shapes or as lines of text.

#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"

#include "OLMCalendar/XQCalendar.h"
#include "platform/foundation/Strings.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/SystemColors.h"

#include <algorithm>

namespace {

// The fill of an event's shape or bar: its colour; none without one (the event keeps its
// place and its text).
std::shared_ptr<XQSolidFill> eventFill(const XQCalendarEventRef& event) {
    const auto color = event->eventColor();
    return color ? XQSolidFill::solidFillWithColor(*color) : nullptr;
}

// Returns an empty list for a null fill, so the shape is drawn without a fill rather than with a
// null entry.
XQShape::Drawings drawingsOf(const std::shared_ptr<XQSolidFill>& fill) {
    if (!fill) return {};
    return {fill};
}

} // namespace

// Ignores the dirty rect: it always redraws the whole bounds, first the shape and range band, then
// the events.
void XQCalendarDayCell::drawRect(const gfx::Rect&) {
    gfx::GraphicsContext* context = gfx::currentContext();
    if (context == nullptr) return;
    const gfx::Rect rect = bounds();
    const gfx::Float W = rect.size.width;
    const gfx::Float H = rect.size.height;
    if (const auto shape = style().shape()) {
        gfx::Size size = shape->size();
        // A zero-size shape takes the cell's local size. That size is worked out once, on the
        // first draw, and kept until setLocalShapeSize changes it.
        if (isZeroSize(size)) {
            // One size for every day number, whatever its digits.
            if (isZeroSize(_localShapeSize))
                _localShapeSize = squareShapeSize(gfx::sizeWithAttributes("00", fontAttributes(label()->font())), 4);
            size = _localShapeSize;
        }
        // Centres the shape in the cell. For example, W 40, H 30 and a 24 x 24 shape give the
        // origin (8, 3).
        const gfx::Rect shapeRect{(W - size.width) / 2, (H - size.height) / 2, size.width, size.height};
        // The band is filled before the shape so that the shape and its day number lie on top of
        // it.
        drawRangeBand(*context, shapeRect, W);
        // Drawn at the cell's size, then given its own size back: the theme shares one shape
        // between many cells.
        drawStyleShape(*shape, size, rect);
    }
    drawEvents(*context, rect);
}

void XQCalendarDayCell::drawRangeBand(gfx::GraphicsContext& context, const gfx::Rect& r, gfx::Float W) {
    const XQCalendarDayCellStyle& s = style();
    const auto owner = this->owner();
    if (!s.useDefaultSelectionStyle() || !s.defaultSelectionColor() || !owner ||
        owner->selectionMode() != XQCalendarSelectionModeRange)
        return;
    context.setFillColor(*s.defaultSelectionColor());
    const gfx::Float x = r.origin.x, y = r.origin.y, h = r.size.height;
    // FirstInRange is tested before LastInRange, so a state carrying both flags draws as a first
    // day. A single selected day carries neither, so it gets no band.
    if (_state & XQCalendarDayCellStateFirstInRange) {
        // From the circle's centre on; the rectangle runs past the right edge, which clips it.
        context.fillRect({x + r.size.width / 2, y, W - x, h});
        context.fillEllipseInRect(r);
    } else if (_state & XQCalendarDayCellStateLastInRange) {
        // The band runs from the left edge to the cell's middle, joining the previous day's band,
        // and the circle caps it.
        context.fillRect({0, y, W / 2, h});
        context.fillEllipseInRect(r);
    } else if (_state & XQCalendarDayCellStateMidInRange) {
        // A day inside the range gets a full-width band with no circle.
        context.fillRect({0, y, W, h});
    }
}

void XQCalendarDayCell::drawEvents(gfx::GraphicsContext& context, const gfx::Rect& rect) {
    // Returns before any style is held, so a day without events draws nothing here.
    if (_events.empty()) return;
    // The events and the style are held for the whole drawing: the delegate, asked for each
    // event's shape or text, may attach the cell to another day or give it another style.
    // Drawing then stops; the new attach has asked for a drawing of its own.
    const XQCalendarEvents events = _events;
    const auto heldStyle = cellStyle();
    const auto& s = static_cast<const XQCalendarDayCellStyle&>(*heldStyle);
    if (s.displayEventsAsText()) {
        drawEventsAsText(context, rect, events, s);
        return;
    }
    const gfx::Float W = rect.size.width;
    const gfx::Float H = rect.size.height;
    const bool vertical = s.eventOrientation() == XQCalendarEventOrientationVertical;
    std::size_t n = events.size();
    // A maxEventsCount of 0 or below means no cut. `n` is at least 1 here because `_events` is not
    // empty.
    if (s.maxEventsCount() > 0) n = std::min(n, static_cast<std::size_t>(s.maxEventsCount()));

    const std::shared_ptr<XQShape> eventShape = s.eventShape();
    const gfx::Size own = eventShape ? eventShape->size() : gfx::Size{};
    gfx::Size size = own;
    // Stretching splits the cell evenly among the shown events; for example, H 30 with 3 vertical
    // events makes each one 10 high. The shared shape is resized here and given its own size back
    // after the loop.
    if (s.stretchEvents()) {
        if (vertical)
            size.height = H / static_cast<gfx::Float>(n);
        else
            size.width = W / static_cast<gfx::Float>(n);
        if (eventShape) eventShape->setSize(size);
    }

    const gfx::Float spacing = s.eventSpacing();
    const auto count = static_cast<gfx::Float>(n);
    // Sets the block's extent. For example, 3 horizontal shapes 10 wide with spacing 2 span 3 * 10
    // + 2 * 2 = 34.
    const gfx::Size extent = vertical ? gfx::Size{size.width, count * size.height + (count - 1) * spacing}
                                      : gfx::Size{count * size.width + (count - 1) * spacing, size.height};
    const gfx::EdgeInsets& insets = s.eventInsets();
    const XQCalendarCellAlignment alignment = s.eventAlignment();
    // Right and bottom win over centre, and left and top are the fallback. The insets apply to the
    // edges, not to centring: W 40 with extent 34 centred gives x = 3.
    gfx::Float x = insets.left;
    if (alignment & XQCalendarCellAlignmentRight)
        x = W - extent.width - insets.right;
    else if (alignment & XQCalendarCellAlignmentHorizontalCenter)
        x = (W - extent.width) / 2;
    gfx::Float y = insets.top;
    if (alignment & XQCalendarCellAlignmentBottom)
        y = H - extent.height - insets.bottom;
    else if (alignment & XQCalendarCellAlignmentVerticalCenter)
        y = (H - extent.height) / 2;

    const auto owner = this->owner();
    const auto delegate = owner ? owner->delegate() : nullptr;
    // Takes a snapshot of the attach count. If the delegate attaches the cell elsewhere while
    // answering, the loop stops at the check below.
    const std::uint64_t attach = _attachCount;
    for (std::size_t i = 0; i < n; ++i) {
        const XQCalendarEventRef& event = events[i];
        if (event) {
            std::shared_ptr<XQShape> shape = eventShape;
            if (delegate)
                if (auto custom = delegate->calendarShapeForEvent(*owner, event)) shape = std::move(*custom);
            if (_attachCount != attach) break;
            if (shape) shape->drawInContext(&context, {x + size.width / 2, y + size.height / 2},
                                           drawingsOf(eventFill(event)));
        }
        // Null events still take their slot, so the events after them keep their positions.
        if (vertical)
            y += size.height + spacing;
        else
            x += size.width + spacing;
    }
    // Reached after a break as well, so the theme's shared shape never keeps a stretched size.
    if (eventShape) eventShape->setSize(own);
}

void XQCalendarDayCell::drawMoreLine(long count, gfx::Point at) const {
    // Uses the event font in gray, whatever the event colours.
    const std::string text = fnd::stringWithFormat(fnd::localizedString("%d more..."), count);
    gfx::drawAtPoint(text, at, fontAttributes(style().eventFont(), gfx::colors::gray()));
}

void XQCalendarDayCell::drawEventsAsText(gfx::GraphicsContext& context, const gfx::Rect& rect,
                                         const XQCalendarEvents& events, const XQCalendarDayCellStyle& s) {
    const gfx::Float W = rect.size.width;
    const gfx::Float H = rect.size.height;
    const gfx::EdgeInsets& insets = s.eventInsets();
    const gfx::Float left = insets.left;
    const gfx::Float limit = H - insets.bottom;
    const std::shared_ptr<XQShape>& bullet = s.eventShape();
    const gfx::Float ws = bullet ? bullet->size().width : 0;
    // The text width is the cell width less both side insets and the bullet's width.
    const gfx::Float tw = W - (left + insets.right + ws);
    // One line's height in the event font. It is reserved below each event so that the "more" line
    // always fits.
    const gfx::Float lh = gfx::sizeWithAttributes("ABC", fontAttributes(s.eventFont())).height;
    const gfx::Float spacing = s.eventSpacing();
    const auto owner = this->owner();
    const long held = static_cast<long>(events.size());
    const long original = _originalEventsCount;
    const std::uint64_t attach = _attachCount;

    gfx::Float y = insets.top;
    gfx::Float h = lh;
    long drawn = 0;
    for (const XQCalendarEventRef& event : events) {
        const std::string text = textForEvent(event);
        // textForEvent asks the delegate, which may reattach the cell; drawing for the old day
        // stops here.
        if (_attachCount != attach) return;
        const gfx::TextAttributes attributes = textAttributesForEvent(event, s);
        // With wrapping, the height is that of the text wrapped to the width `tw` and bounded by
        // the height left. Without it, the height is one line in this event's own font.
        h = s.wrapEventText() ? gfx::boundingRectWithSize(text, {tw, H - y},
                                                          gfx::StringDrawingUsesLineFragmentOrigin |
                                                              gfx::StringDrawingUsesFontLeading,
                                                          attributes)
                                    .size.height
                              : gfx::sizeWithAttributes("ABC", attributes).height;
        // For example, with limit 80, y 50, h 14, lh 14 and spacing 2, the sum is exactly 80, so
        // the event is still drawn. Had 7 events been given and 3 drawn, the line would read "4
        // more...".
        if (y + h + lh + spacing > limit) {
            // Counted from every event the data source gave, also those cut by maxEventsCount.
            drawMoreLine(std::max(original, held) - drawn, {left, y});
            return;
        }
        if (event) {
            const auto fill = eventFill(event);
            // Timed events get the bullet at the left, filled in their colour, with the text after
            // it.
            if (!event->isAllDay()) {
                if (bullet) bullet->drawInContext(&context, {left + ws / 2, y + h / 2}, drawingsOf(fill));
                gfx::drawInRect(text, {left + left + ws, y, tw, h}, attributes);
            } else {
                // Each all-day event is drawn as a bar. The bar reaches the left edge when the
                // event began on an earlier day and the right edge when it ends on a later one, so
                // bars join across cells. Text is drawn only on the start day.
                const bool startsToday = owner && owner->isDate(event->startDate(), _date, XQCalendar::dayUnits);
                const bool endsToday = owner && owner->isDate(event->endDate(), _date, XQCalendar::dayUnits);
                gfx::Rect bar{left, y, tw + ws, h};
                if (!startsToday) {
                    bar.origin.x = 0;
                    bar.size.width += left;
                }
                // The bar is widened to end at the cell's right edge, from wherever it starts.
                if (!endsToday) bar.size.width = W - bar.origin.x;
                if (fill) fill->drawInContext(&context, bar);
                if (startsToday) gfx::drawInRect(text, bar.offsetBy(left, 0), attributes);
            }
        }
        // Moves `y` down by this event's height plus spacing; a null event is counted and advanced
        // past here too.
        y += h + spacing;
        ++drawn;
    }
    // Reached when every held event fitted. The events cut by maxEventsCount are then reported if
    // a line still fits: 7 given and 5 held gives "2 more...".
    if (held < original && y + h < limit) drawMoreLine(original - held, {left, y});
}
