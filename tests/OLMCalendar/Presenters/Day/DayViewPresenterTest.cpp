/*
 * Exercises the calendar's day presenter: how it lays out its header, what its title says, and how
 * it steps by day or by week against min and max bounds and hidden weekends. It also covers what
 * strip taps select and report, the pair of transitions that swipes in the day view and the header
 * drive, and how events reach the day view. The fixture switches the calendar to day mode, gives
 * the presenter the fixture's delegate and shows a Wednesday. Each `show` then drains the queue
 * and empties the log, so every test starts settled and unlogged. The strip runs Sunday to
 * Saturday, so column 3 is the displayed 16 December and column 4 is the 17th.
 */
#include "OLMCalendar/Presenters/Day/DayView/DayArea/XQCalendarDayViewEventsView.h"
#include "OLMCalendar/Presenters/Day/DayView/XQCalendarDayView.h"
#include "OLMCalendar/Presenters/Day/XQCalendarDayViewPresenter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ProcessDefaults.h"
#include "tests/OLMCalendar/Presenters/Month/MonthPresenterTestSupport.h"

#include <algorithm>

namespace cal::test {
namespace {

// The day presenter in a 390 x 844 calendar: the title row 0...30, the day names 30...50,
// the strip 50...100 and the day view below.
class DayViewPresenterTest : public MonthPresenterTest {
protected:
    // The base setup must run first because it builds `calendar`. The view mode must be day before
    // `presenter()` is called, since its reference cast throws `std::bad_cast` for any other
    // presenter.
    void SetUp() override {
        MonthPresenterTest::SetUp();
        calendar->setViewMode(XQCalendarViewModeDay);
        presenter().setDelegate(delegate);
        // Showing through `show` drains the setup's queued work and drops its log entries, so
        // tests see only their own reports.
        show(day(2026, 12, 16, 10, 30)); // a Wednesday
    }
    XQCalendarDayViewPresenter& presenter() const {
        // Tests that switch away from day mode hold `calendar->presenter()` themselves, because
        // this cast would throw for a week presenter.
        return dynamic_cast<XQCalendarDayViewPresenter&>(*calendar->presenter());
    }
    void show(const fnd::Date& date) {
        calendar->setDisplayedDate(date, true);
        // Transitions and queued updates finish only when the queue is drained; `takeLog` then
        // discards their reports.
        drain();
        takeLog();
    }
    XQCalendarDayCell& stripCell(long column) const {
        // Subview 0 of the strip is the week-number cell (its width is checked as 15 below), so
        // day column `c` sits at index `c + 1`.
        return dynamic_cast<XQCalendarDayCell&>(*presenter().weekView()->subviews()[static_cast<std::size_t>(column + 1)]);
    }
    gfx::Point stripPoint(long column) const {
        // The cell's bounds are converted into the presenter's coordinates so that its centre can
        // be handed to the driver as a tap point.
        const gfx::Rect frame = stripCell(column).convertRectToView(stripCell(column).bounds(), &presenter());
        return {frame.midX(), frame.midY()};
    }
    std::vector<std::string> dayViewTitles() const {
        std::vector<std::string> titles;
        // All-day events are listed before timed ones, so expected title lists follow that order.
        for (const auto* list : {&presenter().dayView()->allDayEvents(), &presenter().dayView()->events()})
            for (const auto& event : *list) titles.push_back(event->title());
        return titles;
    }
    // The transition views still shown in a presenter (the day's by default).
    long transitionViews(const ui::View* view = nullptr) const {
        // Only direct subviews that are `XQViewTransition`s are counted. A passed view lets a test
        // inspect a presenter it replaced, which `presenter()` could no longer cast to.
        const auto& views = (view ? *view : presenter()).subviews();
        return std::count_if(views.begin(), views.end(),
                             [](const auto& view) { return dynamic_cast<XQViewTransition*>(view.get()) != nullptr; });
    }
};

TEST_F(DayViewPresenterTest, laysTheHeaderOutByTheThreeWidthRules) {
    auto& p = presenter();
    EXPECT_EQ(p.titleView()->frame(), (gfx::Rect{0, 0, 390, 30}));
    EXPECT_EQ(p.dayNamesView()->frame(), (gfx::Rect{0, 30, 390, 20}));
    EXPECT_EQ(p.weekView()->frame(), (gfx::Rect{0, 50, 390, 50}));
    EXPECT_EQ(p.dayView()->frame(), (gfx::Rect{0, 100, 390, 744}));
    // Seven columns share the width plus three points and overlap by half a point: 393 / 7 ≈
    // 56.14, so column 1 starts at 55.64.
    const double cw = (390 + 3) / 7.0;
    EXPECT_DOUBLE_EQ(stripCell(1).frame().origin.x, cw - 0.5);
    EXPECT_DOUBLE_EQ(stripCell(1).frame().size.width, cw);

    // With week numbers shown and an automatic cell height (-1), the strip takes a sixth of what
    // is left under the title and day names: 794 / 6 ≈ 132.33.
    p.setWeekNumbersHidden(false);
    p.style()->setDayCellHeight(-1);
    p.setNeedsLayout();
    p.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(p.weekView()->frame().size.height, (844 - 30 - 20) / 6.0);
    EXPECT_EQ(p.weekView()->subviews().front()->frame().size.width, 15);
    // The first day cell overlaps the 15-point number column by half a point, and the remaining
    // 375 points plus 3.5 are split seven ways, about 54.07 each.
    EXPECT_DOUBLE_EQ(stripCell(0).frame().origin.x, 14.5);
    EXPECT_DOUBLE_EQ(stripCell(0).frame().size.width, (390 - 15 + 3.5) / 7);
    EXPECT_DOUBLE_EQ(p.dayNamesView()->subviews()[0]->frame().origin.x, 14.5);

    // An automatic number width (-1) makes the number column as wide as a day cell, so eight equal
    // columns share 393.5 points, about 49.19 each.
    p.style()->setWeekNumberCellWidth(-1);
    p.setTitleHidden(true); // the automatic row still counts the title's height
    p.setNeedsLayout();
    p.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(p.weekView()->frame().size.height, (844 - 30 - 20) / 6.0);
    EXPECT_DOUBLE_EQ(p.weekView()->subviews().front()->frame().size.width, stripCell(0).frame().size.width);
    EXPECT_DOUBLE_EQ(stripCell(0).frame().size.width, (390 + 3.5) / 8);

    // Hidden weekends collapse the Sunday and Saturday cells and their day names to zero frames,
    // and five columns share 392 points, 78.4 each, starting at x = 0.
    p.setWeekNumbersHidden(true);
    p.setWeekendsHidden(true);
    p.setNeedsLayout();
    p.layoutIfNeeded();
    EXPECT_EQ(stripCell(0).frame(), gfx::Rect::zero());
    EXPECT_EQ(stripCell(6).frame(), gfx::Rect::zero());
    EXPECT_EQ(p.dayNamesView()->subviews()[6]->frame(), gfx::Rect::zero());
    EXPECT_DOUBLE_EQ(stripCell(1).frame().origin.x, 0);
    EXPECT_DOUBLE_EQ(stripCell(1).frame().size.width, (390 + 2) / 5.0);
}

// The week of 30 December 2024 runs into January 2025, yet the title names December 2024, the
// month and year of the displayed day.
TEST_F(DayViewPresenterTest, titleNamesTheCalendarYearAndTheLongDateWithoutTheStrip) {
    auto& title = dynamic_cast<XQCalendarTitleCell&>(*presenter().titleCell());
    show(day(2024, 12, 30));
    EXPECT_EQ(title.label()->text(), "December 2024");
    // Without the strip, the title switches to the long date, and the day view moves up to y = 30
    // because the day names row goes too.
    presenter().setWeekHidden(true);
    show(day(2024, 12, 31));
    EXPECT_EQ(title.label()->text(), "December 31, 2024");
    EXPECT_EQ(presenter().weekView()->frame(), gfx::Rect::zero());
    EXPECT_EQ(presenter().dayView()->frame().origin.y, 30);
}

TEST_F(DayViewPresenterTest, aLongLocalizedTitleKeepsToItsRowAndIsCutAtItsTailWhenNarrow) {
    calendar->setLocale(fnd::Locale("pt_BR"));
    presenter().setWeekHidden(true);
    show(day(2026, 9, 30));
    const ui::Label& label = *dynamic_cast<XQCalendarTitleCell&>(*presenter().titleCell()).label();
    EXPECT_EQ(label.text(), "30 de setembro de 2026");
    EXPECT_LE(label.sizeThatFits({}).width, label.frame().size.width);

    // At 120 points wide the label keeps its full text on one line and stays within the 120 × 30
    // title row, cut at its tail when drawn.
    calendar->setFrame({0, 0, 120, 844});
    drain();
    EXPECT_EQ(label.text(), "30 de setembro de 2026");
    EXPECT_LE(label.frame().maxX(), 120);
    EXPECT_LE(label.frame().maxY(), 30);
    EXPECT_GT(label.sizeThatFits({}).width, label.frame().size.width);
    EXPECT_EQ(label.numberOfLines(), 1);
    EXPECT_EQ(label.lineBreakMode(), gfx::LineBreakMode::truncatingTail);
}

TEST_F(DayViewPresenterTest, dayStepsReachTheFirstAndTheLastDayAndGoNoFurther) {
    calendar->setMinDate(day(2026, 12, 15));
    calendar->setMaxDate(day(2026, 12, 17));
    // A leftward pan in the day view (y = 400, below the strip) steps one day forward. Later
    // programmatic steps also move by a day.
    driver->panAndRest({300, 400}, {100, 400}, 1.5); // from now on steps move a day
    drain();
    // The 17th at 10:30 would pass the maxDate of the 17th at midnight, so the step lands on the
    // bound itself, which is why no time is printed.
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-17"); // the last day, at its bound
    EXPECT_FALSE(presenter().navigateForward(false));
    EXPECT_TRUE(presenter().navigateBack(false));
    EXPECT_TRUE(presenter().navigateBack(false));
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-15");
    EXPECT_FALSE(presenter().navigateBack(false));
    // A rightward swipe at the minDate bound leaves the date unchanged and removes its transition
    // view.
    driver->panAndRest({100, 400}, {300, 400}, 1.5);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-15");
    EXPECT_EQ(transitionViews(), 0);
}

TEST_F(DayViewPresenterTest, aWeekStepBroughtBackToABoundInTheStripsWeekDoesNotMove) {
    show(day(2026, 3, 12, 10, 30)); // a Thursday
    calendar->setMaxDate(day(2026, 3, 13, 23, 59));
    calendar->setMinDate(day(2026, 3, 11));
    takeLog();
    // Before any swipe, steps move a week. Thursday 12 March plus a week clamps back to the Friday
    // bound in the same strip week, so nothing moves and false is returned. Stepping back clamps
    // to Wednesday 11 in the same way.
    EXPECT_FALSE(presenter().navigateForward(false));
    EXPECT_FALSE(presenter().navigateBack(true));
    // The pan runs at y = 70, inside the strip (50 to 100), so it is a week swipe. It likewise
    // produces no navigation reports and leaves no transition.
    driver->panAndRest({300, 70}, {100, 70}, 1.5); // the header's swipe
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-03-12 10:30");
    Log log = takeLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.find("Navigate") != e.npos; }), 0);
    EXPECT_EQ(transitionViews(), 0);

    // A bound in the next week is still reached.
    calendar->setMaxDate(day(2026, 3, 16));
    // 19 March clamps to the bound on Monday 16, which lies in another week, so the step goes
    // ahead and lands on the bound's midnight.
    EXPECT_TRUE(presenter().navigateForward(false));
    EXPECT_EQ(text(calendar->displayedDate()), "2026-03-16");
}

