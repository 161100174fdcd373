// XQCalendarDayCell: binding to a date, state flags and events. The drawing is in
// XQCalendarDayCellDrawing.cpp.

#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"

#include "OLMCalendar/Presenters/Month/Cells/XQCalendarCellFormatters.h"
#include "OLMCalendar/XQCalendar.h"
#include "platform/foundation/Dispatch.h"

#include <algorithm>

// Binds a day cell to one date and keeps what it shows in step with the calendar. An attach sets
// the owner, the date and the day number, works out the cell's state flags from the owner's
// calendar, selection, bounds and presenter, and restyles through `setState` or `updateVisuals`.
// It then loads the day's events, either at once or through an asynchronous callback. A per-cell
// attach counter makes late answers for an earlier date be dropped. Events are stored in full and,
// for text display, reordered and cut to the style's limit; touches are passed on to the owner's
// presenter.
OLM_DEFINE_CLASS(XQCalendarDayCell, XQCalendarCell)

namespace {

// The fields that name a day. Comparing them tells same day, month or year apart without
// turning them back into dates (an attach asks this of every day, now and the displayed date).
constexpr fnd::CalendarUnit dayFields =
    fnd::CalendarUnitEra | fnd::CalendarUnitYear | fnd::CalendarUnitMonth | fnd::CalendarUnitDay;

// Two components whose fields were both left unset compare as equal here, so callers must request
// at least the era and year fields (dayFields does).
bool sameYear(const fnd::DateComponents& a, const fnd::DateComponents& b) {
    return a.era == b.era && a.year == b.year;
}
bool sameMonth(const fnd::DateComponents& a, const fnd::DateComponents& b) {
    return sameYear(a, b) && a.month == b.month;
}
bool sameDay(const fnd::DateComponents& a, const fnd::DateComponents& b) {
    return sameMonth(a, b) && a.day == b.day;
}

} // namespace

std::shared_ptr<XQCalendarCellStyle> XQCalendarDayCell::createStyle() const {
    auto style = XQCalendarDayCellStyle::make();
    style->setStyleID(XQStyleID::make());
    return style;
}

bool XQCalendarDayCell::acceptsStyle(const XQCalendarCellStyle& style) const {
    return dynamic_cast<const XQCalendarDayCellStyle*>(&style) != nullptr;
}

// A day inside a range gets one positional flag: a range that starts and ends on the same day
// gives plain Selected, the last day gives LastInRange plus Selected, the first day gives
// FirstInRange alone, and any other day gives MidInRange. The last-day check runs before the
// first-day check.
XQCalendarDayCellState XQCalendarDayCell::selectionStateForDate(XQCalendar& calendar, const fnd::Date& date) {
    if (!calendar.isDateSelected(date)) return 0;
    if (calendar.selectionMode() != XQCalendarSelectionModeRange) return XQCalendarDayCellStateSelected;
    const auto range = calendar.selectedDatesRange();
    const auto first = range ? range->startDate() : std::nullopt;
    const auto last = range ? range->endDate() : std::nullopt;
    if (calendar.isDate(first, last, XQCalendar::dayUnits)) return XQCalendarDayCellStateSelected;
    if (calendar.isDate(date, last, XQCalendar::dayUnits))
        return XQCalendarDayCellStateLastInRange | XQCalendarDayCellStateSelected;
    if (calendar.isDate(date, first, XQCalendar::dayUnits)) return XQCalendarDayCellStateFirstInRange;
    return XQCalendarDayCellStateMidInRange;
}

