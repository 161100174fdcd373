/*
 * Shows one day: a header with a title row, a row of day names and a one-week strip (a week-number
 * cell, then one day cell per column), and below it an XQCalendarDayView with the displayed day's
 * events. An update creates the cells once, binds the strip to the displayed date's week and feeds
 * the day view from the presented day's cell, so the day view's events always come through that
 * cell. Swipes step by a day in the day view or by a week in the header. When a step also changes
 * the other area, a second transition animates it in step with the finger. Taps on strip cells
 * move the displayed date and animate only the day view.
 */
#include "OLMCalendar/Presenters/Day/XQCalendarDayViewPresenter.h"

#include "OLMCalendar/Presenters/Day/DayView/XQCalendarDayView.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayNameCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarTitleCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarWeekNumberCell.h"
#include "OLMCalendar/XQCalendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

OLM_DEFINE_CLASS(XQCalendarDayViewPresenter, XQCalendarPresenterBase)

namespace {

// The flags of a cell's selection (selected, first, last and inside a range).
constexpr long selectionFlags = 16 | 32 | 64 | 128;

// The noon of a date's day: days counted between noons are calendar days, whatever a change
// of the clock does to the day's start or length.
std::optional<fnd::Date> noonOfDay(const fnd::Calendar& calendar, const fnd::Date& date) {
    // Asks for the era and the day's units, then sets the hour to 12; nullopt when the calendar
    // cannot form that date.
    auto comps = calendar.components(fnd::CalendarUnitEra | XQCalendar::dayUnits, date);
    comps.hour = 12;
    return calendar.dateFromComponents(comps);
}

} // namespace

// --- Creation.

void XQCalendarDayViewPresenter::init(const gfx::Rect& frame) {
    // The subviews are added in this order, the day view last; their frames come only from
    // layoutSubviews.
    XQCalendarPresenterBase::init(frame);
    _style = XQCalendarDayViewPresenterStyle::make();
    _titleView = ui::View::make();
    addSubview(_titleView);
    _dayNamesView = ui::View::make();
    addSubview(_dayNamesView);
    _weekView = ui::View::make();
    addSubview(_weekView);
    _dayView = XQCalendarDayView::make();
    addSubview(_dayView);
}

XQCalendarDayViewPresenter::~XQCalendarDayViewPresenter() = default;

long XQCalendarDayViewPresenter::daysInWeek() const {
    // The owner's grid column count; without an owner, a seven-day week.
    XQCalendar* calendar = owner();
    return calendar ? calendar->gridDaysInWeek() : 7;
}

// --- Cells.

std::shared_ptr<XQCalendarCell> XQCalendarDayViewPresenter::createCellWithType(XQCalendarCellType type) {
    XQCalendar* calendar = owner();
    // A delegate's cell is asked for only when custom cells were enabled at createCells; a null
    // answer falls back to the stock cell of that kind.
    if (auto cell = _supportsCustomCells && calendar ? delegateCellOfKind(*calendar, type) : nullptr) return cell;
    return stockCellOfKind(type);
}

void XQCalendarDayViewPresenter::createCells() {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    // Custom cells are decided once, by whether the calendar had a delegate when the cells were
    // first made.
    _supportsCustomCells = calendar->delegate() != nullptr;
    // Each group is built only while its container is empty, so later calls leave existing cells
    // (and their count) as they are.
    const long n = daysInWeek();
    if (!_titleCell) {
        _titleCell = createCellWithType(XQCalendarCellTypeTitle);
        _titleView->addSubview(_titleCell);
    }
    if (_dayNamesView->subviews().empty()) {
        for (long c = 0; c < n; ++c) _dayNamesView->addSubview(createCellWithType(XQCalendarCellTypeDayName));
    }
    if (_weekView->subviews().empty()) {
        // Index 0 of the week view is always the week-number cell and index i + 1 is column i;
        // bindStrip, cellForDate and layout all rely on this order.
        _weekView->addSubview(createCellWithType(XQCalendarCellTypeWeekNumber));
        for (long c = 0; c < n; ++c) _weekView->addSubview(createCellWithType(XQCalendarCellTypeDay));
    }
    // Forces the first update down the full path, which creates the cells.
    _cellsCreated = true;
}

// --- Update.