TEST_F(DayViewPresenterTest, aDayStepNeverLandsOnAHiddenWeekendBound) {
    presenter().setWeekendsHidden(true);
    show(day(2026, 3, 12, 9)); // a Thursday
    calendar->setMaxDate(day(2026, 3, 14)); // the Saturday
    driver->panAndRest({300, 400}, {100, 400}, 1.5); // from now on steps move a day
    drain();
    // The day swipe moves from Thursday to Friday and keeps 09:00.
    EXPECT_EQ(text(calendar->displayedDate()), "2026-03-13 09:00");
    // The next shown day, Monday 16 at 09:00, passes the Saturday bound, and clamping would land
    // on a hidden Saturday, so the step is refused. A swipe is refused as well.
    EXPECT_FALSE(presenter().navigateForward(false));
    driver->panAndRest({300, 400}, {100, 400}, 1.5);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-03-13 09:00");
    // The next shown day within the bound is reached.
    calendar->setMaxDate(day(2026, 3, 16, 8));
    // Monday 09:00 clamps to the bound at 08:00, which falls on a shown day, so this step
    // succeeds.
    EXPECT_TRUE(presenter().navigateForward(false));
    EXPECT_EQ(text(calendar->displayedDate()), "2026-03-16 08:00");
}

TEST_F(DayViewPresenterTest, theDayViewKeepsThePresentedDayWhileADisplayedDateWaitsForAnUpdate) {
    events->add(day(2026, 12, 17), 2);
    show(day(2026, 12, 17, 8));
    // Passing false keeps the new date pending. Neither the selection-mode change nor cell lookups
    // show it: the day view, its events and the strip stay on the 17th until `update`.
    calendar->setDisplayedDate(day(2027, 1, 20), false); // another week, not shown yet
    calendar->setSelectionMode(XQCalendarSelectionModeMultiple);
    EXPECT_EQ(text(presenter().dayView()->date()), "2026-12-17");
    EXPECT_EQ(dayViewTitles(), (std::vector<std::string>{"Event 1", "Event 2"}));
    EXPECT_EQ(presenter().cellForDate(day(2026, 12, 17)).get(), &stripCell(4));
    calendar->update(false);
    EXPECT_EQ(text(presenter().dayView()->date()), "2027-01-20");
    // After the update the strip holds the week of Wednesday 20 January 2027, so column 0 is
    // Sunday 17 January.
    EXPECT_EQ(text(stripCell(0).date()), "2027-01-17");
}

