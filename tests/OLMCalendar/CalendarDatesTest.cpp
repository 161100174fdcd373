// The calendar's date helpers across first weekdays, daylight-saving changes and odd inputs.

#include "CalendarTestSupport.h"

#include "OLMCalendar/Presenters/Month/XQCalendarMonthPresenter.h"
#include "platform/foundation/ProcessDefaults.h"

#include <climits>
#include <cmath>

using namespace cal::test;

namespace {

// Returns a new Gregorian calendar with the given first weekday; the tests pass 1 to start grid
// rows on Sunday and 2 to start them on Monday, as the expected dates below show.
fnd::CalendarRef gregorianStartingOn(long firstWeekday) {
    auto calendar = fnd::Calendar::make("gregorian");
    calendar->setFirstWeekday(firstWeekday);
    return calendar;
}

} // namespace

TEST_F(CalendarTest, MonthGridStartsOnTheCalendarsFirstWeekday) {
    // March 2026 begins on a Sunday.
    calendar->setCalendar(gregorianStartingOn(1));
    EXPECT_EQ(text(calendar->dateWithOffset(0, 0, day(2026, 3, 20))), "2026-03-01");
    calendar->setCalendar(gregorianStartingOn(2));
    // With Monday first, cell 0 of March 2026's grid is the Monday before 1 March, 23 February, so
    // 1 March, a Sunday, falls in cell 6.
    EXPECT_EQ(text(calendar->dateWithOffset(0, 0, day(2026, 3, 20))), "2026-02-23");
    EXPECT_EQ(text(calendar->dateWithOffset(6, 0, day(2026, 3, 20))), "2026-03-01");
    // Month offsets roll over years (March 2027 starts on a Monday); the last cell of December
    // 2026's grid lies in January.
    EXPECT_EQ(text(calendar->dateWithOffset(0, 3, day(2026, 12, 15))), "2027-03-01");
    // Cell 41 is the last of six rows of seven. December 2026 opens on a Tuesday, so with Monday
    // first its grid starts on 30 November, and 30 November plus 41 days is 10 January 2027.
    EXPECT_EQ(text(calendar->dateWithOffset(41, 0, day(2026, 12, 31))), "2027-01-10");
}

// Each of the 42 cells must equal the start of its own day, and neighbouring cells must be exactly
// one calendar day apart, so a 23- or 25-hour day can neither push a cell off midnight nor skip or
// repeat a date.
TEST_F(CalendarTest, GridDaysStayAtMidnightAcrossDaylightSavingChanges) {
    // New York springs forward on 8 March 2026 and falls back on 1 November 2026.
    for (long month : {3, 11}) {
        for (long i = 0; i < 42; ++i) {
            const auto date = calendar->dateWithOffset(i, 0, day(2026, month, 15));
            ASSERT_TRUE(date);
            EXPECT_EQ(*date, *calendar->dateWithoutTime(date)) << "cell " << i << " of month " << month;
            if (i > 0) {
                const auto previous = calendar->dateWithOffset(i - 1, 0, day(2026, month, 15));
                // Counts calendar days rather than seconds, which would come to 23 or 25 hours
                // across a change.
                EXPECT_EQ(calendar->calendar()->components(fnd::CalendarUnitDay, *previous, *date).day, 1);
            }
        }
    }
}

TEST(CalendarDates, DayStartWhereMidnightIsSkipped) {
    fnd::ScopedDefaults defaults;
    fnd::TimeZone::setDefaultTimeZone(fnd::TimeZone::named("America/Sao_Paulo").value());
    auto calendar = XQCalendar::make(gfx::Rect{0, 0, 100, 100});
    calendar->setCalendar(fnd::Calendar::current());
    // 16 October 2016 began at 01:00 in Sao Paulo.
    const auto start = calendar->dateWithoutTime(day(2016, 10, 16, 15, 0));
    ASSERT_TRUE(start);
    EXPECT_EQ(text(start), "2016-10-16 01:00");
    EXPECT_TRUE(calendar->isDate(start, day(2016, 10, 16, 23, 0), 28));
    EXPECT_EQ(text(calendar->dateWithDay(16, 10, 2016)), "2016-10-16 01:00");
}