// The owner's calendar fixes the fields, so "today", "same month" and the weekday all follow its
// system and time zone. Without an owner the state is 0.
XQCalendarDayCellState XQCalendarDayCell::stateForDate(const fnd::Date& date) {
    const auto owner = this->owner();
    if (!owner) return 0;
    XQCalendar& c = *owner;
    const fnd::Calendar& calendar = *c.calendar();
    const auto day = calendar.components(dayFields | fnd::CalendarUnitWeekday, date);
    // Today is read again on each call, so a cell attached after midnight picks up the new day.
    const auto today = calendar.components(dayFields, fnd::Date::now());
    const auto& presenter = c.presenter();
    XQCalendarDayCellState state = 0;
    if (sameDay(day, today)) state |= XQCalendarDayCellStateToday;
    // The weekday is turned into a position within the week, counted from the calendar's first
    // weekday. For example, weekday 3 with firstWeekday 2 gives 1. A missing weekday makes this
    // value negative.
    if (c.isWeekend(day.weekday.value_or(0) - calendar.firstWeekday())) state |= XQCalendarDayCellStateWeekend;
    state |= selectionStateForDate(c, date);
    // Presenters that show every day as displayed (the flow presenter returns true) mark all days
    // as current month. Otherwise the day must share era, year and month with the displayed date.
    if ((presenter && presenter->showsEveryDayAsDisplayed()) ||
        sameMonth(day, calendar.components(dayFields, c.displayedDate())))
        state |= XQCalendarDayCellStateCurrentMonth;
    if (sameYear(day, today)) state |= XQCalendarDayCellStateCurrentYear;
    // The bounds are compared against the exact date, not against its day.
    if ((c.minDate() && date < *c.minDate()) || (c.maxDate() && date > *c.maxDate()))
        state |= XQCalendarDayCellStateOutOfRange;
    return state;
}

// The z position ranks overlapping cells: Selected (and so LastInRange) 30000, FirstInRange or
// MidInRange 20000, Today 10000, else 0. Equal states return early, with no restyle and no redraw.
void XQCalendarDayCell::setState(XQCalendarDayCellState state) {
    if (state == _state) return;
    _state = state;
    style().styleID()->setState(state);
    double z = 0;
    if (state & XQCalendarDayCellStateSelected)
        z = 30000;
    else if (state & (XQCalendarDayCellStateFirstInRange | XQCalendarDayCellStateLastInRange |
                      XQCalendarDayCellStateMidInRange))
        z = 20000;
    else if (state & XQCalendarDayCellStateToday)
        z = 10000;
    layer()->setZPosition(z);
    updateVisuals();
    setNeedsDisplay();
}

void XQCalendarDayCell::attachWithCalendar(XQCalendar* calendar, const fnd::Date& date) {
    // `again` must be computed before `_date` is overwritten below, because loadEvents uses it to
    // keep the same day's events while a new answer is pending.
    bool again = false; // the cell showed this day before
    std::string number;
    if (calendar) {
        const fnd::Calendar& cal = *calendar->calendar();
        const auto day = cal.components(dayFields, date);
        again = _date && sameDay(day, cal.components(dayFields, *_date));
        number = cells::numberFormatter(calendar->locale()).stringFromNumber(day.day.value_or(0));
    }
    setOwner(calendar);
    _date = date;
    // Bumping the counter invalidates every callback started by an earlier attach.
    ++_attachCount;
    label()->setText(std::move(number));

    const XQCalendarDayCellState state = stateForDate(date);
    // setState would return early on an equal state, so restyling and redrawing are done here for
    // the new owner and text.
    if (state == _state) {
        updateVisuals();
        setNeedsDisplay();
    } else {
        setState(state);
    }

    if (calendar)
        loadEvents(*calendar, date, again);
    else
        storeEvents({});
    setNeedsLayout();
}

void XQCalendarDayCell::loadEvents(XQCalendar& calendar, const fnd::Date& date, bool again) {
    const auto dataSource = calendar.dataSource();
    if (!dataSource) {
        storeEvents({});
        return;
    }
    // A value from calendarEventsForDate is taken as the synchronous answer; only when it gives
    // none is the callback form used.
    if (auto events = dataSource->calendarEventsForDate(calendar, date)) {
        storeEvents(std::move(*events));
        return;
    }
    // The events shown belong to the day shown: another day's are dropped now, the same
    // day's stay until the answer comes.
    if (!again) storeEvents({});

    // The callback form: the whole day, 00:00:00 to 23:59:59 (from 01:00 where midnight is
    // skipped).
    const fnd::Calendar& cal = *calendar.calendar();
    // Only day fields are set, so `from` is the start of the day; the same components with the
    // time added give `to`.
    fnd::DateComponents comps = cal.components(dayFields, date);
    const auto from = cal.dateFromComponents(comps);
    comps.hour = 23;
    comps.minute = 59;
    comps.second = 59;
    const auto to = cal.dateFromComponents(comps);
    // If either end cannot be built, no request is made and the stored events stay as left above.
    if (!from || !to) return;

    const std::uint64_t attach = _attachCount;
    const std::weak_ptr<XQCalendarDayCell> weakCell = rt::weakFrom(this);
    // The answer may come on any thread. It is moved to the main queue, then ignored if the cell
    // is gone or has been attached again since.
    auto callback = [weakCell, attach](XQCalendarEvents events) {
        fnd::dispatchAsync(fnd::mainQueue(), [weakCell, attach, events = std::move(events)]() mutable {
            const auto cell = weakCell.lock();
            if (!cell || cell->_attachCount != attach) return;
            cell->storeEvents(std::move(events));
            if (const auto owner = cell->owner())
                if (const auto presenter = owner->presenter()) presenter->dayCellEventsChanged(*cell);
        });
    };
    dataSource->calendarEventsFromDate(calendar, *from, *to, std::move(callback));
}

