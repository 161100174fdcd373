/*
 * Shared helpers, fakes and fixtures for the calendar tests. day and text build and print dates in
 * the current calendar, and navigationReports filters a log. CalendarTest registers GridPresenter
 * for every view mode and FakeTransition for two transition modes. It builds a calendar whose
 * delegates all write to one log through RecordingDelegate, and puts the saved registrations back
 * in TearDown. GridPresenter maps its cells to grid days through dateWithOffset, and
 * FakeTransition records its calls and completes on the main queue, or holds those completions
 * until releaseHeldEnds. HostedCalendarTest adds a TestDriver window and touch helpers, and drops
 * its driver before the base teardown runs.
 */
#include "CalendarTestSupport.h"

#include "platform/foundation/Strings.h"
#include "platform/graphics/SystemColors.h"

#include <cmath>
#include <functional>
#include <utility>

OLM_DEFINE_CLASS(cal::test::GridPresenter, XQCalendarPresenterBase)
OLM_DEFINE_CLASS(cal::test::FakeTransition, XQViewTransition)

namespace cal::test {

// Builds the date from components in the current calendar and its time zone, so the same numbers
// name another instant once the default zone changes.
fnd::Date day(long year, long month, long dayOfMonth, long hour, long minute) {
    fnd::DateComponents comps;
    comps.year = year;
    comps.month = month;
    comps.day = dayOfMonth;
    comps.hour = hour;
    comps.minute = minute;
    return fnd::Calendar::current()->dateFromComponents(comps).value();
}

std::string text(const std::optional<fnd::Date>& date) {
    if (!date) return "nil";
    const auto c = fnd::Calendar::current()->components(fnd::CalendarUnitYear | fnd::CalendarUnitMonth |
                                                            fnd::CalendarUnitDay | fnd::CalendarUnitHour |
                                                            fnd::CalendarUnitMinute,
                                                        *date);
    // Midnight prints as the date alone and any other time adds hours and minutes, so a day
    // starting at 01:00 prints as 2016-10-16 01:00.
    std::string s = fnd::stringWithFormat("%04ld-%02ld-%02ld", *c.year, *c.month, *c.day);
    if (*c.hour != 0 || *c.minute != 0) s += fnd::stringWithFormat(" %02ld:%02ld", *c.hour, *c.minute);
    return s;
}

// rfind with position 0 only checks the start, so this keeps the entries beginning with either
// prefix, in their order.
Log navigationReports(const Log& log) {
    Log reports;
    for (const std::string& entry : log)
        if (entry.rfind("willNavigate", 0) == 0 || entry.rfind("didNavigate", 0) == 0) reports.push_back(entry);
    return reports;
}

// --- GridPresenter.

void GridPresenter::init(const gfx::Rect& frame) {
    XQCalendarPresenterBase::init(frame);
    for (int i = 0; i < columns * rows; ++i) {
        auto cell = ui::View::make();
        cell->setTag(i);
        _cells.push_back(cell);
        addSubview(cell);
    }
    // Laid out at once so the cells have frames before any layout pass, as pointOfDate reads them.
    layoutSubviews();
}

void GridPresenter::layoutSubviews() {
    XQCalendarPresenterBase::layoutSubviews();
    const double w = bounds().size.width / columns;
    const double h = bounds().size.height / rows;
    // Row-major: index i sits in column i % columns and row i / columns, the order cellIndex
    // inverts.
    for (int i = 0; i < columns * rows; ++i)
        _cells[i]->setFrame({(i % columns) * w, (i / columns) * h, w, h});
    // The first cell tells the shown month apart in snapshots: red in odd months, blue in even.
    if (XQCalendar* calendar = owner()) {
        const long month = calendar->calendar()->component(fnd::CalendarUnitMonth, calendar->displayedDate());
        _cells[0]->setBackgroundColor(month % 2 ? gfx::colors::red() : gfx::colors::blue());
    }
}

void GridPresenter::update(bool force) {
    updates.push_back(force);
    // Records the force flag and only schedules layout; the log line is written only once a log
    // has been attached.
    setNeedsLayout();
    if (log) log->push_back(force ? "update(YES)" : "update(NO)");
}

void GridPresenter::updateState(const std::optional<fnd::Date>& date) {
    XQCalendarPresenterBase::updateState(date);
    stateDates.push_back(date);
    if (log) log->push_back("updateState " + text(date));
}

long GridPresenter::cellIndex(gfx::Point point) const {
    const double w = bounds().size.width / columns;
    const double h = bounds().size.height / rows;
    // A zero width or height would make w or h zero and the divisions below infinite; the negated
    // test also catches NaN.
    if (!(w > 0 && h > 0)) return -1;
    const double col = std::floor(point.x / w);
    // floor sends points left of or above the grid to a negative column or row, which the range
    // check then refuses.
    const double row = std::floor(point.y / h);
    if (col < 0 || col >= columns || row < 0 || row >= rows) return -1;
    return static_cast<long>(row) * columns + static_cast<long>(col);
}

std::optional<fnd::Date> GridPresenter::dateFromPoint(gfx::Point point) {
    const long index = cellIndex(point);
    XQCalendar* calendar = owner();
    if (index < 0 || !calendar) return std::nullopt;
    // Cell i shows the i-th day of the displayed month's grid, the same mapping pointOfDate
    // searches.
    return calendar->dateWithOffset(index, 0, calendar->displayedDate());
}

std::shared_ptr<ui::View> GridPresenter::cellFromPoint(gfx::Point point) {
    const long index = cellIndex(point);
    return index < 0 ? nullptr : _cells[static_cast<std::size_t>(index)];
}

std::optional<gfx::Point> GridPresenter::pointOfDate(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    // Linear search for the cell showing date; returns that cell's centre, or nothing without an
    // owner or when no cell matches.
    for (long i = 0; calendar && i < columns * rows; ++i) {
        if (calendar->isDate(calendar->dateWithOffset(i, 0, calendar->displayedDate()), date, 28)) {
            const gfx::Rect f = _cells[static_cast<std::size_t>(i)]->frame();
            return gfx::Point{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
        }
    }
    return std::nullopt;
}

std::optional<fnd::Date> GridPresenter::step(long direction) {
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    // A positive stepDays moves that many days per step, so 7 with direction -1 goes a week back;
    // otherwise one calendar month.
    if (stepDays > 0)
        return calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitDay, direction * stepDays,
                                                      calendar->displayedDate());
    return calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitMonth, direction,
                                                  calendar->displayedDate());
}