TEST_F(CalendarTest, WeekendColumnsFollowTheFirstWeekday) {
    calendar->setCalendar(gregorianStartingOn(1));
    std::vector<long> weekend;
    for (long c = 0; c < 7; ++c)
        if (calendar->isWeekend(c)) weekend.push_back(c);
    // With Sunday first, Sunday and Saturday sit in columns 0 and 6; with Monday first, Saturday
    // and Sunday move to columns 5 and 6.
    EXPECT_EQ(weekend, (std::vector<long>{0, 6}));

    calendar->setCalendar(gregorianStartingOn(2));
    weekend.clear();
    for (long c = 0; c < 7; ++c)
        if (calendar->isWeekend(c)) weekend.push_back(c);
    EXPECT_EQ(weekend, (std::vector<long>{5, 6}));

    // A cache of 0 is recomputed, never divided by; other odd counts give defined answers.
    calendar->setDaysInWeek(0);
    EXPECT_TRUE(calendar->isWeekend(6));
    // isWeekend, finding a days-per-week count of 0, recomputes it, which is why the cached value
    // reads 7 afterwards.
    EXPECT_EQ(calendar->daysInWeek(), 7);
    calendar->setDaysInWeek(-3);
    EXPECT_FALSE(calendar->isWeekend(-8));
}

TEST_F(CalendarTest, MonthLengthsAndComparisons) {
    calendar->setCalendar(gregorianStartingOn(1));
    // December 2026 touches five weeks, January 2027 six, February 2026 exactly four.
    EXPECT_EQ(calendar->weeksInMonth(0), 5);
    EXPECT_EQ(calendar->weeksInMonth(1), 6);
    EXPECT_EQ(calendar->weeksInMonth(-10), 4);

    EXPECT_TRUE(calendar->isDate(day(2026, 5, 1), day(2026, 5, 31, 23, 0), 12));
    EXPECT_FALSE(calendar->isDate(day(2026, 5, 1), day(2025, 5, 1), 12));
    EXPECT_TRUE(calendar->isDate(day(2026, 1, 1), day(2026, 12, 31), 4));
    // An empty date on either side never matches, through the member and the static form alike.
    EXPECT_FALSE(calendar->isDate(std::nullopt, day(2026, 1, 1), 28));
    EXPECT_FALSE(XQCalendar::isDate(day(2026, 1, 1), std::nullopt, 28, nullptr));
    EXPECT_TRUE(XQCalendar::isDate(day(2026, 1, 1, 3, 0), day(2026, 1, 1, 22, 0), 28, nullptr));
    // 2024 is a leap year, so 30 February is one day past the 29th and rolls over to 1 March.
    EXPECT_EQ(text(XQCalendar::dateWithYear(2024, 2, 30, nullptr)), "2024-03-01");
    EXPECT_EQ(text(calendar->dateWithoutTime(day(2026, 7, 4, 18, 30))), "2026-07-04");
    EXPECT_FALSE(calendar->dateWithoutTime(std::nullopt));
}

