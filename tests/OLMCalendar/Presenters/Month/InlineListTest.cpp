/*
 * Exercises the month presenter's inline event list. The list opens under the tapped day's row and
 * pushes the lower rows down; under the last row it shifts the header and grid up instead. The
 * tests also cover its heights, time texts and rows, and a popover mode in which the same list
 * view is lent to a popover and later taken back. Most tests check that every way the grid changes
 * (navigation, swipe, update, mode change, removal) closes the list first, with exactly one hidden
 * report per shown report, even mid-animation. LateEvents is a callback data source that holds its
 * answers until answer() runs.
 */
#include "OLMCalendar/Presenters/Month/XQCalendarInlineView.h"
#include "tests/OLMCalendar/Presenters/Month/MonthPresenterTestSupport.h"

namespace cal::test {
namespace {

// SetUp puts one event on 15 December, two on the 16th, three on the 24th and three on 5 January
// 2027, reloads, and switches to inline mode.
class InlineListTest : public MonthPresenterTest {
protected:
    void SetUp() override {
        MonthPresenterTest::SetUp();
        // December 2026: row 2 holds 13 ... 19, row 4 holds 27 ... 31, row 5 only January.
        events->add(day(2026, 12, 15), 1);
        events->add(day(2026, 12, 16), 2);
        events->add(day(2026, 12, 24), 3);
        events->add(day(2027, 1, 5), 3);
        calendar->reloadData();
        month().setInlineEventsViewMode(XQCalendarInlineEventsViewModeInline);
        // The run loop is drained and the log emptied, so reports from setup never count in a
        // test's expectations.
        drain();
        takeLog();
    }
    // Dereferences without a check, so the date must be a cell of the shown grid; the month and
    // year default to December 2026.
    XQCalendarDayCell& cell(long d, long m = 12, long y = 2026) { return *month().cellForDate(day(y, m, d)); }
    // Draining after the tap lets the selection, the list animation and their reports finish
    // before anything is asserted.
    void tapDay(long d, long m = 12, long y = 2026) {
        driver->tap(centre(cell(d, m, y)));
        drain();
    }
    // The list's reports in the log (which is emptied).
    Log listReports() {
        // rfind at position 0 is a prefix test: only lines beginning with "list" are kept, and
        // every other line is discarded together with the log.
        Log reports;
        for (const auto& line : takeLog())
            if (line.rfind("list", 0) == 0) reports.push_back(line);
        return reports;
    }
};

TEST_F(InlineListTest, opensUnderTheRowWithTheHeightOfItsEvents) {
    auto& m = month();
    tapDay(15);
    EXPECT_EQ(takeLog(), (Log{"didTapCell 0", "shouldSelect 2026-12-15", "didSelect 2026-12-15", "listShown 2026-12-15"}));
    EXPECT_FALSE(m.inlineHidden());
    // The 15th lies in row 2 of December's grid (rows counted from 0).
    EXPECT_EQ(m.presenterRow(), 2);
    // 44 is the height for a single event, matching heightForEventCount(1) in theListHeights.
    EXPECT_EQ(m.inlinePreviewHeight(), 44);
    // Each row after the first advances 132.75 - 0.5 = 132.25. Below a 50-point header, row 2
    // therefore ends at 50 + 2 × 132.25 + 132.75 = 447.25, which is where the list starts.
    const double rowBottom = 50 + 2 * (132.75 - 0.5) + 132.75;
    EXPECT_EQ(m.inlineEventsView()->frame(), (gfx::Rect{0, rowBottom, 390, 44}));
    // Cell frames are in grid coordinates, with no header offset. Row 3 would start at 396.75 and
    // moves down by the list's 44 to 440.75, while row 2 stays at 264.5.
    EXPECT_DOUBLE_EQ(cell(20).frame().origin.y, 3 * 132.25 + 44); // the rows below move down
    EXPECT_DOUBLE_EQ(cell(13).frame().origin.y, 2 * 132.25);

    tapDay(16); // same row: re-targeted in place
    // Re-targeting changes the height to the 16th's two events: 88.
    EXPECT_EQ(m.inlinePreviewHeight(), 88);
    tapDay(24); // another row: closes and reopens there
    EXPECT_EQ(m.presenterRow(), 3);
    // The 24th has three events, which gives the capped height 130.
    EXPECT_EQ(m.inlinePreviewHeight(), 130);
    tapDay(24); // the listed day closes it
    EXPECT_TRUE(m.inlineHidden());
    EXPECT_TRUE(m.inlineEventsView()->isHidden());
    // presenterRow reads 10000 whenever no list is open, as expectListReturned also checks.
    EXPECT_EQ(m.presenterRow(), 10000);
    // The first listShown (for the 15th) was already taken from the log. Re-targeting within the
    // same row still reports a hide then a show, and the final tap reports only a hide.
    EXPECT_EQ(listReports(), (Log{"listHidden 2026-12-15", "listShown 2026-12-16", "listHidden 2026-12-16",
                            "listShown 2026-12-24", "listHidden 2026-12-24"}));
}

TEST_F(InlineListTest, aListUnderTheLastRowShiftsHeaderAndGridUp) {
    auto& m = month();
    tapDay(5, 1, 2027);
    // In grid coordinates, the list under row 5 would end at 5 × 132.25 + 132.75 + 130 = 924. The
    // grid is 794 points tall, so the overflow is 130.
    const double overflow = 5 * 132.25 + 132.75 + 130 - 794;
    EXPECT_DOUBLE_EQ(m.inlinePreviewDelta(), -overflow);
    EXPECT_DOUBLE_EQ(m.headerView()->frame().origin.y, -overflow);
    // After the shift, the list's bottom meets 844, the bottom edge used by the test.
    EXPECT_DOUBLE_EQ(m.inlineEventsView()->frame().origin.y, 844 - 130);
    // dateFromPoint accounts for the shift: the moved cell's centre still maps to its own date.
    EXPECT_EQ(text(m.dateFromPoint(centre(cell(5, 1, 2027)))), "2027-01-05");
    // A point inside the list maps to no date at all.
    EXPECT_FALSE(m.dateFromPoint({100, 844 - 60})); // inside the list
    // Hiding undoes the shift: both the header and the delta go back to 0.
    m.hideInlineEvents(true);
    drain();
    EXPECT_EQ(m.headerView()->frame().origin.y, 0);
    EXPECT_EQ(m.inlinePreviewDelta(), 0);
}

TEST_F(InlineListTest, aDayWithoutEventsOpensNothingAndClosesAnOpenList) {
    // The 14th has no events, so tapping it opens nothing.
    tapDay(14);
    EXPECT_TRUE(month().inlineHidden());
    tapDay(15);
    // Tapping an event-less day while the list is open closes the list.
    tapDay(14);
    EXPECT_TRUE(month().inlineHidden());
    bool ran = false;
    month().hideInlineEvents(true, 0.3, [&] { ran = true; });
    drain();
    EXPECT_FALSE(ran); // nothing open: no completion
}

// Every close of the grid's world closes the list, with exactly one report per opening.
TEST_F(InlineListTest, navigationRebuildsModeChangesAndRemovalCloseTheList) {
    auto& m = month();
    // Each closure is one way of changing the grid's world. The loop reopens the list before every
    // one of them.
    const std::function<void()> closes[] = {
        [&] { calendar->navigateForward(false); },
        [&] { calendar->update(true); },
        [&] { m.setInlineEventsViewMode(XQCalendarInlineEventsViewModePopover); },
        [&] { calendar->setViewMode(XQCalendarViewModeWeek); },
    };
    for (const auto& close : closes) {
        // Each round starts again from month view, inline mode and December, so an earlier close
        // cannot leave state behind.
        calendar->setViewMode(XQCalendarViewModeMonth);
        m.setInlineEventsViewMode(XQCalendarInlineEventsViewModeInline);
        show(day(2026, 12, 15));
        tapDay(16);
        // The log is emptied after the list opens on the 16th, so only the close's report is
        // compared.
        takeLog();
        close();
        drain();
        EXPECT_TRUE(m.inlineHidden());
        EXPECT_EQ(listReports(), (Log{"listHidden 2026-12-16"}));
    }
}

// driver->step(0.1) stops part-way into the opening animation. A hide asked for then is deferred:
// the list stays open until the animation ends, and then closes and runs its completion.
TEST_F(InlineListTest, aCloseAskedForDuringTheOpeningIsDoneWhenItEnds) {
    auto& m = month();
    driver->tap(centre(cell(16)));
    driver->step(0.1); // opening
    ASSERT_TRUE(m.isInlineAnimating());
    bool closed = false;
    m.hideInlineEvents(false, 0.3, [&] { closed = true; });
    EXPECT_FALSE(m.inlineHidden());
    drain();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(m.inlineHidden());
    // The shown report still arrives before the hidden one, even though the close was requested
    // mid-opening.
    EXPECT_EQ(listReports(), (Log{"listShown 2026-12-16", "listHidden 2026-12-16"}));
}

// The ways the grid moves to another month under an open (or opening) list.
std::vector<std::pair<const char*, std::function<void()>>> gridMoves(XQCalendar& calendar, ui::TestDriver& driver) {
    // The lambdas capture calendar and driver by reference, so both must outlive the returned
    // vector.
    return {
        {"navigate", [&] { calendar.navigateForward(false); }},
        {"navigate animated", [&] { calendar.navigateForward(true); }},
        {"swipe", [&] { driver.pan({370, 400}, {20, 400}, 0.1, 4); }},
        {"update", [&] { calendar.setDisplayedDate(day(2027, 1, 16), true); }},
    };
}

// The list closes before the grid changes, also while it opens: the delegate hears the day
// that was tapped shown and hidden, never a day of the next month.
TEST_F(InlineListTest, theGridMovingClosesTheListFirst) {
    auto& m = month();
    // Four moves times two states make eight rounds. show() brings December back before each
    // round.
    for (const auto& [name, move] : gridMoves(*calendar, *driver)) {
        for (bool opening : {false, true}) {
            SCOPED_TRACE(std::string(name) + (opening ? ", opening" : ", open"));
            show(day(2026, 12, 15));
            driver->tap(centre(cell(16)));
            // A step of 0.1 leaves the opening animation running, while a step of 1 lets it end;
            // the ASSERT below checks which state was reached.
            driver->step(opening ? 0.1 : 1);
            ASSERT_EQ(m.isInlineAnimating(), opening);
            move();
            // The list is already hidden right after move() and before any drain, so the close
            // happens synchronously.
            EXPECT_TRUE(m.inlineHidden());
            EXPECT_TRUE(m.inlineEventsView()->isHidden());
            drain();
            // Only the year and month are compared, because the moves land on different days of
            // January.
            EXPECT_EQ(text(calendar->displayedDate()).substr(0, 7), "2027-01");
            EXPECT_EQ(listReports(), (Log{"listShown 2026-12-16", "listHidden 2026-12-16"}));
        }
    }
}

// A mode change while the list opens (here from the selection report) closes it at once
// for good; a calendar that goes closes it as well.
TEST_F(InlineListTest, aModeChangeWhileItOpensAndTheCalendarGoingCloseTheList) {
    auto& m = month();
    driver->tap(centre(cell(16)));
    driver->step(0.1);
    // The mode change lands mid-opening: it hides the list at once and also stops the animation.
    m.setInlineEventsViewMode(XQCalendarInlineEventsViewModePopover);
    EXPECT_TRUE(m.inlineHidden());
    EXPECT_FALSE(m.isInlineAnimating());
    // With the list already closed, later navigation and the mode change add no further reports.
    calendar->navigateForward(false);
    calendar->setViewMode(XQCalendarViewModeWeek);
    drain();
    EXPECT_TRUE(m.inlineEventsView()->isHidden());
    EXPECT_EQ(listReports(), (Log{"listShown 2026-12-16", "listHidden 2026-12-16"}));

    calendar->setViewMode(XQCalendarViewModeMonth);
    m.setInlineEventsViewMode(XQCalendarInlineEventsViewModeInline);
    show(day(2026, 12, 15));
    tapDay(16);
    takeLog();
    auto presenter = calendar->presenter();
    calendar->removeFromSuperview();
    calendar.reset();
    EXPECT_EQ(takeLog(), (Log{"listHidden 2026-12-16"}));
}

// The height is 44 per event and capped at 130, so five events give 130.
TEST_F(InlineListTest, theListHeights) {
    auto view = month().inlineEventsView();
    EXPECT_EQ(view->heightForEventCount(1), 44);
    EXPECT_EQ(view->heightForEventCount(2), 88);
    EXPECT_EQ(view->heightForEventCount(5), 130);
    // With a fixed height, even a single event gets the full 130.
    view->setFixedHeight(true);
    EXPECT_EQ(view->heightForEventCount(1), 130);
}

} // namespace
} // namespace cal::test