TEST_F(DayViewPresenterTest, theDayViewGetsTheDisplayedDaysWholeListEvenWhenTheCellCutsIt) {
    events->add(day(2026, 12, 17), 3);
    for (long c = 0; c < 7; ++c) {
        // Each strip cell shows at most one event as text, but the day view still receives the
        // day's full list of three.
        stripCell(c).style().setDisplayEventsAsText(true);
        stripCell(c).style().setMaxEventsCount(1);
    }
    show(day(2026, 12, 17, 8));
    EXPECT_EQ(stripCell(4).events().size(), 1u);
    EXPECT_EQ(dayViewTitles(), (std::vector<std::string>{"Event 1", "Event 2", "Event 3"}));
    EXPECT_EQ(text(presenter().dayView()->date()), "2026-12-17");
    EXPECT_TRUE(stripCell(4).state() & XQCalendarDayCellStateSelected);
}

TEST_F(DayViewPresenterTest, aStripTapMovesTheDayViewOnlyThenSelectsAndReportsOnce) {
    presenter().setTransitionMode(XQCalendarTransitionModeScroll);
    // Column 5 is Friday the 18th. In scroll mode the tap first adds one transition view; the
    // selection and `didNavigate` are reported once, after the drain.
    driver->tap(stripPoint(5));
    EXPECT_EQ(transitionViews(), 1);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-18");
    EXPECT_EQ(text(calendar->selectedDate()), "2026-12-18");
    // Reports come in this order: the tap, will-navigate, should-select, the old day's
    // deselection, the new selection, and did-navigate last.
    const Log expected{"didTapCell 0",           "willNavigate 2026-12-18", "shouldSelect 2026-12-18",
                       "didDeselect 2026-12-16 10:30", "didSelect 2026-12-18", "didNavigate 2026-12-18"};
    EXPECT_EQ(takeLog(), expected);
    EXPECT_EQ(transitionViews(), 0);

    // The displayed day itself neither moves nor selects.
    driver->tap(stripPoint(5));
    drain();
    EXPECT_EQ(takeLog(), (Log{"didTapCell 0"}));

    // Without a transition, the move is reported at once.
    presenter().setTransitionMode(XQCalendarTransitionModeNone);
    driver->tap(stripPoint(1));
    drain();
    const Log log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "didNavigate 2026-12-14"), 1);
}