TEST_F(CalendarTest, ADateNoCalendarCanHoldIsRefusedByEverySetter) {
    // NaN once became the epoch and showed December 1969; 1e300 seconds made a month of 1.7
    // billion days.
    const fnd::Date good = day(2026, 12, 20);
    calendar->setSelectionMode(XQCalendarSelectionModeMultiple);
    calendar->setSelectedDates({good});
    takeLog();
    // 2e14 seconds lies about six million years after 1970; NaN and the infinities are not
    // instants at all.
    for (double seconds : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 2e14}) {
        const fnd::Date bad = fnd::Date::fromTimeIntervalSince1970(seconds);
        const auto displayed = calendar->displayedDate();
        const auto minDate = calendar->minDate();
        const auto maxDate = calendar->maxDate();
        const auto selected = calendar->selectedDatesDict();
        // Every setter is tried with the bad date, and afterwards each observable value and the
        // delegate log must be exactly as before.
        calendar->setDisplayedDate(bad, true);
        calendar->navigateToDate(bad, true);
        calendar->setMinDate(bad);
        calendar->setMaxDate(bad);
        calendar->setSelectedDates({good, bad});
        calendar->setSelectedDate(bad);
        EXPECT_EQ(calendar->displayedDate(), displayed) << seconds;
        EXPECT_EQ(calendar->minDate(), minDate) << seconds;
        EXPECT_EQ(calendar->maxDate(), maxDate) << seconds;
        EXPECT_EQ(calendar->selectedDatesDict(), selected) << seconds;
        EXPECT_EQ(takeLog(), Log{}) << seconds;

        calendar->setSelectionMode(XQCalendarSelectionModeRange);
        takeLog();
        // In range mode a range whose end is bad keeps no end date and reports nothing.
        calendar->setSelectedDatesRange(XQDateRange::make(good, bad));
        EXPECT_FALSE(calendar->dateRange()->endDate()) << seconds;
        EXPECT_EQ(takeLog(), Log{}) << seconds;
        calendar->setSelectionMode(XQCalendarSelectionModeMultiple);
        takeLog();
    }
    // Year 1 and year 9999 are real days.
    calendar->setDisplayedDate(day(1, 1, 1), true);
    EXPECT_EQ(text(calendar->displayedDate()), "0001-01-01");
}

TEST_F(CalendarTest, DayArithmeticOnExtremeCountsAnswersNothingInsteadOfOverflowing) {
    const fnd::Date from = day(2026, 12, 15);
    // Each count is far past what day or month arithmetic can add without overflow; 1L << 40 days
    // is about three billion years.
    for (long count : {LONG_MAX, LONG_MIN, LONG_MAX - 3, 1L << 40}) {
        EXPECT_FALSE(calendar->dateWithOffset(count, 0, from)) << count;
        EXPECT_FALSE(calendar->dateWithOffset(0, count, from)) << count;
        EXPECT_FALSE(calendar->dateWithDay(1, 1, count)) << count;
        EXPECT_EQ(calendar->weeksInMonth(count), 0) << count;
    }
    // Weeks from Monday: LONG_MAX is a multiple of 7 (column 0, Monday), LONG_MIN one short of
    // one (column 6, Sunday).
    calendar->setCalendar(gregorianStartingOn(2));
    EXPECT_FALSE(calendar->isWeekend(LONG_MAX));
    EXPECT_TRUE(calendar->isWeekend(LONG_MIN));
    // 400000 days, about 1095 years, still succeeds, so only overflowing counts are refused.
    EXPECT_TRUE(calendar->dateWithOffset(400000, 0, from));
    // A days-per-week cache set to anything gives grids of at most a week's days.
    const auto firstCell = calendar->dateWithOffset(0, 0, from);
    // The grid width clamps a huge days-per-week cache to 7, so cell 0 is the same day as before.
    calendar->setDaysInWeek(LONG_MAX);
    EXPECT_EQ(calendar->gridDaysInWeek(), 7);
    EXPECT_EQ(calendar->dateWithOffset(0, 0, from), firstCell);
}

TEST(CalendarMonthGrid, RowsAndCellsStayWithinWhatAMonthHolds) {
    auto calendar = XQCalendar::make(gfx::Rect{0, 0, 320, 400});
    // A plain TEST skips the fixture, so the default presenters stay registered; the reference
    // dynamic_cast throws std::bad_cast, failing the test, if the month presenter is not the one
    // shown. A million days per week must still give at most six rows and seven day cells per
    // week-number cell.
    calendar->setDaysInWeek(1'000'000);
    calendar->update(true);
    const auto& month = dynamic_cast<XQCalendarMonthPresenter&>(*calendar->presenter());
    EXPECT_LE(month.weeksInMonth(), 6);
    EXPECT_EQ(month.dayCells().size(), month.weekNumberCells().size() * 7);
}
