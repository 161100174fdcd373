// An application that lets its calendar go from inside a delegate or data-source call the host
// made (layout while a view scrolls, drawing, a swipe): the calendar is freed once the call
// chain has returned, and nothing touches it after. Meant for the sanitizer build, where a use
// after free is a failure.

#include "CalendarTestSupport.h"

#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"
#include "OLMCalendar/Presenters/XQCalendarPresenterBase.h"
#include "OLMCalendar/XQCalendarEvent.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

// none does nothing. visuals, text and begin release the calendar from inside that call. The two
// navigate values make the event-text request move the calendar forward instead, unanimated or
// animated.
enum class Release { none, visuals, text, begin, navigateFromText, navigateAnimatedFromText };

class ReleasingDelegate : public XQCalendarDelegate, public XQCalendarPresenterDelegate, public XQCalendarDataSource {
public:
    std::shared_ptr<XQCalendar>* held = nullptr;
    Release at = Release::none;
    int begins = 0;

    // Disarms before acting, so a hook reached again from inside the navigation or release it
    // triggers does nothing.
    void fire(Release hook, XQCalendar& calendar) {
        if (hook != at) return;
        at = Release::none;
        if (hook == Release::navigateFromText || hook == Release::navigateAnimatedFromText) {
            calendar.navigateForward(hook == Release::navigateAnimatedFromText);
            return;
        }
        if (!held || !*held) return;
        // The local keeps the calendar alive until removeFromSuperview returns; when it goes out
        // of scope at the end of fire the test holds no reference, so the calendar is freed once
        // the host lets go of it too.
        const auto gone = std::move(*held);
        gone->removeFromSuperview();
    }

    void calendarUpdateVisualsForCell(XQCalendar& calendar, XQCalendarCell& cell) override {
        // Showing events as text is what makes day cells ask calendarTextForEvent, where the text
        // and navigate hooks fire.
        if (auto* day = dynamic_cast<XQCalendarDayCell*>(&cell)) day->style().setDisplayEventsAsText(true);
        fire(Release::visuals, calendar);
    }
    std::optional<std::string> calendarTextForEvent(XQCalendar& calendar, const XQCalendarEventRef&) override {
        fire(Release::text, calendar);
        fire(Release::navigateFromText, calendar);
        fire(Release::navigateAnimatedFromText, calendar);
        return std::nullopt;
    }
    void presenterBeginTransition(XQCalendarPresenter& presenter, XQViewTransition&) override {
        ++begins;
        // A presenter without an owner gives no calendar to act on.
        if (auto* base = dynamic_cast<XQCalendarPresenterBase*>(&presenter); base && base->owner())
            fire(Release::begin, *base->owner());
    }
    std::optional<XQCalendarEvents> calendarEventsForDate(XQCalendar&, const fnd::Date& date) override {
        XQCalendarEvents events;
        // Three one-hour events per date, starting 9, 10 and 11 hours after it: 3600 * 9 is 32400
        // seconds.
        for (int i = 0; i < 3; ++i) {
            auto event = XQCalendarEvent::make();
            event->setStartDate(date.dateByAddingTimeInterval(3600 * (9 + i)));
            event->setEndDate(date.dateByAddingTimeInterval(3600 * (10 + i)));
            event->setTitle("Event");
            events.push_back(event);
        }
        return events;
    }
};

class CalendarReleasedInDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<ui::TestDriver>(gfx::Size{320, 400});
        calendar = XQCalendar::make(gfx::Rect{0, 0, 320, 400});
        // held points at the fixture's own shared pointer, so fire empties the very pointer the
        // test uses; weak then tells whether the calendar was freed.
        delegate->held = &calendar;
        calendar->setDelegate(delegate);
        calendar->setDataSource(delegate);
        driver->window()->addSubview(calendar);
        weak = calendar;
    }
    void show(XQCalendarViewMode mode) {
        calendar->setViewMode(mode);
        // Each mode change builds a new presenter, so the presenter delegate is set again each
        // time.
        if (auto* base = dynamic_cast<XQCalendarPresenterBase*>(calendar->presenter().get())) base->setDelegate(delegate);
        driver->runUntilIdle();
    }
    // Depth-first: returns the first ScrollView in subview order, searching each subview's
    // children before its later siblings.
    std::shared_ptr<ui::ScrollView> firstScrollView(const ui::View& view) {
        for (const auto& subview : view.subviews()) {
            if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(subview)) return scroll;
            if (auto found = firstScrollView(*subview)) return found;
        }
        return nullptr;
    }

    std::unique_ptr<ui::TestDriver> driver;
    std::shared_ptr<ReleasingDelegate> delegate = std::make_shared<ReleasingDelegate>();
    std::shared_ptr<XQCalendar> calendar;
    std::weak_ptr<XQCalendar> weak;
};

} // namespace

TEST_F(CalendarReleasedInDelegateTest, WhileTheFlowViewLaysOutTheCellsItScrollsIn) {
    show(XQCalendarViewModeFlow);
    const auto scroll = firstScrollView(*calendar->presenter());
    ASSERT_TRUE(scroll);
    delegate->at = Release::visuals;
    // Scrolling three screen heights brings in new cells, whose visuals call the delegate, which
    // releases the calendar mid-layout.
    scroll->setContentOffset({0, scroll->bounds().size.height * 3}, false);
    driver->runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(CalendarReleasedInDelegateTest, WhileADayCellDrawsItsEventsOrASwipeBegins) {
    show(XQCalendarViewModeMonth);
    delegate->at = Release::text;
    calendar->update(true);
    driver->runUntilIdle();
    EXPECT_TRUE(weak.expired());

    // SetUp again makes a fresh driver and calendar in this fixture and points the same delegate
    // at the new calendar.
    SetUp();
    show(XQCalendarViewModeMonth);
    delegate->at = Release::begin;
    // A leftward pan of 210 points in 0.3 seconds begins a transition, and the begin hook releases
    // the calendar.
    driver->pan({250, 250}, {40, 250}, 0.3);
    driver->runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(CalendarReleasedInDelegateTest, ADelegateThatNavigatesWhileEventsAreDrawnStopsThatDrawing) {
    // The navigation binds the cells to other days, and their old events go.
    show(XQCalendarViewModeMonth);
    const fnd::Date shown = calendar->displayedDate();
    delegate->at = Release::navigateFromText;
    calendar->update(true);
    driver->runUntilIdle();
    EXPECT_NE(calendar->displayedDate(), shown);
    // at being back at none shows the navigate hook did run.
    EXPECT_EQ(delegate->at, Release::none);
}

TEST_F(CalendarReleasedInDelegateTest, ANavigationAskedWhileATransitionsPictureIsDrawnIsRefused) {
    // The first picture of an animated move draws cells that need it; a delegate navigating from
    // there must not begin a second transition under the first.
    show(XQCalendarViewModeMonth);
    const fnd::Date shown = calendar->displayedDate();
    delegate->at = Release::navigateAnimatedFromText;
    calendar->reloadData();
    calendar->navigateForward(true);
    driver->runUntilIdle();
    // Only the first transition began; the navigation asked for from inside its first picture
    // started none.
    EXPECT_EQ(delegate->begins, 1);
    EXPECT_NE(calendar->displayedDate(), shown);
}