TEST_F(DayViewPresenterTest, inMultipleSelectionATappedDayStaysSelected) {
    calendar->setSelectionMode(XQCalendarSelectionModeMultiple);
    // Column 2 is Tuesday the 15th.
    driver->tap(stripPoint(2));
    drain();
    EXPECT_TRUE(calendar->isDateSelected(day(2026, 12, 15)));
    EXPECT_TRUE(stripCell(2).state() & XQCalendarDayCellStateSelected);
}

TEST_F(DayViewPresenterTest, rangeFlagsComeFromTheDaysOfTheRange) {
    calendar->setSelectionMode(XQCalendarSelectionModeRange);
    // The range runs from Monday 09:00 to Wednesday. `updateState` is called directly so the strip
    // cells pick up the range flags.
    calendar->setSelectedDatesRange(XQDateRange::make(day(2026, 12, 14, 9), day(2026, 12, 16)));
    presenter().updateState(std::nullopt);
    EXPECT_EQ(stripCell(1).state() & 240, XQCalendarDayCellStateFirstInRange);
    EXPECT_EQ(stripCell(2).state() & 240, XQCalendarDayCellStateMidInRange);
    EXPECT_EQ(stripCell(3).state() & 240, XQCalendarDayCellStateLastInRange | XQCalendarDayCellStateSelected);
    EXPECT_EQ(stripCell(4).state() & 240, 0);
}

