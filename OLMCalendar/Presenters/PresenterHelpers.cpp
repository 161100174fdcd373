#include "OLMCalendar/Presenters/PresenterHelpers.h"

namespace presenters {

namespace {

// More months than any calendar system has in a year: a guard against a calendar that never
// leaves the year.
constexpr std::size_t monthsLimit = 24;

// The first day of the month after the one that holds `date`.
std::optional<fnd::Date> nextMonthStart(const fnd::Calendar& calendar, const fnd::Date& date) {
    const auto later = calendar.dateByAddingUnit(fnd::CalendarUnitMonth, 1, date);
    return later ? startOf(calendar, fnd::CalendarUnitMonth, *later) : std::nullopt;
}

} // namespace

std::optional<fnd::Date> startOf(const fnd::Calendar& calendar, fnd::CalendarUnit unit, const fnd::Date& date) {
    auto comps = calendar.components(fnd::CalendarUnitEra | fnd::CalendarUnitYear | fnd::CalendarUnitMonth, date);
    if (unit == fnd::CalendarUnitYear) comps.month = 1;
    comps.day = 1;
    const auto first = calendar.dateFromComponents(comps);
    const fnd::Date day = calendar.startOfDayForDate(date);
    if (!first || *first >= day || calendar.isDateEqualToDate(*first, date, unit)) return first;
    // An era began inside the unit (Heisei 1 on 8 January 1989), and day 1 of the unit still
    // belongs to the era before: the unit starts on the era's first day, found by halving the
    // days between the two.
    fnd::Date before = *first;
    fnd::Date within = day;
    for (long days = calendar.components(fnd::CalendarUnitDay, before, within).day.value_or(0); days > 1;
         days = calendar.components(fnd::CalendarUnitDay, before, within).day.value_or(0)) {
        const auto middle = calendar.dateByAddingUnit(fnd::CalendarUnitDay, days / 2, before);
        if (!middle) break;
        (calendar.isDateEqualToDate(*middle, date, unit) ? within : before) = *middle;
    }
    return within;
}

std::vector<fnd::Date> monthStartsOfYear(const fnd::Calendar& calendar, const fnd::Date& date) {
    std::vector<fnd::Date> starts;
    const auto first = startOf(calendar, fnd::CalendarUnitYear, date);
    for (std::optional<fnd::Date> month = first; month && starts.size() < monthsLimit; month = nextMonthStart(calendar, *month)) {
        if (!calendar.isDateEqualToDate(*month, *first, fnd::CalendarUnitYear)) break;
        starts.push_back(*month);
    }
    return starts;
}

std::optional<fnd::Date> adjacentYearStart(const fnd::Calendar& calendar, const fnd::Date& date, bool forward) {
    const auto start = startOf(calendar, fnd::CalendarUnitYear, date);
    if (!start) return std::nullopt;
    const auto yearStartOfDayBefore = [&](const fnd::Date& day) {
        const auto before = calendar.dateByAddingUnit(fnd::CalendarUnitDay, -1, day);
        return before ? startOf(calendar, fnd::CalendarUnitYear, *before) : std::nullopt;
    };
    if (!forward) return yearStartOfDayBefore(*start);
    const auto later = calendar.dateByAddingUnit(fnd::CalendarUnitYear, 1, *start);
    auto next = later ? startOf(calendar, fnd::CalendarUnitYear, *later) : std::nullopt;
    // Within an era a year on is the next year. Across an era's beginning it may be the year
    // after next (Showa 64 + 1 is Heisei 2): back, a year at a time, while the year before the
    // candidate is not the date's own. Eras are years apart, so this ends within a few turns.
    if (next && calendar.component(fnd::CalendarUnitEra, *next) == calendar.component(fnd::CalendarUnitEra, *start))
        return next;
    for (int turns = 0; next && turns < 4; ++turns) {
        const auto previous = yearStartOfDayBefore(*next);
        if (!previous || *previous <= *start) break;
        next = previous;
    }
    return next && *next > *start ? next : std::nullopt;
}

bool isWithinBounds(const XQCalendar& calendar, fnd::CalendarUnit unit, const fnd::Date& date) {
    const fnd::Calendar& cal = *calendar.calendar();
    const auto start = startOf(cal, unit, date);
    if (!start) return false;
    if (const auto& min = calendar.minDate()) {
        const auto first = startOf(cal, unit, *min);
        if (first && *start < *first) return false;
    }
    if (const auto& max = calendar.maxDate()) {
        const auto last = startOf(cal, unit, *max);
        if (last && *start > *last) return false;
    }
    return true;
}

fnd::Date stepWithinBounds(const XQCalendar& calendar, fnd::Date date, bool forward) {
    const auto displayedDay = calendar.dateWithoutTime(calendar.displayedDate());
    const auto& bound = forward ? calendar.maxDate() : calendar.minDate();
    if (!bound || !displayedDay || (forward ? date <= *bound : date >= *bound)) return date;
    const auto boundDay = calendar.dateWithoutTime(bound);
    if (boundDay && (forward ? *boundDay > *displayedDay : *boundDay < *displayedDay)) return *bound;
    return date;
}

std::optional<fnd::Date> nextYearStart(const XQCalendar& calendar) {
    const auto next = adjacentYearStart(*calendar.calendar(), calendar.displayedDate(), true);
    if (!next || (calendar.maxDate() && *next > *calendar.maxDate())) return std::nullopt;
    return next;
}

std::optional<fnd::Date> previousYearStart(const XQCalendar& calendar) {
    const fnd::Calendar& cal = *calendar.calendar();
    const auto start = startOf(cal, fnd::CalendarUnitYear, calendar.displayedDate());
    const auto lastDay = start ? cal.dateByAddingUnit(fnd::CalendarUnitDay, -1, *start) : std::nullopt;
    if (!lastDay || (calendar.minDate() && *lastDay < *calendar.minDate())) return std::nullopt;
    return startOf(cal, fnd::CalendarUnitYear, *lastDay);
}

void tellDidNavigate(XQCalendar* calendar) {
    if (!calendar) return;
    auto keep = rt::sharedFrom(calendar);
    if (auto delegate = calendar->delegate()) delegate->calendarDidNavigateToDate(*calendar, calendar->displayedDate());
}

void scrollTo(XQCalendar& calendar, const ui::View& presenter, const fnd::Date& date) {
    auto keep = rt::sharedFrom(&calendar);
    calendar.setDisplayedDate(date, false);
    if (presenter.superview() != &calendar) tellDidNavigate(&calendar);
}

void endFlickOnLeaving(ui::ScrollView& scrollView, double restY) {
    // Stopping the motion reports the end of the deceleration.
    if (scrollView.isDecelerating()) scrollView.setContentOffset({scrollView.contentOffset().x, restY});
}

} // namespace presenters