void XQCalendarDayViewPresenter::update(bool force) {
    // The base update runs first; nothing below runs without an owner.
    XQCalendarPresenterBase::update(force);
    XQCalendar* calendar = owner();
    if (!calendar) return;
    // Held strongly for the rest of the update, so neither the presenter nor the calendar is freed
    // by what the calls below set off.
    auto self = rt::sharedFrom(this);
    auto keepCalendar = rt::sharedFrom(calendar);
    if (!_cellsCreated) force = true;
    const fnd::Date displayed = calendar->displayedDate();
    // A changed displayed date (or a forced update) rebuilds the cells and moves the strip, then
    // selects and shows the day.
    if (force || !_presentedDate || *_presentedDate != displayed) {
        createCells();
        updateData();
        _presentedDate = displayed;
        // Selecting toggles in multiple selection: the displayed day is selected only when
        // it is not already, and never outside minDate...maxDate.
        if (!calendar->isDateSelected(displayed) && isDateSelectable(displayed)) calendar->setSelectedDate(displayed);
        // The selected date, not the displayed one, is passed on: selection may have been refused
        // by the bounds.
        updateState(calendar->selectedDate());
    } else {
        updateData();
        // The cells were bound again and may hold other events.
        showDisplayedDayEvents();
    }
    // Frames depend on the hidden flags and the style, so layout is redone after every update.
    setNeedsLayout();
}

void XQCalendarDayViewPresenter::updateData() {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    auto keepCalendar = rt::sharedFrom(calendar);
    const fnd::CalendarRef& cal = calendar->calendar();
    const fnd::Date displayed = calendar->displayedDate();

    // The title is rebuilt each time with a new formatter in the calendar's locale (when one is
    // set) and calendar.
    if (auto* title = dynamic_cast<XQCalendarTitleCell*>(_titleCell.get()); title && !_titleHidden) {
        auto formatter = fnd::DateFormatter::make();
        if (calendar->locale()) formatter->setLocale(calendar->locale());
        formatter->setCalendar(cal);
        // Without the strip, the title names the whole day in long style; with it, only the month
        // and year.
        if (_weekHidden)
            formatter->setDateStyle(fnd::DateFormatterLongStyle);
        else
            formatter->setDateFormat("MMMM yyyy");
        title->attachWithCalendar(calendar, formatter->stringFromDate(displayed));
    }
    if (!_weekHidden) {
        if (!_dayNamesHidden) {
            long c = 0;
            // Iterates a copy of the subviews, so a cell that changes its container while being
            // bound does not disturb the loop.
            for (const auto& view : std::vector(_dayNamesView->subviews())) {
                // The column advances before the weekend check, so hidden weekend cells keep their
                // index and later columns get the right weekday.
                const long column = c++;
                if (_weekendsHidden && calendar->isWeekend(column)) continue;
                if (auto* cell = dynamic_cast<XQCalendarDayNameCell*>(view.get()))
                    cell->attachWithCalendar(calendar, column);
            }
        }
        if (!_weekNumbersHidden && !_weekView->subviews().empty()) {
            auto* number = dynamic_cast<XQCalendarWeekNumberCell*>(_weekView->subviews().front().get());
            // The week number is that of column 0's date for the displayed date, not of the
            // displayed day itself.
            if (const auto first = dateForColumn(0); number && first)
                number->attachWithCalendar(calendar, cal->component(fnd::CalendarUnitWeekOfYear, *first));
        }
    }
    // The strip is bound last, after title and header cells.
    bindStrip(displayed);
}

void XQCalendarDayViewPresenter::bindStrip(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    // Every column, hidden weekends too: the day view is fed from the displayed day's cell,
    // which may be a hidden one.
    const auto cells = std::vector(_weekView->subviews());
    // One cell per column, capped by the cells present after the week-number cell; an empty
    // container gives −1 and binds nothing.
    const long n = std::min(daysInWeek(), static_cast<long>(cells.size()) - 1);
    for (long i = 0; i < n; ++i) {
        auto* cell = dynamic_cast<XQCalendarDayCell*>(cells[static_cast<std::size_t>(i + 1)].get());
        if (const auto day = columnDate(date, i); cell && day) cell->attachWithCalendar(calendar, *day);
    }
}

