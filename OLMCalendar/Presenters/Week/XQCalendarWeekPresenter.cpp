/*
 * Builds the week view on the month presenter: a single row whose columns are the days of the
 * displayed date's week, stepped a week at a time by counts of days. Membership in the displayed
 * week and the bounds checks compare (week-based year, week of year) pairs, so a week spanning two
 * months or years stays one period. Most methods answer nullopt or false when owner() finds no
 * calendar.
 */
#include "OLMCalendar/Presenters/Week/XQCalendarWeekPresenter.h"

#include "OLMCalendar/Presenters/Week/XQCalendarWeekDayCell.h"
#include "OLMCalendar/XQCalendar.h"

OLM_DEFINE_CLASS(XQCalendarWeekPresenter, XQCalendarMonthPresenter)

void XQCalendarWeekPresenter::init(const gfx::Rect& frame) {
    XQCalendarMonthPresenter::init(frame);
    setTransitionMode(XQCalendarTransitionModeScroll);
    setTransitionIsVertical(false);
}

std::optional<fnd::Date> XQCalendarWeekPresenter::dateForRow(long row, long col) {
    (void)row;
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    const auto& cal = calendar->calendar();
    const fnd::Date displayed = calendar->displayedDate();
    const long w = cal->component(fnd::CalendarUnitWeekday, displayed);
    const long f = cal->firstWeekday();
    const long d = calendar->gridDaysInWeek();
    // Days from the week's first day back to the displayed day; e.g. firstWeekday 2, displayed
    // weekday 1, 7 days: 1 < 2 gives 7 + 1 - 2 = 6, so col 0 lies six days earlier.
    const long back = w < f ? d + w - f : w - f;
    const auto day = calendar->dateWithoutTime(displayed);
    return day ? cal->dateByAddingUnit(fnd::CalendarUnitDay, col - back, *day) : std::nullopt;
}

std::optional<fnd::Date> XQCalendarWeekPresenter::step(long weeks) {
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    const long d = calendar->gridDaysInWeek();
    // Counts days, not weeks, so a step follows gridDaysInWeek; the time of day is kept, and
    // navigateByStep applies the bounds afterwards.
    return calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitDay, weeks * d, calendar->displayedDate());
}

std::optional<fnd::Date> XQCalendarWeekPresenter::nextDate() {
    return step(1);
}

std::optional<fnd::Date> XQCalendarWeekPresenter::prevDate() {
    return step(-1);
}

std::array<long, 2> XQCalendarWeekPresenter::weekKey(const fnd::Date& date) const {
    XQCalendar* calendar = owner();
    // The week-based year pairs with weekOfYear, so late December days in week 1 match the next
    // year's week 1; missing components count as 0.
    const auto c = calendar->calendar()->components(fnd::CalendarUnitYearForWeekOfYear | fnd::CalendarUnitWeekOfYear, date);
    return {c.yearForWeekOfYear.value_or(0), c.weekOfYear.value_or(0)};
}

bool XQCalendarWeekPresenter::isDateInDisplayedPeriod(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    return calendar && weekKey(date) == weekKey(calendar->displayedDate());
}

bool XQCalendarWeekPresenter::isDateInPresenterRange(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    if (!calendar) return false;
    const auto k = weekKey(date);
    // The arrays compare lexicographically: year first, then week.
    if (calendar->minDate() && k < weekKey(*calendar->minDate())) return false;
    if (calendar->maxDate() && k > weekKey(*calendar->maxDate())) return false;
    return true;
}

std::shared_ptr<XQCalendarCell> XQCalendarWeekPresenter::stockCellWithType(XQCalendarCellType type) {
    if (type == XQCalendarCellTypeDay) return XQCalendarWeekDayCell::make();
    return XQCalendarMonthPresenter::stockCellWithType(type);
}