TEST_F(DayViewPresenterTest, aSwipeInTheDayViewStepsADayWithTheHeaderOnlyWhenTheWeekChanges) {
    driver->panAndRest({300, 400}, {100, 400}, 1.5);
    // Thursday is in the shown strip week, so only the day view turns and no header transition is
    // created.
    EXPECT_EQ(presenter().secondaryTransition(), nullptr); // Thursday is in the strip
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-17 10:30");
    Log log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "presenterBegin"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "presenterFinish"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "didNavigate 2026-12-17 10:30"), 1);

    // From Saturday the next day is Sunday the 20th, which opens a new strip week, so the header
    // turns too and its column 0 becomes the 20th.
    show(day(2026, 12, 19, 10, 30)); // a Saturday: the next day opens another week
    driver->panAndRest({300, 400}, {100, 400}, 1.5);
    EXPECT_NE(presenter().secondaryTransition(), nullptr);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-20 10:30");
    EXPECT_EQ(text(stripCell(0).date()), "2026-12-20");
    log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "presenterFinish"), 1);
    EXPECT_EQ(transitionViews(), 0);

    // A programmatic step now moves a day, as the last swipe did.
    EXPECT_TRUE(presenter().navigateForward(false));
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-21 10:30");
}

TEST_F(DayViewPresenterTest, aSwipeInTheHeaderStepsAWeekAndTheDayViewGoesAlong) {
    // No swipe has happened yet, so a programmatic step moves a week: the 16th becomes the 23rd,
    // keeping 10:30.
    EXPECT_TRUE(presenter().navigateForward(false)); // before any swipe: a week
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-23 10:30");
    // A rightward swipe in the header steps a week back, and the day view turns along with it
    // through the secondary transition.
    driver->panAndRest({100, 70}, {300, 70}, 1.5);
    EXPECT_NE(presenter().secondaryTransition(), nullptr);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-16 10:30");
    const Log log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "presenterBegin"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "presenterFinish"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "didNavigate 2026-12-16 10:30"), 1);
    EXPECT_EQ(transitionViews(), 0);
}