void XQCalendarDayCell::storeEvents(XQCalendarEvents events) {
    // An empty answer over an already empty cell does nothing, which avoids a redraw.
    if (events.empty() && _events.empty() && _originalEventsCount == 0) return;
    // The count and `_allEvents` keep the full answer, while `_events` is the sorted and possibly
    // truncated list that is drawn.
    _originalEventsCount = static_cast<long>(events.size());
    _allEvents = events;
    _events = sortEvents(std::move(events), _date.value_or(fnd::Date()));
    setNeedsDisplay();
}

// Sorting only applies when events are shown as text. All-day events move to the front in their
// original order, with null events treated as not all-day. A positive limit then cuts the list,
// e.g. 5 events with a limit of 3 keep the first 3.
XQCalendarEvents XQCalendarDayCell::sortEvents(XQCalendarEvents events, const fnd::Date& date) const {
    (void)date;
    const XQCalendarDayCellStyle& s = style();
    if (!s.displayEventsAsText()) return events;
    std::stable_partition(events.begin(), events.end(),
                          [](const XQCalendarEventRef& e) { return e && e->isAllDay(); });
    const long limit = s.maxEventsCount();
    if (limit > 0 && static_cast<long>(events.size()) > limit) events.resize(static_cast<std::size_t>(limit));
    return events;
}

// Rebuilds the list the owner gives for the event's start date, using this cell's style and sort,
// and finds the event by pointer. The result is NotFound when the event was cut by the limit.
long XQCalendarDayCell::getEventPosition(const XQCalendarEventRef& event) {
    const auto owner = this->owner();
    if (!owner || !event || !event->startDate()) return fnd::NotFound;
    const auto start = *event->startDate();
    const XQCalendarEvents kept = sortEvents(owner->eventsForDate(start), start);
    const auto it = std::find(kept.begin(), kept.end(), event);
    return it != kept.end() ? static_cast<long>(it - kept.begin()) : fnd::NotFound;
}

// The delegate's text wins when it gives one; otherwise the event's title is used.
std::string XQCalendarDayCell::textForEvent(const XQCalendarEventRef& event) const {
    if (!event) return {};
    if (const auto owner = this->owner())
        if (const auto delegate = owner->delegate())
            if (auto text = delegate->calendarTextForEvent(*owner, event)) return std::move(*text);
    return event->title();
}

gfx::TextAttributes XQCalendarDayCell::textAttributesForEvent(const XQCalendarEventRef& event) const {
    return textAttributesForEvent(event, style());
}

// All-day events take their own text colour. When wrapping is off, long lines are truncated at the
// tail.
gfx::TextAttributes XQCalendarDayCell::textAttributesForEvent(const XQCalendarEventRef& event,
                                                              const XQCalendarDayCellStyle& s) {
    gfx::TextAttributes attributes;
    attributes.foregroundColor = event && event->isAllDay() ? s.allDayEventTextColor() : s.eventTextColor();
    attributes.font = s.eventFont();
    gfx::ParagraphStyle paragraph = gfx::ParagraphStyle::defaultStyle();
    if (!s.wrapEventText()) paragraph.lineBreakMode = gfx::LineBreakMode::truncatingTail;
    attributes.paragraphStyle = paragraph;
    return attributes;
}

// The base class handles the touch first; the presenter is told only while the cell has an owner
// with a presenter.
void XQCalendarDayCell::touchesEnded(const ui::TouchSet& touches, ui::Event* event) {
    XQCalendarCell::touchesEnded(touches, event);
    if (const auto owner = this->owner())
        if (const auto presenter = owner->presenter()) presenter->dayCellTouched(*this);
}