namespace cal::test {
namespace {

TEST(InlineEventTimeText, allDayAndClampedTimes) {
    auto cal = fnd::Calendar::make();
    auto event = XQCalendarEvent::make();
    // The event runs from 20:00 on the 14th to 08:00 on the 16th, so it covers the whole of the
    // 15th and reads "all day".
    event->setStartDate(day(2026, 12, 14, 20));
    event->setEndDate(day(2026, 12, 16, 8));
    EXPECT_EQ(inlineEventTimeText(*event, day(2026, 12, 15), cal), "all day");
    event->setStartDate(day(2026, 12, 15, 9));
    // When the event starts on the 15th but ends after it, the end is clamped to the day's last
    // minute.
    EXPECT_EQ(inlineEventTimeText(*event, day(2026, 12, 15), cal), "09:00 AM - 11:59 PM");
    event->setEndDate(day(2026, 12, 15, 13, 30));
    EXPECT_EQ(inlineEventTimeText(*event, day(2026, 12, 15), cal), "09:00 AM - 01:30 PM");
    // The all-day flag wins over the same-day times set above.
    event->setAllDay(true);
    EXPECT_EQ(inlineEventTimeText(*event, day(2026, 12, 15), cal), "all day");
}

} // namespace
} // namespace cal::test

#include "OLMCalendar/Presenters/Month/XQCalendarInlineViewTableViewCell.h"