void XQCalendarDayViewPresenter::updateState(const std::optional<fnd::Date>& date) {
    // The base state goes first; `date` is only passed on, since each cell's flags are read back
    // from the calendar.
    XQCalendarPresenterBase::updateState(date);
    XQCalendar* calendar = owner();
    if (!calendar) return;
    auto self = rt::sharedFrom(this);
    auto keepCalendar = rt::sharedFrom(calendar);
    // A copy again, since setState may run code that touches the container.
    for (const auto& view : std::vector(_weekView->subviews())) {
        auto* cell = dynamic_cast<XQCalendarDayCell*>(view.get());
        if (!cell || !cell->date()) continue;
        // Only the four selection bits are replaced; other state bits of the cell stay as they
        // were.
        cell->setState((cell->state() & ~selectionFlags) |
                       XQCalendarDayCell::selectionStateForDate(*calendar, *cell->date()));
    }
    // Every state change ends by refreshing the day view from the presented day's cell.
    showDisplayedDayEvents();
}

void XQCalendarDayViewPresenter::showDisplayedDayEvents() {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    // Found by day distance from the strip's first bound cell, so a presented day outside the
    // bound week yields no cell.
    auto cell = cellForDate(_presentedDate);
    if (!cell && _presentedDate) {
        // The strip holds another week (or none): it moves to the presented day's week, as an
        // update binds it, so that the day view never goes without its day.
        bindStrip(*_presentedDate);
        cell = cellForDate(_presentedDate);
    }
    // The data source's list as it came: the cell cuts it for its own drawing.
    _dayView->attachWithEvents(cell ? cell->allEvents() : XQCalendarEvents{}, cell ? cell->date() : std::nullopt,
                               calendar->calendar());
}

void XQCalendarDayViewPresenter::dayCellTouched(XQCalendarDayCell& cell) {
    // Re-reads selection for every cell and refreshes the day view; the touched cell's date is
    // handed to the base.
    updateState(cell.date());
}

void XQCalendarDayViewPresenter::dayCellEventsChanged(XQCalendarDayCell& cell) {
    // Only a change in the presented day's own cell reloads the day view; other cells' events are
    // not shown there.
    if (cellForDate(_presentedDate).get() == &cell) showDisplayedDayEvents();
}

// --- Dates.

std::optional<fnd::Date> XQCalendarDayViewPresenter::dateForColumn(long column) {
    // Column dates of the calendar's displayed date, not of what the strip currently shows.
    XQCalendar* calendar = owner();
    return calendar ? columnDate(calendar->displayedDate(), column) : std::nullopt;
}

std::optional<fnd::Date> XQCalendarDayViewPresenter::columnDate(const fnd::Date& date, long column) {
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    const fnd::CalendarRef& cal = calendar->calendar();
    // `back` is how many days the date lies after the week's first weekday. With firstWeekday 2
    // and a weekday of 1 it is 7 + 1 − 2 = 6, so column 0 is six days earlier; with weekday 4 it
    // is 2.
    const long w = cal->component(fnd::CalendarUnitWeekday, date);
    const long f = cal->firstWeekday();
    const long back = w < f ? daysInWeek() + w - f : w - f;
    const auto day = calendar->dateWithoutTime(date);
    // Counted from the start of the date's day, so each column date has no time of day.
    return day ? cal->dateByAddingUnit(fnd::CalendarUnitDay, column - back, *day) : std::nullopt;
}

std::optional<long> XQCalendarDayViewPresenter::daysFromColumnZero(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    // The strip's first day as its cells show it: a displayed date set without an update is not
    // shown yet, and the cells keep the week they were bound to until then.
    const auto& cells = _weekView->subviews();
    // Reads cell 1 (column 0), skipping the week-number cell at index 0.
    const auto* bound = cells.size() > 1 ? dynamic_cast<XQCalendarDayCell*>(cells[1].get()) : nullptr;
    const auto first = bound && bound->date() ? bound->date() : dateForColumn(0);
    if (!calendar || !first) return std::nullopt;
    const fnd::Calendar& cal = *calendar->calendar();
    const auto from = noonOfDay(cal, *first);
    // Both ends at noon: from a first day at noon to a date on the second day after, at 23:30, the
    // count is exactly 2, even across a clock change that makes a day 23 or 25 hours long.
    const auto to = noonOfDay(cal, date);
    if (!from || !to) return std::nullopt;
    return cal.components(fnd::CalendarUnitDay, *from, *to).day;
}