TEST_F(DayViewPresenterTest, aFlickPlaysBothTransitionsAtOnce) {
    // A fast leftward flick in the header starts both transitions at once and lands a week on, on
    // the 23rd.
    driver->panAtSpeed({200, 70}, {100, 70}, 1000, 3);
    ASSERT_NE(presenter().secondaryTransition(), nullptr);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-23 10:30");
    EXPECT_EQ(transitionViews(), 0);
}

TEST_F(DayViewPresenterTest, aCancelledSwipeReturnsEitherWayAndReportsOnlyTheMain) {
    for (const bool reverse : {false, true}) {
        // The test runs with both the forward and the reversed transition direction.
        presenter().setTransitionIsReverse(reverse);
        // Leftwards, then back to the right while still moving: cancelled.
        driver->pan({{300, 70}, {200, 70}, {260, 70}}, 1.2, 12);
        drain();
        EXPECT_EQ(text(calendar->displayedDate()), "2026-12-16 10:30") << reverse;
        const Log log = takeLog();
        // Only the main transition reports, once, as cancelled. No uncancelled `presenterFinish`
        // entry appears.
        EXPECT_EQ(std::count(log.begin(), log.end(), "presenterFinish canceled"), 1) << reverse;
        EXPECT_EQ(std::count(log.begin(), log.end(), "presenterFinish"), 0) << reverse;
        EXPECT_EQ(transitionViews(), 0);
    }
}

// A step whose update selects the day, where the delegate moves on again: each move is told
// done with the day then displayed.
TEST_F(DayViewPresenterTest, aStepIsToldDoneWithTheDayThenDisplayed) {
    // A delegate that, on its first selection only, calls `navigateForward(true)` from inside the
    // selection report. Every navigation report asserts that its date equals the displayed one at
    // that moment.
    struct MovingOn : ListDelegate {
        using ListDelegate::ListDelegate;
        bool moveOn = false;
        void calendarDidSelectDate(XQCalendar& calendar, const fnd::Date& date) override {
            ListDelegate::calendarDidSelectDate(calendar, date);
            // `std::exchange` clears the flag before stepping, so the selection that this step
            // causes does not step again.
            if (std::exchange(moveOn, false)) calendar.navigateForward(true);
        }
        void calendarDidNavigateToDate(XQCalendar& calendar, const fnd::Date& date) override {
            ListDelegate::calendarDidNavigateToDate(calendar, date);
            EXPECT_EQ(text(date), text(calendar.displayedDate()));
        }
    };
    const auto movingOn = std::make_shared<MovingOn>(&log);
    calendar->setDelegate(movingOn);
    movingOn->moveOn = true;
    calendar->navigateForward(false);
    drain();
    // The first step plus the one started from the selection report make two week steps: 16 → 23 →
    // 30 December.
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-30 10:30"); // two weeks on
    // The fixture's usual delegate is restored for the rest of the run.
    calendar->setDelegate(delegate);
}

// A finger swipes the day view from a Saturday to the next week (both areas turn); the view
// mode goes to week and, animated, back to day. Nothing of the swipe is left over the day.
TEST_F(DayViewPresenterTest, aSwipeCutByAViewModeChangeLeavesNoTransitionBehind) {
    // From Saturday, a leftward drag reaches Sunday in a new week, so both areas turn and two
    // transition views exist.
    show(day(2026, 12, 19, 10, 30));
    driver->touchDown(1, {350, 500});
    for (int i = 1; i <= 20; ++i) { // slowly: the finger drives both transitions
        driver->step();
        // The twenty moves of 3 points each span 60 points.
        driver->touchMove(1, {350.0 - 3 * i, 500});
    }
    ASSERT_EQ(transitionViews(), 2);
    // Switching mode replaces the presenter, so a strong reference keeps the day presenter alive
    // to check that its transition views were removed.
    const auto dayPresenter = calendar->presenter();
    calendar->setViewMode(XQCalendarViewModeWeek);
    EXPECT_EQ(transitionViews(dayPresenter.get()), 0);
    calendar->setViewMode(XQCalendarViewModeDay, true);
    // The finger lifts only after the animated return to day mode. After the drain, no calendar
    // transition or transition view remains.
    driver->touchUp(1, {290, 500});
    drain();
    EXPECT_FALSE(calendar->transition());
    EXPECT_EQ(transitionViews(), 0);
}