std::optional<fnd::Date> GridPresenter::nextDate() {
    return step(1);
}

std::optional<fnd::Date> GridPresenter::prevDate() {
    return step(-1);
}

bool GridPresenter::isDateBefore(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    return calendar && date < calendar->displayedDate();
}

// --- FakeTransition.

void FakeTransition::beginTransition(const gfx::ImageRef& fromImage, const gfx::ImageRef& toImage,
                                     XQViewTransitionDirection direction) {
    setDirection(direction);
    from = fromImage;
    to = toImage;
    calls.push_back(fnd::stringWithFormat("begin %ld", direction));
}

void FakeTransition::transitionWithAnimation() {
    calls.push_back("play");
    // Playing, finishing and cancelling all end asynchronously, never inside the call, so the code
    // under test sees the transition open until the main queue runs.
    endLater(false);
}

void FakeTransition::updateTransition(double value) {
    calls.push_back("update");
    progress.push_back(value);
}

void FakeTransition::finishTransition() {
    calls.push_back("finish");
    endLater(false);
}

void FakeTransition::cancelTransition() {
    calls.push_back("cancel");
    endLater(true);
}

namespace {
// Shared by every FakeTransition; holdEnds only decides whether ends wait here or go straight to
// the main queue.
std::vector<std::function<void()>> heldEnds;
}

bool FakeTransition::holdEnds = false;

void FakeTransition::releaseHeldEnds() {
    // Clears the flag first, then swaps the list out so each held end is queued once, in the order
    // held; they run on the next drain, not here.
    holdEnds = false;
    for (auto& end : std::exchange(heldEnds, {}))
        fnd::dispatchAsync(fnd::mainQueue(), std::move(end));
}

void FakeTransition::endLater(bool canceled) {
    // A weak pointer lets an end whose transition is already destroyed do nothing instead of
    // completing it.
    std::weak_ptr<FakeTransition> weak = rt::weakFrom(this);
    auto end = [weak, canceled] {
        if (auto transition = weak.lock()) transition->completeTransition(canceled);
    };
    if (holdEnds)
        heldEnds.push_back(std::move(end));
    else
        fnd::dispatchAsync(fnd::mainQueue(), std::move(end));
}

// --- RecordingDelegate.

bool RecordingDelegate::calendarShouldSelectDate(XQCalendar&, const std::optional<fnd::Date>& date) {
    log->push_back("shouldSelect " + text(date));
    return refused.count(text(date)) == 0;
}

void RecordingDelegate::calendarDidSelectDate(XQCalendar&, const fnd::Date& date) {
    log->push_back("didSelect " + text(date));
}

void RecordingDelegate::calendarDidDeselectedDate(XQCalendar&, const fnd::Date& date) {
    log->push_back("didDeselect " + text(date));
}

void RecordingDelegate::calendarWillNavigateToDate(XQCalendar&, const fnd::Date& date) {
    log->push_back("willNavigate " + text(date));
}

void RecordingDelegate::calendarDidNavigateToDate(XQCalendar&, const fnd::Date& date) {
    log->push_back("didNavigate " + text(date));
}