std::shared_ptr<XQCalendarDayCell> XQCalendarDayViewPresenter::cellForDate(const std::optional<fnd::Date>& date) {
    if (!date) return nullptr;
    const auto days = daysFromColumnZero(*date);
    if (!days) return nullptr;
    // +1 skips the week-number cell; dates before the strip (negative days) or past its last cell
    // give nullptr.
    const long k = *days + 1;
    const auto& cells = _weekView->subviews();
    if (k <= 0 || k >= static_cast<long>(cells.size())) return nullptr;
    return std::dynamic_pointer_cast<XQCalendarDayCell>(cells[static_cast<std::size_t>(k)]);
}

bool XQCalendarDayViewPresenter::isDateInCurrentView(const fnd::Date& date) {
    const auto days = daysFromColumnZero(date);
    // Hidden weekend days still count as in view: the strip keeps their cells, only with zero
    // frames.
    return days && *days >= 0 && *days < daysInWeek();
}

bool XQCalendarDayViewPresenter::isDisplayedDay(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    return calendar && calendar->isDate(date, calendar->displayedDate(), XQCalendar::dayUnits);
}

bool XQCalendarDayViewPresenter::isDateInDisplayedPeriod(const fnd::Date& date) {
    // A week step moves the strip: one that stays in the strip's week does not move.
    return stepMode() == XQCalendarDayViewNavigationModeWeek ? isDateInCurrentView(date) : isDisplayedDay(date);
}

std::optional<fnd::Date> XQCalendarDayViewPresenter::boundedStep(const fnd::Date& date, bool forward) {
    const auto bounded = XQCalendarPresenterBase::boundedStep(date, forward);
    XQCalendar* calendar = owner();
    // Brought back to a bound on a hidden weekend day: the day view would show a day the strip
    // hides, and every shown day on that side lies past the bound (steps from a shown day skip
    // the weekend, so only the bound lands there).
    if (bounded && calendar && *bounded != date && _weekendsHidden && isWeekend(*bounded, *calendar->calendar()))
        return std::nullopt;
    return bounded;
}

bool XQCalendarDayViewPresenter::isDateBefore(const fnd::Date& date) {
    // Compared as days: an earlier time on the displayed day is not before it.
    XQCalendar* calendar = owner();
    if (!calendar) return false;
    const auto day = calendar->dateWithoutTime(date);
    const auto displayed = calendar->dateWithoutTime(calendar->displayedDate());
    return day && displayed && *day < *displayed;
}

bool XQCalendarDayViewPresenter::isWeekend(const fnd::Date& date, const fnd::Calendar& calendar) {
    const long weekday = calendar.component(fnd::CalendarUnitWeekday, date);
    // Weekend is the first and the last weekday value; with a range starting at 1 and 7 long, that
    // is weekdays 1 and 7.
    const fnd::Range range = calendar.maximumRangeOfUnit(fnd::CalendarUnitWeekday);
    return weekday == static_cast<long>(range.location) || weekday == static_cast<long>(range.length);
}

std::optional<fnd::Date> XQCalendarDayViewPresenter::nextDate(const fnd::Date& date, bool isForward,
                                                              XQCalendarDayViewNavigationMode mode) {
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    const fnd::Calendar& cal = *calendar->calendar();
    const long sign = isForward ? 1 : -1;
    // A week step moves by the grid's column count of days, keeping the weekday; any mode other
    // than week or day gives no date.
    if (mode == XQCalendarDayViewNavigationModeWeek) return cal.dateByAddingUnit(fnd::CalendarUnitDay, sign * daysInWeek(), date);
    if (mode != XQCalendarDayViewNavigationModeDay) return std::nullopt;
    // Example with weekends hidden: a step forward from a Friday lands on a Saturday, then Sunday,
    // then Monday, which is returned.
    auto next = cal.dateByAddingUnit(fnd::CalendarUnitDay, sign, date);
    // Past the weekend; a week's worth of steps bounds a calendar whose every day would count.
    for (long steps = 0; next && _weekendsHidden && isWeekend(*next, cal) && steps < daysInWeek(); ++steps)
        next = cal.dateByAddingUnit(fnd::CalendarUnitDay, sign, *next);
    return next;
}

XQCalendarDayViewNavigationMode XQCalendarDayViewPresenter::stepMode() const {
    // Week steps only when the last swipe began outside the day view and the strip is shown;
    // otherwise day steps.
    const bool week = !_dayView->frame().contains(_initialPoint) && !_weekHidden;
    return week ? XQCalendarDayViewNavigationModeWeek : XQCalendarDayViewNavigationModeDay;
}