TEST_F(DayViewPresenterTest, aSwipeThatCannotMoveLeavesNothingBehind) {
    // The bound is the displayed day's midnight, so no forward step is possible. Each
    // `presenterBegin` must then be matched by a cancelled finish.
    calendar->setMaxDate(day(2026, 12, 16));
    driver->panAndRest({300, 400}, {100, 400}, 1.5);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-16 10:30");
    EXPECT_EQ(transitionViews(), 0);
    EXPECT_EQ(presenter().secondaryTransition(), nullptr);
    const Log log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "presenterBegin"),
              std::count(log.begin(), log.end(), "presenterFinish canceled"));
}

TEST_F(DayViewPresenterTest, hiddenWeekendsAreSkippedAndADisplayedSaturdayShowsItsOwnEvents) {
    presenter().setWeekendsHidden(true);
    events->add(day(2026, 12, 19), 2);
    show(day(2026, 12, 18, 9)); // a Friday
    // With weekends hidden, a day step from Friday skips to Monday and keeps 09:00; a step back
    // from Monday returns to Friday.
    EXPECT_EQ(text(presenter().nextDate(calendar->displayedDate(), true, XQCalendarDayViewNavigationModeDay)),
              "2026-12-21 09:00");
    EXPECT_EQ(text(presenter().nextDate(day(2026, 12, 21), false, XQCalendarDayViewNavigationModeDay)), "2026-12-18");
    EXPECT_FALSE(presenter().nextDate(day(2026, 12, 21), false, 5));
    // A Saturday shown directly still appears in column 6, and the day view lists its two events.
    show(day(2026, 12, 19, 9));
    EXPECT_EQ(text(stripCell(6).date()), "2026-12-19");
    EXPECT_EQ(dayViewTitles(), (std::vector<std::string>{"Event 1", "Event 2"}));
}

TEST_F(DayViewPresenterTest, cellsAreFoundByCalendarDaysWhereADayStartsAtOne) {
    fnd::ScopedDefaults defaults;
    // In this zone, daylight time began at midnight on 16 October 2016, so that day starts at
    // 01:00.
    fnd::TimeZone::setDefaultTimeZone(fnd::TimeZone::named("America/Sao_Paulo").value());
    calendar->setCalendar(fnd::Calendar::current());
    show(day(2016, 10, 17, 10)); // the week of Sunday 16 October, which began at 01:00
    EXPECT_EQ(text(stripCell(0).date()), "2016-10-16 01:00");
    // The cell is matched by calendar day, not by instant: Monday's midnight finds column 1.
    EXPECT_EQ(presenter().cellForDate(day(2016, 10, 17)).get(), &stripCell(1));
    EXPECT_EQ(text(presenter().dayView()->date()), "2016-10-17");
    // The current view runs through Saturday the 22nd; Sunday the 23rd belongs to the next week.
    EXPECT_TRUE(presenter().isDateInCurrentView(day(2016, 10, 22, 23)));
    EXPECT_FALSE(presenter().isDateInCurrentView(day(2016, 10, 23)));
}

// Answers through the callback, later, on the main queue.
class LateEvents : public XQCalendarDataSource {
public:
    XQCalendarEvents list;
    // Events are given only for a request starting at the displayed day's midnight; any other day
    // gets an empty list. True is returned at once and the answer arrives in a later main-queue
    // block.
    bool calendarEventsFromDate(XQCalendar&, const fnd::Date& from, const fnd::Date&, EventsCallback callback) override {
        auto events = text(from) == "2026-12-16" ? list : XQCalendarEvents{};
        // The list is captured by value, so the block does not depend on `list` after this call.
        fnd::dispatchAsync(fnd::mainQueue(), [callback = std::move(callback), events] { callback(events); });
        return true;
    }
};