void RecordingDelegate::calendarDidChangedViewModeFrom(XQCalendar&, XQCalendarViewMode from,
                                                       XQCalendarViewMode to) {
    log->push_back(fnd::stringWithFormat("didChangeViewMode %ld->%ld", from, to));
}

void RecordingDelegate::calendarDidTapCell(XQCalendar&, ui::View& cell) {
    log->push_back(fnd::stringWithFormat("didTapCell %ld", cell.tag()));
}

void RecordingDelegate::presenterBeginTransition(XQCalendarPresenter&, XQViewTransition&) {
    log->push_back("presenterBegin");
}

void RecordingDelegate::presenterFinishTransition(XQCalendarPresenter&, XQViewTransition&, bool canceled) {
    log->push_back(canceled ? "presenterFinish canceled" : "presenterFinish");
}

// --- CalendarTest.

void CalendarTest::SetUp() {
    // Saves each mode's presenter class before replacing it with GridPresenter, so TearDown can
    // put them back by index.
    for (long mode = 0; mode < XQCalendarViewModeCount; ++mode) {
        _savedPresenters.push_back(&XQCalendar::presenterClass(mode));
        XQCalendar::registerPresenterClass<GridPresenter>(mode);
    }
    // Transition modes count from 1 and are stored at index mode - 1; only Scroll and Float are
    // replaced, the others keep their registration.
    for (long mode = 1; mode <= XQCalendarTransitionModeCount; ++mode)
        _savedTransitions.push_back(XQCalendarPresenterBase::transitionClass(mode));
    XQCalendarPresenterBase::registerTransitionClass<FakeTransition>(XQCalendarTransitionModeScroll);
    XQCalendarPresenterBase::registerTransitionClass<FakeTransition>(XQCalendarTransitionModeFloat);

    // Made after registration, so its first presenter is a GridPresenter and grid() succeeds.
    calendar = XQCalendar::make(gfx::Rect{0, 0, 350, 300});
    delegate = std::make_shared<RecordingDelegate>(&log);
    calendar->setDelegate(delegate);
    grid().log = &log;
    grid().setDelegate(delegate);
    // Drops whatever setup wrote, so each test starts with an empty log.
    log.clear();
}

void CalendarTest::TearDown() {
    // Held completions are queued and drained while the calendar still exists; the second drain
    // runs work queued by its release; registrations are restored last so later tests see the
    // originals.
    FakeTransition::releaseHeldEnds();
    drain();
    calendar.reset();
    drain();
    for (long mode = 0; mode < XQCalendarViewModeCount; ++mode)
        XQCalendar::registerPresenterClass(mode, *_savedPresenters[static_cast<std::size_t>(mode)]);
    for (long mode = 1; mode <= XQCalendarTransitionModeCount; ++mode)
        XQCalendarPresenterBase::registerTransitionClass(
            mode, _savedTransitions[static_cast<std::size_t>(mode - 1)]);
}

GridPresenter& CalendarTest::grid() const {
    auto* presenter = dynamic_cast<GridPresenter*>(calendar->presenter().get());
    // Throws rather than returning null when the current mode shows another presenter.
    if (presenter == nullptr) throw std::logic_error("the current presenter is not a grid presenter");
    return *presenter;
}

void CalendarTest::drain() {
    // Up to 100 passes while each pass still ran something, so work that queues more work runs,
    // but work that keeps requeueing itself cannot hang the test.
    for (int i = 0; i < 100 && fnd::mainQueue().drain() != 0; ++i) {
    }
}

Log CalendarTest::takeLog() {
    // A moved-from vector is valid but unspecified; clear makes it empty.
    Log taken = std::move(log);
    log.clear();
    return taken;
}

void HostedCalendarTest::SetUp() {
    CalendarTest::SetUp();
    driver = std::make_unique<ui::TestDriver>(gfx::Size{350, 300});
    // The window matches the calendar's 350 by 300 frame; the log entries from the first layout
    // are dropped.
    driver->window()->addSubview(calendar);
    driver->runUntilIdle();
    takeLog();
}

void HostedCalendarTest::startPinch() {
    // Two fingers 100 points apart at y 150 close by 4 points each per step; after five steps they
    // stand at 145 and 205, where the pinch test lifts them.
    driver->touches({{1, ui::TouchPhaseBegan, {125, 150}, 0}, {2, ui::TouchPhaseBegan, {225, 150}, 0}});
    for (int i = 1; i <= 5; ++i) {
        driver->step();
        driver->touches({{1, ui::TouchPhaseMoved, {125.0 + 4 * i, 150}, 0},
                         {2, ui::TouchPhaseMoved, {225.0 - 4 * i, 150}, 0}});
    }
}

void HostedCalendarTest::TearDown() {
    // The driver is destroyed first, before the base teardown releases held ends, drains and
    // resets the calendar.
    driver.reset();
    CalendarTest::TearDown();
}

} // namespace cal::test