std::optional<fnd::Date> XQCalendarDayViewPresenter::nextDate() {
    XQCalendar* calendar = owner();
    return calendar ? nextDate(calendar->displayedDate(), true, stepMode()) : std::nullopt;
}

std::optional<fnd::Date> XQCalendarDayViewPresenter::prevDate() {
    XQCalendar* calendar = owner();
    return calendar ? nextDate(calendar->displayedDate(), false, stepMode()) : std::nullopt;
}

// --- Navigation.

gfx::Rect XQCalendarDayViewPresenter::headerRect() const {
    const gfx::Rect b = bounds();
    // From the top of the bounds down to the day view's top edge: title, day names and strip
    // together.
    return {b.origin.x, b.origin.y, b.size.width, _dayView->frame().origin.y};
}

gfx::Rect XQCalendarDayViewPresenter::getTransitionFrame() {
    // The area of the last swipe's start.
    return _dayView->frame().contains(_initialPoint) ? _dayView->frame() : headerRect();
}

bool XQCalendarDayViewPresenter::startInteractiveTransition() {
    XQCalendar* calendar = owner();
    if (!calendar || _transitionOpen) return false;
    auto self = rt::sharedFrom(this);

    // The recorded direction, flipped when the transition runs in reverse, gives the calendar
    // direction of the step.
    const bool forward = (_transitionDirection == XQViewTransitionDirectionForward) != transitionIsReverse();
    const bool inDayView = _dayView->frame().contains(_initialPoint);
    bool needed = true;
    if (inDayView) {
        const auto target = forward ? nextDate() : prevDate();
        // A day step that stays in the strip's week leaves the header as it is; with no next date
        // there is no second transition either. A week step from the header always changes the day
        // view.
        needed = target && !isDateInCurrentView(*target);
    }
    // The other area, when it changes too: taken before the move, begun after it.
    const gfx::Rect secondaryRect = inDayView ? headerRect() : _dayView->frame();
    gfx::ImageRef secondaryFrom;
    if (needed) {
        _secondaryTransition = createTransition(secondaryRect);
        _secondaryBegun = false;
        if (_secondaryTransition) secondaryFrom = takeScreenshot(secondaryRect);
    }
    const auto secondary = _secondaryTransition;
    // The base call performs the move; the second area's after-image can only be taken once it
    // returns.
    const bool moved = XQCalendarPresenterBase::startInteractiveTransition();
    // When the base call dropped or replaced the second transition (a finish or cancel reached it
    // meanwhile), that transition is left alone.
    if (!secondary || _secondaryTransition != secondary) return moved;
    if (!moved) {
        dropSecondaryTransition();
        return false;
    }
    // Begun with the same direction as the main one, so both areas slide the same way.
    secondary->beginTransitionFrom(secondaryFrom, takeScreenshot(secondaryRect), _transitionDirection);
    _secondaryBegun = true;
    return true;
}

void XQCalendarDayViewPresenter::dropSecondaryTransition() {
    // Moved out before the teardown, so any call that comes back here during it finds nothing to
    // drop.
    auto transition = std::move(_secondaryTransition);
    _secondaryTransition = nullptr;
    _secondaryBegun = false;
    if (!transition) return;
    // Detached from this presenter first, so the removed transition reports no more finishes or
    // cancels.
    transition->setDelegate(nullptr);
    transition->removeFromSuperview();
}


void XQCalendarDayViewPresenter::playSwipeTransition() {
    XQCalendarPresenterBase::playSwipeTransition();
    // Only a second transition that was begun follows the swipe's animation.
    if (auto secondary = _secondaryTransition; secondary && _secondaryBegun) secondary->transitionWithAnimation();
}

void XQCalendarDayViewPresenter::endSwipeTransition(bool finish) {
    XQCalendarPresenterBase::endSwipeTransition(finish);
    // The other area ends as the finger's does.
    if (auto secondary = _secondaryTransition; secondary && _secondaryBegun)
        finish ? secondary->finishTransition() : secondary->cancelTransition();
}