TEST_F(DayViewPresenterTest, eventsThatArriveLateReachTheDayView) {
    auto late = std::make_shared<LateEvents>();
    DayEvents source;
    source.add(day(2026, 12, 16), 2);
    late->list = source.days["2026-12-16"];
    calendar->setDataSource(late);
    // Right after the update, the answer is still queued and the day view is empty; the drain
    // delivers both events.
    calendar->update(true);
    EXPECT_TRUE(dayViewTitles().empty());
    drain();
    EXPECT_EQ(dayViewTitles(), (std::vector<std::string>{"Event 1", "Event 2"}));
}

TEST_F(DayViewPresenterTest, aCalendarFreedMidSwipeEndsItsTransitions) {
    // A rightward drag in the strip starts both transitions and stays mid-swipe.
    driver->touchDown(1, {100, 70});
    for (int i = 1; i <= 5; ++i) {
        driver->touchMove(1, {100 + 20.0 * i, 70});
        driver->step();
    }
    ASSERT_NE(presenter().secondaryTransition(), nullptr);
    std::weak_ptr<XQCalendarPresenter> weak = calendar->presenter();
    calendar->removeFromSuperview();
    // The calendar is freed while the finger is still down. The presenter must then expire, and
    // its main transition must report a single cancelled finish.
    calendar.reset();
    driver->touchUp(1, {200, 70});
    drain();
    EXPECT_TRUE(weak.expired());
    const Log log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "presenterFinish canceled"), 1);
}

TEST_F(DayViewPresenterTest, theDayViewScrollsAndZoomsUnderTheSwipesAndTheCalendarsPinch) {
    auto& view = *presenter().dayView()->eventsView();
    // A vertical drag scrolls the time line and steps nothing.
    driver->panAndRest({200, 600}, {200, 400}, 0.5);
    drain();
    EXPECT_GT(view.contentOffset().y, 150);
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-16 10:30");
    // A pinch there zooms the time line; the calendar keeps its view mode.
    driver->pinch({200, 500}, 1, 2, 0.3);
    drain();
    EXPECT_DOUBLE_EQ(view.zoom(), 1.25);
    EXPECT_EQ(calendar->viewMode(), XQCalendarViewModeDay);
}


TEST_F(DayViewPresenterTest, withVerticalTransitionsTheHeaderStepsAndTheDayViewScrolls) {
    presenter().setTransitionIsVertical(true);
    auto& view = *presenter().dayView()->eventsView();
    // With vertical transitions, a vertical drag in the day view still only scrolls it.
    driver->panAndRest({200, 600}, {200, 400}, 1.5);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-16 10:30");
    EXPECT_GT(view.contentOffset().y, 150);
    // An upward drag starting in the strip (y = 95) steps a week forward, to the 23rd.
    driver->panAndRest({200, 95}, {200, 5}, 1.5);
    drain();
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-23 10:30");
}

TEST_F(DayViewPresenterTest, anInterruptedSwipeCancelsBothTransitions) {
    // Six leftward moves of 8 points each start both transitions, and then the touch is cancelled
    // instead of lifted.
    driver->touchDown(1, {300, 70});
    for (int i = 1; i <= 6; ++i) {
        driver->step(0.05);
        driver->touchMove(1, {300 - 8.0 * i, 70});
    }
    ASSERT_NE(presenter().secondaryTransition(), nullptr);
    driver->touchCancel(1);
    drain();
    // The date stays put, no transition view is left, and one cancelled finish is reported.
    EXPECT_EQ(text(calendar->displayedDate()), "2026-12-16 10:30");
    EXPECT_EQ(transitionViews(), 0);
    const Log log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "presenterFinish canceled"), 1);
}

} // namespace
} // namespace cal::test