namespace cal::test {
namespace {

TEST_F(InlineListTest, rowsShowTheDaysEventsAndFollowTheirChanges) {
    struct Selecting : ListDelegate {
        using ListDelegate::ListDelegate;
        // Logs the chosen event's title, so a row tap can be checked in the shared log.
        void monthPresenterInlineEventSelected(XQCalendarMonthPresenter&, const XQCalendarEventRef& event) override {
            log->push_back("selected " + event->title());
        }
    };
    auto selecting = std::make_shared<Selecting>(&log);
    month().setDelegate(selecting);
    tapDay(16);
    const auto table = month().inlineEventsView()->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    auto row = std::dynamic_pointer_cast<XQCalendarInlineViewTableViewCell>(
        table->cellForRowAtIndexPath(fnd::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), "Event 2");
    EXPECT_EQ(row->detailTextLabel()->text(), "10:00 AM - 11:00 AM");
    EXPECT_TRUE(row->imageView()->image());
    // A re-bind with more events reloads the rows.
    events->add(day(2026, 12, 16), 1);
    calendar->update(false);
    drain();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    takeLog();
    row = std::dynamic_pointer_cast<XQCalendarInlineViewTableViewCell>(
        table->cellForRowAtIndexPath(fnd::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(row);
    // Converting to nullptr gives the row's frame in window coordinates, which is what the
    // driver's tap expects.
    const gfx::Rect frame = row->convertRectToView(row->bounds(), nullptr);
    driver->tap({frame.midX(), frame.midY()});
    drain();
    EXPECT_EQ(takeLog(), (Log{"selected Event 2"}));
}

} // namespace
} // namespace cal::test

namespace cal::test {
namespace {

// Built on the inline fixture's events, but switched to popover mode after its setup.
class InlinePopoverTest : public InlineListTest {
protected:
    void SetUp() override {
        InlineListTest::SetUp();
        month().setInlineEventsViewMode(XQCalendarInlineEventsViewModePopover);
    }
    // Whether the list is back in the presenter, hidden and closed.
    static void expectListReturned(XQCalendarMonthPresenter& m) {
        EXPECT_EQ(m.inlineEventsView()->superview(), &m);
        EXPECT_TRUE(m.inlineEventsView()->isHidden());
        EXPECT_TRUE(m.inlineHidden());
        EXPECT_EQ(m.presenterRow(), 10000);
        EXPECT_EQ(m.inlinePreviewDelta(), 0);
    }
};

TEST_F(InlinePopoverTest, listsTheDayInAPopoverPointingUpAtTheCell) {
    auto& m = month();
    tapDay(16);
    auto popover = m.popover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isPopoverVisible());
    // The content is 300 wide and as tall as the inline list would be for the 16th's two events.
    EXPECT_EQ(popover->popoverContentSize(), (gfx::Size{300, 88}));
    EXPECT_EQ(popover->popoverArrowDirection(), ui::PopoverArrowDirectionUp);
    // The arrow tip sits at the bottom centre of the cell, in window coordinates.
    const gfx::Rect c = cell(16).convertRectToView(cell(16).bounds(), nullptr);
    EXPECT_EQ(popover->arrowTip(), (gfx::Point{c.midX(), c.maxY()}));
    EXPECT_EQ(popover->backgroundColor(), gfx::Color::rgba(0.212, 0.212, 0.212, 1));
    // The presenter's single list view moves into the popover's content view rather than being
    // copied.
    EXPECT_EQ(m.inlineEventsView()->superview(), popover->contentViewController()->view().get());
    EXPECT_EQ(m.inlineEventsView()->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(m.inlineHidden());
    // Every cell shown builds a new popover; the old one goes at once. (A tap on the grid
    // while one is shown only dismisses it.)
    m.showInlineEventsForCell(cell(15), true);
    ASSERT_TRUE(m.popover());
    ASSERT_NE(m.popover(), popover);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(m.popover()->popoverContentSize(), (gfx::Size{300, 44}));
    EXPECT_EQ(m.inlineEventsView()->superview(), m.popover()->contentViewController()->view().get());
}

TEST_F(InlinePopoverTest, aDismissalByTheUserReturnsTheListSoTheInlineModeStartsClosed) {
    auto& m = month();
    tapDay(16);
    // (20, 820) lies outside the popover's frame, so the tap dismisses it.
    driver->tap({20, 820}); // outside the popover
    drain();
    EXPECT_FALSE(m.popover());
    expectListReturned(m);
    // After the user's dismissal, switching back to inline mode leaves the rows at their plain
    // offsets: row 3 starts at 396.75.
    m.setInlineEventsViewMode(XQCalendarInlineEventsViewModeInline);
    m.setNeedsLayout();
    m.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell(20).frame().origin.y, 3 * 132.25); // no rows pushed under a missing list
    tapDay(15);
    EXPECT_EQ(m.inlineEventsView()->frame().size.height, 44);
}

TEST_F(InlinePopoverTest, closesInCodeReturnTheList) {
    auto& m = month();
    const std::function<void()> closes[] = {
        [&] { calendar->navigateForward(true); },
        [&] { m.setInlineEventsViewMode(XQCalendarInlineEventsViewModeInline); },
        [&] { calendar->setViewMode(XQCalendarViewModeWeek); },
    };
    for (const auto& close : closes) {
        calendar->setViewMode(XQCalendarViewModeMonth);
        m.setInlineEventsViewMode(XQCalendarInlineEventsViewModePopover);
        show(day(2026, 12, 15));
        tapDay(16);
        // The pointer difference gives the index of the current closure for the trace.
        SCOPED_TRACE(&close - closes);
        auto popover = m.popover();
        ASSERT_TRUE(popover && popover->isPopoverVisible());
        close();
        // The popover is already hidden before any drain, so a close in code dismisses it
        // synchronously.
        EXPECT_FALSE(popover->isPopoverVisible());
        drain();
        expectListReturned(m);
        EXPECT_EQ(m.popover(), popover); // only the user's dismissal clears it
    }
}

// Navigation by code, by swipe or by an update dismisses the popover and takes its list back
// at once, before the grid's cells show the next month.
TEST_F(InlinePopoverTest, theGridMovingClosesThePopoverFirst) {
    auto& m = month();
    auto moves = gridMoves(*calendar, *driver);
    // The popover takes the touches around it: the swipe is set up as the pan would.
    moves[2].second = [&] {
        ASSERT_TRUE(m.startInteractiveTransition());
        m.currentTransition()->finishTransition();
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        show(day(2026, 12, 15));
        tapDay(16);
        auto popover = m.popover();
        ASSERT_TRUE(popover && popover->isPopoverVisible());
        // Each move must hide the popover and return the list, with no day cell attached, before
        // the run loop runs.
        move();
        EXPECT_FALSE(popover->isPopoverVisible());
        expectListReturned(m);
        EXPECT_EQ(m.inlineEventsView()->dayCell(), nullptr);
        drain();
        EXPECT_EQ(text(calendar->displayedDate()).substr(0, 7), "2027-01");
    }
}

// A data source of the callback form whose answers wait until the test sends them.
class LateEvents : public XQCalendarDataSource {
public:
    // Event lists keyed by the date's text; a test fills it directly.
    std::map<std::string, XQCalendarEvents> days;
    // Pending requests, each the start date's text paired with the callback to answer it.
    std::vector<std::pair<std::string, EventsCallback>> waiting;
    // Records the request and answers nothing yet; the end date is ignored.
    bool calendarEventsFromDate(XQCalendar&, const fnd::Date& from, const fnd::Date&,
                                EventsCallback callback) override {
        waiting.emplace_back(text(from), std::move(callback));
        return true;
    }
    // The queue is moved out first, so any request a callback triggers goes into a fresh queue
    // instead of the loop's.
    void answer() {
        auto answers = std::move(waiting);
        // A moved-from vector is valid but unspecified, so clear() makes it certainly empty.
        waiting.clear();
        // days[key] inserts an empty list for an unknown date, so such a request is answered with
        // no events.
        for (auto& [key, callback] : answers) callback(days[key]);
    }
};

// Runs the same scenario in inline mode and in popover mode.
TEST_F(InlineListTest, aLateAnswerReloadsTheOpenListAndPopover) {
    auto late = std::make_shared<LateEvents>();
    // Swapping the data source does not carry events over, so the fixture's days are copied in.
    late->days = events->days;
    calendar->setDataSource(late);
    for (auto mode : {XQCalendarInlineEventsViewModeInline, XQCalendarInlineEventsViewModePopover}) {
        month().setInlineEventsViewMode(mode);
        // Each round reloads and answers before the tap, so the grid and the list have data when
        // the 15th is tapped.
        late->days = events->days;
        calendar->reloadData();
        late->answer();
        drain();
        tapDay(15);
        ASSERT_FALSE(month().inlineHidden());
        const auto table = month().inlineEventsView()->tableView();
        EXPECT_EQ(table->numberOfRowsInSection(0), 1);
        // The day gains two events; the calendar asks again and the answer comes late.
        late->days[text(day(2026, 12, 15))] = events->days[text(day(2026, 12, 24))];
        calendar->update(false);
        // The 15th's three new events (copied from the 24th) are not in the table yet, because the
        // answer is still held.
        EXPECT_EQ(table->numberOfRowsInSection(0), 1);
        late->answer();
        drain();
        // The late answer reloads the open list. Its three rows give the capped 130 inline, or 300
        // × 130 as popover content.
        EXPECT_EQ(table->numberOfRowsInSection(0), 3);
        if (mode == XQCalendarInlineEventsViewModeInline)
            EXPECT_EQ(month().inlineEventsView()->frame().size.height, 130);
        else
            EXPECT_EQ(month().popover()->popoverContentSize(), (gfx::Size{300, 130}));
        // An answer without events closes the list.
        late->days.clear();
        // With days emptied, every held request is answered with an empty list, and that closes
        // the list.
        calendar->update(false);
        late->answer();
        drain();
        EXPECT_TRUE(month().inlineHidden());
    }
}

} // namespace
} // namespace cal::test
