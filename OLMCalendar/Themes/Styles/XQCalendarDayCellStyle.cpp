/*
 * Registers the day cell style's event properties under the names themes use, and fills in their
 * defaults. resetLocalValues runs the base cell style's reset first, then assigns the event fields
 * directly rather than through the guarded setters, leaving maxEventsCount and wrapEventText as
 * they were.
 */
#include "OLMCalendar/Themes/Styles/XQCalendarDayCellStyle.h"

#include "platform/graphics/SystemColors.h"
#include "platform/runtime/KeyValue.h"

OLM_DEFINE_CLASS(XQCalendarDayCellStyle, XQCalendarCellStyle)

void XQCalendarDayCellStyle::registerKeys(rt::Keys<XQCalendarDayCellStyle>& keys) {
    using S = XQCalendarDayCellStyle;
    // Each name pairs a setter with its getter, so a value set by name goes through the guarded
    // setter.
    keys.add("eventInsets", &S::setEventInsets, &S::eventInsets)
        .add("eventFont", &S::setEventFont, &S::eventFont)
        .add("eventTextColor", &S::setEventTextColor, &S::eventTextColor)
        .add("allDayEventTextColor", &S::setAllDayEventTextColor, &S::allDayEventTextColor)
        .add("eventAlignment", &S::setEventAlignment, &S::eventAlignment)
        .add("eventShape", &S::setEventShape, &S::eventShape)
        .add("eventSpacing", &S::setEventSpacing, &S::eventSpacing)
        .add("eventOrientation", &S::setEventOrientation, &S::eventOrientation)
        .add("useDefaultSelectionStyle", &S::setUseDefaultSelectionStyle, &S::useDefaultSelectionStyle)
        .add("defaultSelectionColor", &S::setDefaultSelectionColor, &S::defaultSelectionColor)
        .add("stretchEvents", &S::setStretchEvents, &S::stretchEvents)
        .add("displayEventsAsText", &S::setDisplayEventsAsText, &S::displayEventsAsText)
        .add("maxEventsCount", &S::setMaxEventsCount, &S::maxEventsCount)
        .add("wrapEventText", &S::setWrapEventText, &S::wrapEventText);
}

void XQCalendarDayCellStyle::resetLocalValues() {
    // Runs first so the event defaults below are applied after the shared cell defaults.
    XQCalendarCellStyle::resetLocalValues();
    _eventInsets = {2, 2, 2, 2};
    _eventFont = gfx::Font::systemFont(12);
    // Near-black on every system, but titles must still read when the page turns dark.
    _eventTextColor = gfx::lightPageColor(gfx::Color::rgb8(3, 3, 3), gfx::systemColors::label().dark());
    _allDayEventTextColor = gfx::systemColorOr(gfx::systemColors::label(), gfx::colors::black());
    // The flags combine to 8 | 16 = 24: events sit at the bottom, centred across.
    _eventAlignment = XQCalendarCellAlignmentBottom | XQCalendarCellAlignmentHorizontalCenter;
    // A 4 x 4 ellipse is the default marker for each event.
    _eventShape = XQPredefinedShape::shapeWithType(XQPredefinedShapeTypeEllipse, {4, 4});
    _eventSpacing = 2;
    _eventOrientation = XQCalendarEventOrientationHorizontal;
    _useDefaultSelectionStyle = true;
    // The system grey where the platform has one, otherwise a fixed light grey.
    _defaultSelectionColor = gfx::systemColorOr(gfx::systemColors::systemGray4(), gfx::Color::rgb8(208, 208, 208));
    _stretchEvents = false;
    _displayEventsAsText = false;
}