void XQCalendarDayViewPresenter::finishTransition(XQViewTransition& transition, bool canceled) {
    // A tap's transition was never reported as begun.
    if (&transition == _tapTransition) {
        _tapTransition = nullptr;
        return;
    }
    // The other area's transition ends with the swipe's, also when that is cut short (the
    // presenter left its calendar): driven by the same finger, it would wait for it forever.
    dropSecondaryTransition();
    XQCalendarPresenterBase::finishTransition(transition, canceled);
}

void XQCalendarDayViewPresenter::transitionIsCanceled(XQViewTransition& transition, bool canceled) {
    auto self = rt::sharedFrom(this);
    if (&transition == _secondaryTransition.get()) {
        // The main transition reports for both.
        dropSecondaryTransition();
        return;
    }
    // The main one ends: the other area, at its end pose in the same frame, goes with it
    // (before a cancel is undone).
    if (&transition == _transition.get()) dropSecondaryTransition();
    XQCalendarPresenterBase::transitionIsCanceled(transition, canceled);
}

void XQCalendarDayViewPresenter::tap(ui::TapGestureRecognizer& recognizer) {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    auto self = rt::sharedFrom(this);
    auto keepCalendar = rt::sharedFrom(calendar);

    const gfx::Point point = recognizer.locationInView(this);
    // The delegate hears of any day cell tapped, even one that then does not move the date.
    if (auto delegate = calendar->delegate())
        if (auto cell = cellFromPoint(point)) delegate->calendarDidTapCell(*calendar, *cell);
    std::optional<fnd::Date> date = dateFromPoint(point);
    // The displayed day itself (at another time of day) neither moves nor selects; while a
    // transition runs, nothing moves.
    if (!date || !isDateSelectable(date) || isDisplayedDay(*date) || _transitionOpen) return;
    // The tapped day is clamped into minDate...maxDate, so a time of day on a bound's day before
    // or after that bound becomes the bound itself.
    if (calendar->minDate() && *date < *calendar->minDate()) date = calendar->minDate();
    if (calendar->maxDate() && *date > *calendar->maxDate()) date = calendar->maxDate();

    // Only the day view is animated; the strip changes at once.
    const gfx::Rect frame = _dayView->frame();
    // Taken before the move: after it the displayed date is the tapped one and every compare would
    // be equal.
    const bool backward = isDateBefore(*date);
    auto transition = createTransition(frame);
    gfx::ImageRef from = transition ? takeScreenshot(frame) : nullptr;
    if (transition) {
        _transition = transition;
        _tapTransition = transition.get();
        // No swipe started this transition, so no swipe start date is kept.
        _swipeStartDate.reset();
        openTransition();
        // The move runs under the transition; only when it went through is the transition begun
        // with before and after images and finished at once, with no interactive phase.
        if (stepUnderTransition(transition, [&] { calendar->setDisplayedDate(date, true); })) {
            _transitionRunning = true;
            transition->beginTransitionFrom(
                from, takeScreenshot(frame),
                backward ? XQViewTransitionDirectionBackward : XQViewTransitionDirectionForward);
            transition->finishTransition();
        }
    } else {
        calendar->setDisplayedDate(date, true);
        // Without a transition the move is complete now.
        tellDidNavigate(*calendar, calendar->displayedDate());
    }
    // A tap only selects, never deselects: an already selected day is not selected again, since
    // selecting toggles in multiple selection.
    if (!calendar->isDateSelected(date)) calendar->setSelectedDate(date);
}

// --- Hit tests.

std::shared_ptr<ui::View> XQCalendarDayViewPresenter::cellFromPoint(gfx::Point point) {
    const gfx::Rect week = _weekView->frame();
    if (!week.contains(point)) return nullptr;
    // The point moves into the week view's coordinates, where the cells' frames are given.
    const gfx::Point p{point.x - week.origin.x, point.y - week.origin.y};
    for (const auto& view : _weekView->subviews())
        if (view->frame().contains(p) && dynamic_cast<XQCalendarDayCell*>(view.get())) return view;
    return nullptr;
}

std::optional<fnd::Date> XQCalendarDayViewPresenter::dateFromPoint(gfx::Point point) {
    auto cell = std::dynamic_pointer_cast<XQCalendarDayCell>(cellFromPoint(point));
    // The tapped cell's bound date; nullopt off the strip or on the week-number cell.
    return cell ? cell->date() : std::nullopt;
}

// --- Layout.

void XQCalendarDayViewPresenter::layoutSubviews() {
    XQCalendarPresenterBase::layoutSubviews();
    const XQCalendarDayViewPresenterStyle& s = *_style;
    setBackgroundColor(s.backgroundColor());
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    // Rows stack downward from y = 0; each shown row adds its height, and the day view takes what
    // is left.
    double y = 0;

    if (!_titleHidden) {
        _titleView->setFrame({0, 0, W, s.titleCellHeight()});
        if (_titleCell) _titleCell->setFrame(_titleView->bounds());
        y += s.titleCellHeight();
    } else {
        _titleView->setFrame(gfx::Rect::zero());
        if (_titleCell) _titleCell->setFrame(gfx::Rect::zero());
    }

    if (_weekHidden) {
        // With the strip hidden, day names and the strip collapse to zero frames, and every cell
        // in them with it.
        for (const auto* container : {&_dayNamesView, &_weekView}) {
            (*container)->setFrame(gfx::Rect::zero());
            for (const auto& view : (*container)->subviews()) view->setFrame(gfx::Rect::zero());
        }
    } else {
        XQCalendar* calendar = owner();
        // A column is hidden only when weekends are hidden and the calendar counts that column as
        // a weekend.
        const auto hiddenColumn = [&](long c) { return _weekendsHidden && calendar && calendar->isWeekend(c); };
        const long days = daysInWeek();
        // Hidden weekends take two columns out of the width; at least one column stays, so the
        // divisions below never divide by zero.
        const long n = std::max(1L, _weekendsHidden ? days - 2 : days);
        if (!_dayNamesHidden) {
            _dayNamesView->setFrame({0, y, W, s.dayNameCellHeight()});
            y += s.dayNameCellHeight();
        } else {
            _dayNamesView->setFrame(gfx::Rect::zero());
        }
        // An automatic row is a sixth of what the title and day-name rows leave, counted
        // whether they are shown or not.
        const double h = s.dayCellHeight() >= 0 ? s.dayCellHeight() : (H - s.titleCellHeight() - s.dayNameCellHeight()) / 6;
        _weekView->setFrame({0, y, W, h});
        y += h;

        const double spacing = s.columnSpacing();
        const double count = static_cast<double>(n);
        double wn = 0, cw = 0;
        if (_weekNumbersHidden) {
            // Without week numbers, n columns and n − 1 gaps fill the width. With a fixed
            // week-number width, that cell and n gaps come first. Otherwise the week-number cell
            // is as wide as a day column: for W = 320, spacing 2 and n = 7, each is (320 − 14) / 8
            // = 38.25.
            cw = (W - (count - 1) * spacing) / count;
        } else if (s.weekNumberCellWidth() >= 0) {
            wn = s.weekNumberCellWidth();
            cw = (W - wn - count * spacing) / count;
        } else {
            wn = cw = (W - count * spacing) / (count + 1);
        }
        // Day columns start after the week-number cell and one gap, or at 0 when week numbers are
        // hidden.
        const double start = _weekNumbersHidden ? 0 : wn + spacing;

        if (!_dayNamesHidden) {
            double x = start;
            long c = 0;
            for (const auto& view : _dayNamesView->subviews()) {
                // Hidden weekend columns get zero frames and do not advance x, so the shown
                // columns close up.
                if (hiddenColumn(c++)) {
                    view->setFrame(gfx::Rect::zero());
                    continue;
                }
                view->setFrame({x, 0, cw, s.dayNameCellHeight()});
                x += cw + spacing;
            }
        }
        const auto& cells = _weekView->subviews();
        if (!cells.empty()) cells.front()->setFrame(_weekNumbersHidden ? gfx::Rect::zero() : gfx::Rect{0, 0, wn, h});
        double x = start;
        // Laid out over all days of the week, hidden ones included, matching the cells' column
        // order in the strip.
        for (long i = 0; i < days && i + 1 < static_cast<long>(cells.size()); ++i) {
            const auto& cell = cells[static_cast<std::size_t>(i + 1)];
            if (hiddenColumn(i)) {
                cell->setFrame(gfx::Rect::zero());
                continue;
            }
            cell->setFrame({x, 0, cw, h});
            x += cw + spacing;
        }
    }
    // The day view fills the rest, from the bottom of the last shown row to the bottom of the
    // bounds.
    _dayView->setFrame({0, y, W, H - y});
}
