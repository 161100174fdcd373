/*
 * Runs random sequences of steps against a calendar in a headless window and checks, after each
 * step, that its state, its presenters and the reports it makes to the application stay
 * consistent. generate draws a seeded sequence through drawStep. runSequence puts grid presenters
 * into view modes that have no presenter class of their own and builds a Harness. For each step it
 * takes a Snapshot, calls apply, then checkStep, and mixes the new state into a digest.
 * FuzzDelegate and FuzzSource answer every outgoing call, record begin/finish and show/hide pairs
 * in the Harness, and run the one armed action when its hook is reached. The first failed check
 * ends the run; shrink then drops chunks of steps while the same check still fails, and
 * installCrashReport prints the seed and steps if the process dies.
 */
#include "CalendarFuzz.h"

#include "../CalendarTestSupport.h"
#include "OLMCalendar/Presenters/Day/XQCalendarDayViewPresenter.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"
#include "OLMCalendar/Presenters/Month/XQCalendarMonthPresenter.h"
#include "OLMCalendar/Presenters/Year/XQCalendarYearPresenter.h"
#include "OLMCalendar/XQCalendarEvent.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Strings.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/MediaClock.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>

// Under AddressSanitizer its report ends with our own (the seed and the steps).
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// Defined only under AddressSanitizer; installCrashReport then also registers reportCrash as the
// sanitizer's death callback.
#define OLM_FUZZ_HAS_SANITIZER_CALLBACK 1
#endif

namespace cal::fuzz {

namespace {

// Small, and drawn at scale 1 while the sequences run: snapshots and frames are most of
// their cost.
constexpr gfx::Size kSize{210, 180};
// Seconds in a day. Adding it adds elapsed seconds, not a calendar day, so across a DST change it
// lands an hour off midnight.
constexpr double kDay = 24 * 3600;
// The media clock's reading at the start of every run, so that animation progress, computed from
// the clock, repeats exactly between runs of one sequence.
constexpr double kClockStart = 1000;

// Identifiers handed to fnd::Calendar::make. SetCalendar picks one by step.a modulo the count, so
// any value of a maps to an entry.
const char* const kCalendars[] = {"gregorian", "japanese", "hebrew",  "islamicCivil",
                                  "persian",   "republicOfChina", "buddhist"};
// The calendar's own zone first; then zones of half hours, a DST change at midnight, a
// half-hour DST shift and a day skipped altogether (Apia, 30 December 2011).
const char* const kZones[] = {"", "Pacific/Chatham", "Asia/Kathmandu", "America/Sao_Paulo", "Australia/Lord_Howe",
                              "Pacific/Apia"};
// The formatters' default first; then right-to-left scripts, other digits and calendars.
const char* const kLocales[] = {"",      "he_IL@calendar=hebrew", "ja_JP@calendar=japanese", "ar_EG",
                                "fa_IR", "th_TH",                 "zh_Hant_TW",              "de_DE"};

// How the data source answers the callback form (0: no data source).
enum SourceMode : long { NoSource, Sync, Now, Late, Twice, OtherThread, Never, SourceModes };

// Which delegate or data-source call an armed action waits for, and what it does there:
// every call the calendar, its presenters and cells make out to the application.
enum Hook : long {
    // Each value names one callback that passes it to fire. ArmDelegate draws 0 to Hooks - 1, and
    // fireHook casts a long back to this type.
    WillNavigate, DidNavigate, DidSelect, DidChangeViewMode, DidTapCell, PresenterBegin, PresenterFinish,
    ShouldSelect, DidDeselect, ViewForCell, UpdateVisuals, ShapeForEvent, TextForEvent, EventsForDate,
    EventsFromDate, InlineShow, InlineHide, InlineRowVisuals, InlineEventSelected, YearMonthText,
    YearDayBackground, YearDayAttributes, Hooks
};
// What an armed hook does when it is reached (see Harness::fire). NavigateOn has no case of its
// own and falls to fire's default branch, a forward navigation. ArmedKinds is the count that
// drawStep draws below.
enum Armed : long { DestroyCalendar, SwitchViewMode, RangeSelection, RefuseSelection, NavigateOn, ArmedKinds };

// Now plus a number of 86 400-second days, fractions included: nowPlusDays(1.5) is 36 hours from
// now. Steps hold offsets rather than dates, so a replayed sequence is relative to the moment it
// runs.
fnd::Date nowPlusDays(double days) {
    return fnd::Date::now().dateByAddingTimeInterval(days * kDay);
}

// Declared ahead so that FuzzSource, defined before Harness is complete, can refer to it.
struct Harness;
// Forwards to Harness::fire; FuzzSource calls this because it cannot call a member of the
// incomplete Harness directly.
bool fireHook(Harness& harness, long hook, XQCalendar& calendar);

// A data source whose answers depend on mode: only Sync answers the synchronous form, while the
// callback form answers at once, after some turns, twice, from another thread, or never.
class FuzzSource : public XQCalendarDataSource {
public:
    explicit FuzzSource(Harness& harness) : _harness(harness) {}
    // Overwritten by SetDataSource whenever the calendar's source is set.
    SourceMode mode = Now;
    // Counts Late answers only; it chooses how many turns the next late answer waits.
    unsigned long requests = 0;

    // Each turn posts itself again with one fewer, so the answer runs in the turns-th block the
    // main queue runs for it. With turns 3 the block is posted, posted again twice, and answers on
    // the third; turns of 0 or less answer on the first.
    static void answerLater(int turns, std::function<void()> answer) {
        fnd::dispatchAsync(fnd::mainQueue(), [turns, answer = std::move(answer)]() mutable {
            if (turns <= 1)
                answer();
            else
                answerLater(turns - 1, std::move(answer));
        });
    }

    // A fresh list holding one hour-long event titled "fuzz" that starts at the date; AskEvents
    // expects exactly this one event from any source that answers.
    static XQCalendarEvents eventsAt(const fnd::Date& date) {
        auto event = XQCalendarEvent::make();
        event->setStartDate(date);
        event->setEndDate(date.dateByAddingTimeInterval(3600));
        event->setTitle("fuzz");
        return {event};
    }
    // Only in Sync mode does the armed action get its chance here and an answer come back; every
    // other mode answers nullopt without reaching a hook.
    std::optional<XQCalendarEvents> calendarEventsForDate(XQCalendar& calendar, const fnd::Date& date) override {
        if (mode != Sync) return std::nullopt;
        fireHook(_harness, EventsForDate, calendar);
        return eventsAt(date);
    }
    // The hook is reached before the answer in every mode. The call returns true every time,
    // including in Never and NoSource modes, where the callback is never called.
    bool calendarEventsFromDate(XQCalendar& calendar, const fnd::Date& from, const fnd::Date&,
                                EventsCallback callback) override {
        fireHook(_harness, EventsFromDate, calendar);
        switch (mode) {
        case Now:
            callback(eventsAt(from));
            break;
        case Late:
            // After one to four turns of the main queue, as answers that take their time come.
            answerLater(1 + static_cast<int>(requests++ % 4), [callback, from] { callback(eventsAt(from)); });
            break;
        case Twice:
            callback(eventsAt(from));
            // The second answer comes on a later turn of the main queue, after the first has
            // already been handed over.
            fnd::dispatchAsync(fnd::mainQueue(), [callback, from] { callback(eventsAt(from)); });
            break;
        case OtherThread:
            // Answered from another thread, but before the call returns: an answer handed to
            // the main queue at a moment the scheduler picks would make runs differ.
            std::thread([callback, from] { callback(eventsAt(from)); }).join();
            break;
        default: // never
            break;
        }
        return true;
    }

private:
    Harness& _harness;
};

// Answers every calendar, presenter and year-presenter call with nothing or a default, and gives
// each call the armed action's chance. Along the way it tracks transition begin/finish pairs,
// navigation counts and inline-list show/hide pairs in the Harness, and fails on a mismatch.
class FuzzDelegate : public XQCalendarDelegate, public XQCalendarPresenterDelegate, public XQCalendarYearPresenterDelegate {
public:
    explicit FuzzDelegate(Harness& harness) : _harness(harness) {}
    bool calendarShouldSelectDate(XQCalendar& calendar, const std::optional<fnd::Date>&) override;
    void calendarDidSelectDate(XQCalendar& calendar, const fnd::Date&) override;
    void calendarWillNavigateToDate(XQCalendar& calendar, const fnd::Date&) override;
    void calendarDidNavigateToDate(XQCalendar& calendar, const fnd::Date&) override;
    void calendarDidChangedViewModeFrom(XQCalendar& calendar, XQCalendarViewMode, XQCalendarViewMode) override;
    void calendarDidTapCell(XQCalendar& calendar, ui::View&) override;
    void calendarDidDeselectedDate(XQCalendar& calendar, const fnd::Date&) override;
    std::shared_ptr<XQCalendarCell> calendarViewForCellOfKind(XQCalendar& calendar, XQCalendarCellType) override;
    void calendarUpdateVisualsForCell(XQCalendar& calendar, XQCalendarCell& cell) override;
    std::optional<std::shared_ptr<XQShape>> calendarShapeForEvent(XQCalendar& calendar,
                                                                  const XQCalendarEventRef&) override;
    std::optional<std::string> calendarTextForEvent(XQCalendar& calendar, const XQCalendarEventRef&) override;
    void monthPresenterUpdateVisualsForInlineEventCell(XQCalendarMonthPresenter& presenter,
                                                       XQCalendarInlineViewTableViewCell&) override;
    void monthPresenterInlineEventSelected(XQCalendarMonthPresenter& presenter, const XQCalendarEventRef&) override;
    std::optional<std::string> calendarYearPresenterTextForYearMonth(XQCalendar& calendar, XQCalendarYearPresenter&,
                                                                     long, long) override;
    void calendarDrawBackgroundForYearMonthDateInRect(XQCalendar& calendar, long, long, long, const gfx::Rect&) override;
    bool drawsBackgroundForDays() const override { return true; }
    std::optional<gfx::TextAttributes> calendarTextAttributesForYearMonthDate(XQCalendar& calendar, long, long,
                                                                              long) override;
    void presenterBeginTransition(XQCalendarPresenter&, XQViewTransition& transition) override;
    void presenterFinishTransition(XQCalendarPresenter&, XQViewTransition& transition, bool) override;
    void monthPresenterInlineEventsViewDidShowForCell(XQCalendarMonthPresenter& presenter,
                                                      XQCalendarDayCell& cell) override;
    void monthPresenterInlineEventsViewDidHideForCell(XQCalendarMonthPresenter& presenter,
                                                      XQCalendarDayCell& cell) override;

private:
    Harness& _harness;
};

// The calendar state that the checks compare before and after a step. A default Snapshot (mode -1,
// no dates) stands for no calendar. Selected dates are held as seconds since 1970, so a date
// selected in two ways counts once.
struct Snapshot {
    long mode = -1;
    std::optional<fnd::Date> displayed;
    std::optional<fnd::Date> minDate;
    std::optional<fnd::Date> maxDate;
    std::set<double> selected; // time stamps of every selected date and range end

    // Defaulted, so every field, the selected set included, takes part; badDate needs the whole
    // state unchanged.
    bool operator==(const Snapshot&) const = default;
};

// Owns the headless window, the calendar under test with its delegate and source, and everything
// the checks remember between steps.
struct Harness {
    std::unique_ptr<ui::TestDriver> driver;
    std::shared_ptr<XQCalendar> calendar;
    std::shared_ptr<FuzzDelegate> delegate;
    // Built in the initializer with a reference to this harness, which the source reaches again
    // through fireHook.
    std::shared_ptr<FuzzSource> source = std::make_shared<FuzzSource>(*this);
    // The mode last chosen by SetDataSource; makeCalendar reads it, so a recreated calendar gets
    // the same source, or none for NoSource.
    SourceMode sourceMode = NoSource;
    // Set once, by the first fail; runSequence applies no more steps after it is set.
    std::optional<Failure> failure;
    // The step being applied. fail records it and shrink cuts the sequence just after it; after
    // the last step it equals the sequence's length, for checkNavigates.
    std::size_t stepIndex = 0;
    // Transitions whose begin was reported and whose finish not yet.
    std::set<const XQViewTransition*> open;
    // Dates shown before the bounds last changed, or set by the application: a gesture may
    // return to them although they lie outside the bounds.
    std::set<double> allowedDisplayed;
    // Every displayed date seen since the start; checkStep copies them into allowedDisplayed
    // whenever the bounds change.
    std::set<double> seenDisplayed;
    // Month presenters adopted while their list was closed (whose every show is heard), each
    // with the cell it reported its inline list shown for and not yet hidden. Held weakly: a
    // presenter made later at a freed one's address is another.
    struct Heard {
        std::weak_ptr<XQCalendarMonthPresenter> presenter;
        // Compared by address with the cell a hide names, and cleared by any hide.
        const XQCalendarDayCell* shown = nullptr;
        std::optional<fnd::Date> shownDay; // the day the shown cell showed then
    };
    // Keyed by address, but heard() checks the weak pointer before it trusts an entry.
    std::map<const XQCalendarMonthPresenter*, Heard> inlineHeard;
    // Will-navigate reports of the calendar not yet followed by a did-navigate, and the
    // did-navigate reports heard.
    long navigationsOpen = 0;
    // Compared before and after SetDisplayedDate to learn whether a did-navigate came during the
    // call.
    long navigationsDone = 0;
    // What the run did, in brief (FNV-1a over the states after each step and the frames).
    std::uint64_t digest = 14695981039346656037ull;
    // The Hook that the armed action waits for, or -1 when nothing is armed. fire clears it before
    // acting, so an armed action runs at most once.
    long armedHook = -1;
    long armedAction = 0;
    // SwitchViewMode's view mode; even values also ask for animation.
    long armedArgument = 0;
    // Set by steps that change the bounds on purpose; checkStep then treats that step as one with
    // new bounds and clears it.
    bool boundsTouched = false;
    // The last step moved the displayed date or the view mode by a navigation.
    bool navigated = false;

    // The window is kSize. No calendar is made here; the first applied step makes one.
    Harness() {
        driver = std::make_unique<ui::TestDriver>(kSize);
        delegate = std::make_shared<FuzzDelegate>(*this);
    }
    // Removes the calendar, then gives the run loop one pass, so that work queued by the removal
    // runs while this harness, which the delegate and source refer to, still exists.
    ~Harness() {
        destroyCalendar();
        driver->runUntilIdle(1);
    }

    // Each byte is xored in and multiplied by the FNV-1a prime, in order, so the same bytes in the
    // same order always give the same digest. Doubles are mixed by their bytes.
    void mix(const void* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            digest = (digest ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
    }
    // A missing date is mixed as -1 seconds, and selected times in the set's ascending order, so
    // equal snapshots always mix alike.
    void mix(const Snapshot& s) {
        mix(&s.mode, sizeof s.mode);
        for (const auto& date : {s.displayed, s.minDate, s.maxDate}) {
            const double t = date ? date->timeIntervalSince1970() : -1;
            mix(&t, sizeof t);
        }
        for (double t : s.selected)
            mix(&t, sizeof t);
    }

    // Only the first failure is kept; later checks cannot replace it.
    void fail(const std::string& check, const std::string& detail) {
        if (!failure) failure = Failure{check, detail, stepIndex};
    }

    void makeCalendar() {
        // Set up before the harness knows it: a delegate call meanwhile does not destroy it.
        auto made = XQCalendar::make(gfx::Rect{{0, 0}, kSize});
        // Short waits for events asked synchronously: a data source that never answers costs
        // the wait each time (answers handed to the main queue come while it is drained).
        made->setEventsWaitTimeout(0.002);
        made->setDelegate(delegate);
        if (sourceMode != NoSource) made->setDataSource(source);
        driver->window()->addSubview(made);
        calendar = std::move(made);
        // Adopted only once calendar is set, since adoptPresenter reads it. The first displayed
        // date is recorded as seen, so after a change of bounds it may be returned to.
        adoptPresenter();
        seenDisplayed.insert(calendar->displayedDate().timeIntervalSince1970());
    }
    void destroyCalendar() {
        if (!calendar) return;
        // The pointer is moved out before the view is removed, so delegate calls made during
        // removal find calendar empty and cannot destroy it again. The calendar is released when
        // gone leaves scope.
        auto gone = std::move(calendar);
        calendar = nullptr;
        gone->removeFromSuperview();
    }
    // The presenter's delegate is set only on a presenter without an open transition, so that
    // no finish is heard whose begin was not.
    void adoptPresenter() {
        if (!calendar) return;
        // Year presenters get the delegate only when they have none; no transition or inline list
        // of theirs is tracked.
        if (auto* year = dynamic_cast<XQCalendarYearPresenter*>(calendar->presenter().get())) {
            if (!year->delegate()) year->setDelegate(delegate);
            return;
        }
        auto* base = dynamic_cast<XQCalendarPresenterBase*>(calendar->presenter().get());
        if (!base || base->delegate() || base->isTransitionOpen()) return;
        base->setDelegate(delegate);
        if (auto* month = dynamic_cast<XQCalendarMonthPresenter*>(base)) {
            // Only a list that is closed, still and without a popover is tracked, so every show
            // since adoption has been heard. A presenter adopted mid-show would later report a
            // hide with no show.
            if (month->inlineHidden() && !month->isInlineAnimating() && !month->popover())
                inlineHeard[month] = {rt::weakFrom(month), nullptr, std::nullopt};
        }
    }

    // Runs the armed action if it waits for `hook`; answers false to refuse a selection.
    bool fire(Hook hook, XQCalendar& target) {
        // Every hook passes through here; one that is not the armed hook answers true and changes
        // nothing.
        if (armedHook != hook) return true;
        armedHook = -1;
        switch (armedAction) {
        case DestroyCalendar:
            // Only the harness's own calendar is destroyed. A call from a calendar still being set
            // up in makeCalendar, or already being torn down, leaves things as they are.
            if (calendar.get() == &target) destroyCalendar();
            break;
        case SwitchViewMode:
            // Argument 4 switches to mode 4 with animation and 3 to mode 3 without; -1 asks for a
            // mode out of range, unanimated, since -1 % 2 is -1.
            target.setViewMode(armedArgument, armedArgument % 2 == 0);
            break;
        case RangeSelection:
            target.setSelectionMode(XQCalendarSelectionModeRange);
            break;
        case RefuseSelection:
            // Only calendarShouldSelectDate passes this answer on; any other hook armed with it
            // just disarms.
            return false;
        default:
            target.navigateForward(true);
            break;
        }
        return true;
    }

    // What was heard of `presenter`, if it was adopted so.
    Heard* heard(XQCalendarMonthPresenter& presenter) {
        // An entry whose presenter is gone, or whose address now belongs to another presenter, is
        // erased and treated as never adopted.
        const auto it = inlineHeard.find(&presenter);
        if (it == inlineHeard.end()) return nullptr;
        if (it->second.presenter.lock().get() == &presenter) return &it->second;
        inlineHeard.erase(it);
        return nullptr;
    }

    Snapshot snapshot() const {
        Snapshot s;
        // Without a calendar the snapshot keeps mode -1 and no dates, so two calendar-less
        // snapshots compare equal.
        if (!calendar) return s;
        s.mode = calendar->viewMode();
        s.displayed = calendar->displayedDate();
        s.minDate = calendar->minDate();
        s.maxDate = calendar->maxDate();
        auto add = [&](const std::optional<fnd::Date>& date) {
            if (date) s.selected.insert(date->timeIntervalSince1970());
        };
        add(calendar->selectedDate());
        if (const auto& range = calendar->dateRange()) {
            add(range->startDate());
            add(range->endDate());
        }
        // Only the dictionary's values are gathered; its keys are not looked at.
        for (const auto& entry : calendar->selectedDatesDict())
            add(entry.second);
        return s;
    }

    void apply(const Step& step);
    void pan(const Step& step);
    void pinch(const Step& step);
    void cut(long kind);
    void settle();
    void checkStep(const Step& step, const Snapshot& before);
    void checkReportsClosed(bool calendarGone);
    void checkNavigates();
    void checkPresenter();
    void checkCellStates();
    void scroll(const Step& step);
    void render();
    void badDate(const Step& step);
};

// The one hook whose answer reaches the calendar: false only when RefuseSelection is armed for
// ShouldSelect.
bool FuzzDelegate::calendarShouldSelectDate(XQCalendar& calendar, const std::optional<fnd::Date>&) {
    return _harness.fire(ShouldSelect, calendar);
}
void FuzzDelegate::calendarDidSelectDate(XQCalendar& calendar, const fnd::Date&) {
    _harness.fire(DidSelect, calendar);
}
void FuzzDelegate::calendarWillNavigateToDate(XQCalendar& calendar, const fnd::Date&) {
    // Counted only for the current calendar, so calls from one being destroyed open no navigation.
    if (_harness.calendar.get() == &calendar) ++_harness.navigationsOpen;
    _harness.fire(WillNavigate, calendar);
}
void FuzzDelegate::calendarDidNavigateToDate(XQCalendar& calendar, const fnd::Date& date) {
    if (_harness.calendar.get() == &calendar) {
        // One did-navigate ends the navigation (and the moves a delegate made inside it).
        _harness.navigationsOpen = 0;
        ++_harness.navigationsDone;
        // Compared by day, so a did-navigate to 10:30 passes while midnight of that same day is
        // displayed.
        if (!calendar.isDate(date, calendar.displayedDate(), XQCalendar::dayUnits))
            _harness.fail("navigation reports", "did-navigate to " + cal::test::text(date) + " while " +
                                                    cal::test::text(calendar.displayedDate()) + " is displayed");
    }
    _harness.fire(DidNavigate, calendar);
}
void FuzzDelegate::calendarDidChangedViewModeFrom(XQCalendar& calendar, XQCalendarViewMode, XQCalendarViewMode) {
    // A new view mode may bring a new presenter. It is adopted before the hook runs, so its
    // transitions are heard from their begin.
    if (_harness.calendar.get() == &calendar) _harness.adoptPresenter();
    _harness.fire(DidChangeViewMode, calendar);
}
void FuzzDelegate::calendarDidTapCell(XQCalendar& calendar, ui::View&) {
    _harness.fire(DidTapCell, calendar);
}
void FuzzDelegate::calendarDidDeselectedDate(XQCalendar& calendar, const fnd::Date&) {
    _harness.fire(DidDeselect, calendar);
}
std::shared_ptr<XQCalendarCell> FuzzDelegate::calendarViewForCellOfKind(XQCalendar& calendar, XQCalendarCellType) {
    _harness.fire(ViewForCell, calendar);
    return nullptr;
}
void FuzzDelegate::calendarUpdateVisualsForCell(XQCalendar& calendar, XQCalendarCell& cell) {
    // Days of even number draw their events as text, so that the text of an event is asked.
    if (auto* day = dynamic_cast<XQCalendarDayCell*>(&cell); day && day->date()) {
        // The day number comes from the calendar's own fnd::Calendar, so under a non-Gregorian
        // calendar which cells show text differs from the Gregorian day numbers.
        const auto number = calendar.calendar()->component(fnd::CalendarUnitDay, *day->date());
        day->style().setDisplayEventsAsText(number % 2 == 0);
    }
    _harness.fire(UpdateVisuals, calendar);
}
std::optional<std::shared_ptr<XQShape>> FuzzDelegate::calendarShapeForEvent(XQCalendar& calendar,
                                                                            const XQCalendarEventRef&) {
    _harness.fire(ShapeForEvent, calendar);
    return std::nullopt;
}
std::optional<std::string> FuzzDelegate::calendarTextForEvent(XQCalendar& calendar, const XQCalendarEventRef&) {
    _harness.fire(TextForEvent, calendar);
    return std::nullopt;
}
std::optional<std::string> FuzzDelegate::calendarYearPresenterTextForYearMonth(XQCalendar& calendar,
                                                                               XQCalendarYearPresenter&, long, long) {
    _harness.fire(YearMonthText, calendar);
    return std::nullopt;
}
void FuzzDelegate::calendarDrawBackgroundForYearMonthDateInRect(XQCalendar& calendar, long, long, long,
                                                                const gfx::Rect&) {
    _harness.fire(YearDayBackground, calendar);
}
std::optional<gfx::TextAttributes> FuzzDelegate::calendarTextAttributesForYearMonthDate(XQCalendar& calendar, long,
                                                                                        long, long) {
    _harness.fire(YearDayAttributes, calendar);
    return std::nullopt;
}
// Casts the long from FuzzSource back to a Hook; the value is always one of the enumerators passed
// by the source.
bool fireHook(Harness& harness, long hook, XQCalendar& calendar) {
    return harness.fire(static_cast<Hook>(hook), calendar);
}
// The presenter's calendar as the presenter sees it: none while the calendar is going away
// (its destructor ends the presenters' transitions).
XQCalendar* ownerOf(XQCalendarPresenter& presenter) {
    auto* base = dynamic_cast<XQCalendarPresenterBase*>(&presenter);
    return base ? base->owner() : nullptr;
}
void FuzzDelegate::monthPresenterUpdateVisualsForInlineEventCell(XQCalendarMonthPresenter& presenter,
                                                                 XQCalendarInlineViewTableViewCell&) {
    // Reached only while the presenter still has an owner; during the calendar's destruction the
    // hook is not reached at all.
    if (XQCalendar* calendar = ownerOf(presenter)) _harness.fire(InlineRowVisuals, *calendar);
}
void FuzzDelegate::monthPresenterInlineEventSelected(XQCalendarMonthPresenter& presenter, const XQCalendarEventRef&) {
    if (XQCalendar* calendar = ownerOf(presenter)) _harness.fire(InlineEventSelected, *calendar);
}

void FuzzDelegate::presenterBeginTransition(XQCalendarPresenter& presenter, XQViewTransition& transition) {
    // Keyed by the transition's address: an insert that finds it present is a second begin without
    // a finish between.
    if (!_harness.open.insert(&transition).second) _harness.fail("begin twice", "a transition began twice");
    if (XQCalendar* calendar = ownerOf(presenter)) _harness.fire(PresenterBegin, *calendar);
}
void FuzzDelegate::presenterFinishTransition(XQCalendarPresenter& presenter, XQViewTransition& transition, bool) {
    // Erasing nothing means a finish with no begin heard, or a second finish.
    if (_harness.open.erase(&transition) == 0)
        _harness.fail("finish without begin", "a transition finished that had not begun, or finished twice");
    if (XQCalendar* calendar = ownerOf(presenter)) _harness.fire(PresenterFinish, *calendar);
}
void FuzzDelegate::monthPresenterInlineEventsViewDidShowForCell(XQCalendarMonthPresenter& presenter,
                                                                XQCalendarDayCell& cell) {
    // Only adopted presenters are judged. Both the cell and its day are kept, so the hide can be
    // matched against each.
    Harness::Heard* heard = _harness.heard(presenter);
    if (heard) {
        if (heard->shown) _harness.fail("inline list", "shown again before its hide was reported");
        heard->shown = &cell;
        heard->shownDay = cell.date();
    }
    if (XQCalendar* calendar = ownerOf(presenter)) _harness.fire(InlineShow, *calendar);
}
void FuzzDelegate::monthPresenterInlineEventsViewDidHideForCell(XQCalendarMonthPresenter& presenter,
                                                                XQCalendarDayCell& cell) {
    Harness::Heard* heard = _harness.heard(presenter);
    if (heard) {
        // A hide must name the same cell object and find it showing the same day as at the show; a
        // cell reused for another date fails the second test.
        if (heard->shown != &cell) _harness.fail("inline list", "a hide reported for a cell not reported shown");
        else if (cell.date() != heard->shownDay)
            _harness.fail("inline list", "the hide names " + cal::test::text(cell.date()) + ", the list showed " +
                                             cal::test::text(heard->shownDay));
        // Cleared even after a mismatch, so one bad hide fails once and the next show starts
        // fresh.
        heard->shown = nullptr;
    }
    if (XQCalendar* calendar = ownerOf(presenter)) _harness.fire(InlineHide, *calendar);
}

// Runs one step against the calendar, first making a new one when the last was destroyed.
void Harness::apply(const Step& step) {
    if (!calendar) makeCalendar();
    XQCalendar& c = *calendar;
    // The application holds its calendar while it calls it, so a delegate call that lets it
    // go frees it at the end of the step. What the host does (touches, the clock, the run
    // loop, frames) holds nothing: a delegate call there frees the calendar there and then,
    // and those steps do not touch `c`.
    const bool byHost = step.action == Action::Tap || step.action == Action::Pan || step.action == Action::Pinch ||
                        step.action == Action::Clock || step.action == Action::Drain ||
                        step.action == Action::Settle || step.action == Action::Scroll ||
                        step.action == Action::Render;
    const auto keep = byHost ? nullptr : calendar;
    switch (step.action) {
    case Action::Tap:
        driver->tap({step.x, step.y}, static_cast<int>(step.a));
        break;
    case Action::Pan:
        pan(step);
        break;
    case Action::Pinch:
        pinch(step);
        break;
    case Action::SetViewMode:
        // drawStep sometimes gives a and c values outside their ranges. With d set the change is
        // interactive, and the block below drives its transition halfway and ends it.
        c.setViewMode(step.a, step.b != 0, step.c, step.d != 0);
        if (step.d != 0) {
            // The application drives its interactive change, and ends it.
            if (auto transition = c.transition()) {
                transition->updateTransition(0.5);
                transition->finishTransition();
            }
        }
        break;
    case Action::SetSelectionMode:
        c.setSelectionMode(step.a);
        break;
    case Action::SetBounds: {
        boundsTouched = true;
        // With x = -50 and y = 30, lo is 50 days ago and hi 30 days ahead. Case 1 then sets min
        // one day after hi and max at lo; case 2 sets max to whatever min the calendar kept.
        const fnd::Date lo = nowPlusDays(std::min(step.x, step.y));
        const fnd::Date hi = nowPlusDays(std::max(step.x, step.y));
        switch (step.a) {
        case 0:
            c.setMinDate(std::nullopt);
            c.setMaxDate(std::nullopt);
            break;
        case 1: // the wrong way round
            c.setMinDate(hi.dateByAddingTimeInterval(kDay));
            c.setMaxDate(lo);
            break;
        case 2:
            c.setMinDate(lo);
            c.setMaxDate(c.minDate());
            break;
        case 3:
            c.setMinDate(std::nullopt);
            c.setMaxDate(hi);
            break;
        case 4:
            c.setMinDate(lo);
            c.setMaxDate(std::nullopt);
            break;
        default:
            c.setMinDate(lo);
            c.setMaxDate(hi);
            break;
        }
        break;
    }
    case Action::SetDisplayedDate: {
        const fnd::Date date = nowPlusDays(step.x);
        allowedDisplayed.insert(date.timeIntervalSince1970());
        // The application's own move is told as coming, never as done (a move under way may
        // end meanwhile).
        const long open = navigationsOpen;
        const long done = navigationsDone;
        c.setDisplayedDate(date, step.b != 0);
        // Restored only when no did-navigate came during the call. A will-navigate from this call
        // is then not left open for settle to flag, while a move that did finish keeps the count
        // the did-navigate left.
        if (navigationsDone == done) navigationsOpen = open;
        break;
    }
    case Action::NavigateToDate:
        c.navigateToDate(nowPlusDays(step.x), step.b != 0);
        break;
    case Action::Navigate: {
        // The presenter's answer is judged unless a delegate call answered back meanwhile.
        const NavigationCheck check = beforeNavigation(c);
        const long armed = armedHook;
        const auto presenter = c.presenter();
        const bool moved = presenter && (step.a ? presenter->navigateForward(step.b != 0)
                                                : presenter->navigateBack(step.b != 0));
        // If an armed hook ran, the calendar was destroyed or the presenter was swapped during the
        // call, the answer is not judged.
        if (armedHook == armed && calendar.get() == &c && c.presenter() == presenter) {
            if (auto message = check(moved)) fail("navigation answer", *message);
        }
        break;
    }
    case Action::Reload:
        if (step.a == 0) c.reloadData();
        if (step.a == 1) c.update(step.b != 0);
        if (step.a == 2) c.clearSelection();
        if (step.a == 3) c.setAllowPinchZoom(step.b != 0);
        break;
    case Action::Select:
        if (step.a == 0) c.setSelectedDate(nowPlusDays(step.x));
        if (step.a == 1) c.setSelectedDate(std::nullopt);
        // Two dates that may coincide or come in either order.
        if (step.a == 2) c.setSelectedDates({nowPlusDays(step.x), nowPlusDays(step.y)});
        if (step.a == 3) c.setSelectedDatesRange(XQDateRange::make(nowPlusDays(step.x), nowPlusDays(step.y)));
        break;
    case Action::SetTransition:
        if (auto* base = dynamic_cast<XQCalendarPresenterBase*>(c.presenter().get())) {
            if (step.a == 0) base->setTransitionMode(step.b);
            if (step.a == 1) base->setTransitionIsVertical(step.b != 0);
            if (step.a == 2) base->setTransitionIsReverse(step.b != 0);
            // x is drawn in 0 to 1, giving a sensitivity of 0 to 60.
            if (step.a == 3) base->setPanGestureSensitivity(step.x * 60);
            if (step.a == 4) base->setTransitionDuration(step.x);
        }
        break;
    case Action::SetCalendar: {
        // make may give null for an identifier; the calendar is then set to null, and the weekday
        // and zone are skipped.
        auto cal = fnd::Calendar::make(kCalendars[static_cast<std::size_t>(step.a) % std::size(kCalendars)]);
        if (cal) {
            cal->setFirstWeekday(step.b);
            const std::size_t zone = static_cast<std::size_t>(step.c) % std::size(kZones);
            // Zone index 0 is empty and keeps the calendar's own zone.
            if (zone != 0) cal->setTimeZone(fnd::TimeZone::named(kZones[zone]));
        }
        c.setCalendar(cal);
        break;
    }
    case Action::SetDataSource:
        // a is drawn from 0 to SourceModes - 1, so the cast always yields a declared mode.
        sourceMode = static_cast<SourceMode>(step.a);
        source->mode = sourceMode;
        c.setDataSource(sourceMode == NoSource ? nullptr : source);
        break;
    case Action::AskEvents: {
        const fnd::Date date = nowPlusDays(step.x);
        const XQCalendarEvents events = c.eventsForDate(date);
        // Never and NoSource give nothing; the short wait set in makeCalendar bounds what Never
        // costs here.
        const bool answers = sourceMode == Sync || sourceMode == Now || sourceMode == Late ||
                             sourceMode == Twice || sourceMode == OtherThread;
        if (answers && events.size() != 1)
            fail("events", fnd::stringWithFormat("%ld events from a source that answers one", events.size()));
        if (!answers && !events.empty()) fail("events", "events from a source that answers none");
        break;
    }
    case Action::Clock:
        // Advances the driver by x; drawStep keeps x between 0 and 1.5.
        driver->step(step.x);
        break;
    case Action::Drain:
        // Runs only the main queue, without advancing the clock.
        fnd::mainQueue().drain();
        break;
    case Action::Settle:
        settle();
        break;
    case Action::ArmDelegate:
        // Replaces any action still armed; step.c is the argument that SwitchViewMode uses.
        armedHook = step.a;
        armedAction = step.b;
        armedArgument = step.c;
        break;
    case Action::Destroy:
        destroyCalendar();
        break;
    case Action::SetLocale: {
        const std::string_view id = kLocales[static_cast<std::size_t>(step.a) % std::size(kLocales)];
        // Index 0 is empty and clears the locale, leaving the formatters' default.
        c.setLocale(id.empty() ? std::nullopt : std::optional<fnd::Locale>(fnd::Locale(id)));
        if (step.b != 0) c.update(true);
        break;
    }
    case Action::MonthOptions:
        // If the presenter is of either class, its branch runs. a = 0 sets only the month's inline
        // list mode, which has no counterpart in the day view.
        if (auto* month = dynamic_cast<XQCalendarMonthPresenter*>(c.presenter().get())) {
            const bool on = step.b != 0;
            if (step.a == 0) month->setInlineEventsViewMode(step.b);
            if (step.a == 1) month->setWeekendsHidden(on);
            if (step.a == 2) month->setWeekNumbersHidden(on);
            if (step.a == 3) month->setEqualWeekNumber(on);
            if (step.a == 4) month->setTitleHidden(on);
            if (step.a == 5) month->setDayNamesHidden(on);
            if (step.a == 6) month->setHeaderIsSticky(on);
            if (step.d != 0) c.update(true);
        }
        // The day view's like settings.
        if (auto* day = dynamic_cast<XQCalendarDayViewPresenter*>(c.presenter().get())) {
            const bool on = step.b != 0;
            if (step.a == 1) day->setWeekendsHidden(on);
            if (step.a == 2) day->setWeekNumbersHidden(on);
            if (step.a == 3) day->setWeekHidden(on);
            if (step.a == 4) day->setTitleHidden(on);
            if (step.a == 5) day->setDayNamesHidden(on);
            if (step.d != 0) c.update(true);
        }
        break;
    case Action::Scroll:
        scroll(step);
        break;
    case Action::Render:
        render();
        break;
    case Action::BadDate:
        badDate(step);
        break;
    default:
        break;
    }
}

// A setting changed (or the calendar gone) while a finger is down.
void Harness::cut(long kind) {
    if (!calendar) return;
    // The application's own calls: it holds the calendar while it makes them.
    const auto keep = calendar;
    XQCalendar& c = *calendar;
    auto* base = dynamic_cast<XQCalendarPresenterBase*>(c.presenter().get());
    switch (kind) {
    case 1:
        c.setSelectionMode(XQCalendarSelectionModeRange);
        break;
    case 2:
        if (base) base->setTransitionMode(XQCalendarTransitionModeNone);
        break;
    case 3:
        if (base) base->setTransitionMode(XQCalendarTransitionModeCount + 3); // no class
        break;
    case 4:
        // The next view mode, wrapping from the last to 0.
        c.setViewMode((c.viewMode() + 1) % XQCalendarViewModeCount);
        break;
    case 5:
        boundsTouched = true;
        // The bounds now end at the shown date, under a finger that may be dragging past it.
        c.setMaxDate(c.displayedDate());
        break;
    case 6:
        destroyCalendar();
        break;
    case 7:
        c.reloadData();
        break;
    case 8:
        // Forty days past the shown date, so the move always crosses into another month.
        c.navigateToDate(c.displayedDate().dateByAddingTimeInterval(40 * kDay), true);
        break;
    case 9: { // away and, animated, back
        const XQCalendarViewMode mode = c.viewMode();
        c.setViewMode((mode + 1) % XQCalendarViewModeCount);
        c.setViewMode(mode, true);
        break;
    }
    default:
        break;
    }
}

// Drags finger 1 from (x, y) to (u, v) over a frames, one clock step per frame; at frame d, the
// cut chosen by c runs before the move. With a = 4 the finger passes 25, 50, 75 and 100 percent of
// the way.
void Harness::pan(const Step& step) {
    const gfx::Point from{step.x, step.y};
    const gfx::Point to{step.u, step.v};
    const long frames = std::max(1L, step.a);
    driver->touchDown(1, from);
    for (long i = 1; i <= frames; ++i) {
        driver->step();
        if (i == step.d) cut(step.c);
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        driver->touchMove(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    if (step.b == 1) {
        driver->touchCancel(1);
        return;
    }
    if (step.b == 2) {
        // Held still before the lift: no velocity left.
        driver->step(0.3);
        driver->touchMove(1, to);
        driver->step(0.3);
    }
    driver->touchUp(1, to);
}

// Two fingers 60 points apart around (x, y) scale linearly to u over a frames; at frame d, c = 1
// starts an interactive view-mode change, c = 2 switches to week, and c = 3 destroys the calendar.
void Harness::pinch(const Step& step) {
    const gfx::Point centre{step.x, step.y};
    const long frames = std::max(1L, step.a);
    const bool oneRests = step.v != 0;
    auto fingers = [&](double scale, ui::TouchPhase phase) {
        // Each finger's distance from the centre: at scale 1.5 the fingers are 90 points apart.
        const double half = 30 * scale;
        if (oneRests) // the second finger moves twice as far, and a little sideways
            return std::vector<ui::TouchInput>{{1, phase, {centre.x - 30, centre.y}, 0},
                                               {2, phase, {centre.x - 30 + 2 * half, centre.y + 40 * (scale - 1)}, 0}};
        return std::vector<ui::TouchInput>{{1, phase, {centre.x - half, centre.y}, 0},
                                           {2, phase, {centre.x + half, centre.y}, 0}};
    };
    driver->touches(fingers(1, ui::TouchPhaseBegan));
    double scale = 1;
    for (long i = 1; i <= frames; ++i) {
        driver->step();
        if (i == step.d && calendar) {
            const auto keep = calendar; // the application's own calls
            // Mode 1 + i % 3 is 1, 2 or 3, with the third argument alternating on i % 2 from frame
            // to frame.
            if (step.c == 1) calendar->setViewMode(step.c + i % 3, true, i % 2, true);
            if (step.c == 2) calendar->setViewMode(XQCalendarViewModeWeek, true);
            if (step.c == 3) destroyCalendar();
        }
        // u = 0.5 over 5 frames gives scales 0.9, 0.8, 0.7, 0.6 and 0.5.
        scale = 1 + (step.u - 1) * static_cast<double>(i) / static_cast<double>(frames);
        driver->touches(fingers(scale, ui::TouchPhaseMoved));
    }
    // b = 1 cancels both fingers at the last scale; any other b lifts them.
    driver->touches(fingers(scale, step.b == 1 ? ui::TouchPhaseCancelled : ui::TouchPhaseEnded));
    // An interactive change the application started mid-pinch is the application's to end.
    if (step.c == 1 && calendar) {
        if (auto transition = calendar->transition()) transition->finishTransition();
    }
}

// The scroll views within the calendar that show on screen, in tree order.
void collectScrollViews(ui::View& view, std::vector<std::shared_ptr<ui::ScrollView>>& out) {
    for (const auto& subview : view.subviews()) {
        if (subview->isHidden()) continue;
        if (auto scrollView = std::dynamic_pointer_cast<ui::ScrollView>(subview)) out.push_back(scrollView);
        collectScrollViews(*subview, out);
    }
}

// Inside one of the calendar's scroll views (a collection, the day's time line, a list): a
// drag along an axis, a flick, an offset set with or without animation, or a pinch.
void Harness::scroll(const Step& step) {
    if (!calendar) return;
    std::vector<std::shared_ptr<ui::ScrollView>> views;
    collectScrollViews(*calendar, views);
    if (views.empty()) return;
    // a picks among the visible scroll views, modulo their count.
    auto view = views[static_cast<std::size_t>(step.a) % views.size()];
    // The view's bounds in window coordinates, clipped to the window; a view wholly off screen is
    // left alone.
    const gfx::Rect shown =
        view->convertRectToView(view->bounds(), driver->window().get()).intersection(gfx::Rect{{0, 0}, kSize});
    if (shown.isEmpty()) return;
    // With a shown rect at (0, 60) of 210 by 120, x = 0.5 and y = 0.25, the finger starts at (105,
    // 90).
    const gfx::Point from{shown.origin.x + shown.size.width * step.x, shown.origin.y + shown.size.height * step.y};
    const bool vertical = step.c == 0;
    // u may be negative, dragging up or left: with a height of 120 and u = -0.5, the drag is 60
    // points up.
    const double travel = (vertical ? shown.size.height : shown.size.width) * step.u;
    const gfx::Point to = vertical ? gfx::Point{from.x, from.y + travel} : gfx::Point{from.x + travel, from.y};
    switch (step.b) {
    case 0:
        driver->pan(from, to, 0.4, static_cast<int>(step.d));
        break;
    case 1:
        driver->panAtSpeed(from, to, 2500, static_cast<int>(step.d));
        break;
    case 2:
    case 3: {
        const gfx::Size content = view->contentSize();
        // A fraction v of the content size along one axis; a v outside 0 to 1 puts the offset
        // beyond the content. Animated only when b is 2.
        view->setContentOffset({content.width * step.v * (vertical ? 0 : 1), content.height * step.v * (vertical ? 1 : 0)},
                               step.b == 2);
        break;
    }
    default: {
        // v from 0 to 1 gives scales from 0.5 to 2.
        const double scale = 0.5 + 1.5 * step.v;
        driver->pinch(from, 1, scale, 0.3, static_cast<int>(step.d), 40);
        break;
    }
    }
}

// A frame of the window, made by damage and checked against the same frame made whole.
// (Verifying every turn's frame would cost most of the run: frames are made on demand.)
void Harness::render() {
    // Damage mode is restored straight after, so that frames made by later steps are not verified;
    // a difference comes back through the handler that runSequence installs.
    driver->window()->setFrameMode(ui::FrameMode::verify);
    const auto image = driver->render();
    driver->window()->setFrameMode(ui::FrameMode::damage);
    if (!image) return fail("frame", "the window made no frame");
    // Only each row's pixel bytes are mixed, four per pixel, leaving out any padding the stride
    // adds.
    for (int y = 0; y < image->pixelHeight(); ++y)
        mix(image->data() + static_cast<std::size_t>(y) * image->stride(), static_cast<std::size_t>(image->pixelWidth()) * 4);
}

// A date no calendar can hold given to a date setter: refused, nothing changes.
void Harness::badDate(const Step& step) {
    // Indexed by b modulo their count: NaN, both infinities and magnitudes far past the range the
    // calendar accepts.
    static const double seconds[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 1e300, -1e300,
                                     2e14, -2e14};
    const fnd::Date bad = fnd::Date::fromTimeIntervalSince1970(seconds[static_cast<std::size_t>(step.b) % std::size(seconds)]);
    const fnd::Date good = nowPlusDays(step.x);
    XQCalendar& c = *calendar;
    const Snapshot before = snapshot();
    switch (step.a) {
    case 0:
        c.setDisplayedDate(bad, true);
        break;
    case 1:
        c.setMinDate(bad);
        break;
    case 2:
        c.setMaxDate(bad);
        break;
    case 3:
        c.setSelectedDate(bad);
        break;
    case 4:
        c.setSelectedDates({good, bad});
        break;
    case 5:
        c.setSelectedDatesRange(XQDateRange::make(good, bad));
        break;
    case 6:
        c.setSelectedDatesRange(XQDateRange::make(bad, good), good);
        break;
    default:
        c.navigateToDate(bad, step.c != 0);
        break;
    }
    // Skipped when an armed hook destroyed the calendar during the call; otherwise every field of
    // the snapshot must be unchanged.
    if (calendar && snapshot() != before)
        fail("bad date", fnd::stringWithFormat("setter %ld took %s", step.a, describe(step)));
}

// Searches the whole subtree depth first, hidden views included.
bool hasTransitionView(const ui::View& view) {
    for (const auto& subview : view.subviews()) {
        if (dynamic_cast<XQViewTransition*>(subview.get()) || hasTransitionView(*subview)) return true;
    }
    return false;
}

void Harness::settle() {
    // False means the run loop still had work when the limit of 30 passed.
    if (!driver->runUntilIdle(30)) fail("idle", "the run loop never went idle");
    // Every transition whose begin was heard must have finished by now.
    if (!open.empty()) fail("transition open", fnd::stringWithFormat("%ld transitions begun and never finished", open.size()));
    // At rest nothing runs: no transition view may cover anything in the window.
    if (hasTransitionView(*driver->window())) fail("transition view", "left in the window at rest");
    checkReportsClosed(!calendar);
    if (!calendar) return;
    if (auto* base = dynamic_cast<XQCalendarPresenterBase*>(calendar->presenter().get())) {
        if (base->isTransitionRunning() || base->isTransitionOpen()) fail("transition running", "after the clock ran on");
    }
    if (calendar->transition()) fail("view-mode transition", "still set after the clock ran on");
}

// Reports that come in pairs are closed: at rest, every will-navigate has had its did-navigate,
// and an inline list closed has reported its hide; when the calendar is gone, every list it
// showed has.
void Harness::checkReportsClosed(bool calendarGone) {
    if (calendarGone) navigationsOpen = 0; // the calendar going ends its move untold
    if (navigationsOpen > 0) fail("navigation reports", "a will-navigate without its did-navigate");
    for (auto it = inlineHeard.begin(); it != inlineHeard.end();) {
        auto presenter = it->second.presenter.lock();
        // A list counts as closed when the calendar is gone, its presenter freed, or it is hidden
        // and not animating; only then does a missing hide fail.
        const bool closed = calendarGone || !presenter || (presenter->inlineHidden() && !presenter->isInlineAnimating());
        if (it->second.shown && closed) fail("inline list", "shown and never reported hidden");
        // An entry is dropped with its calendar or its presenter; a live presenter's entry stays
        // for later steps.
        it = calendarGone || !presenter ? inlineHeard.erase(it) : std::next(it);
    }
}

// Inclusive at both ends. Both bounds must be set, which callers check first.
bool within(double t, const Snapshot& s) {
    return t >= s.minDate->timeIntervalSince1970() && t <= s.maxDate->timeIntervalSince1970();
}

// The current presenter is the calendar's and of its view mode's class.
void Harness::checkPresenter() {
    const auto& presenter = calendar->presenter();
    const XQCalendarViewMode mode = calendar->viewMode();
    // The mode is checked first because presenterClass is then called with it.
    if (mode < 0 || mode >= XQCalendarViewModeCount) return fail("presenter", "the view mode left 0...6");
    if (!presenter) return fail("presenter", "no presenter");
    // The presenter must be a direct subview of the calendar.
    if (presenter->superview() != calendar.get()) fail("presenter", "the current presenter is not in the calendar");
    if (!presenter->isKindOf(XQCalendar::presenterClass(mode)))
        fail("presenter", fnd::stringWithFormat("a %s in view mode %ld", presenter->objectClass().name(), mode));
}

// Like collectScrollViews: a hidden view and its subtree are skipped.
void collectDayCells(ui::View& view, std::vector<XQCalendarDayCell*>& out) {
    for (const auto& subview : view.subviews()) {
        if (subview->isHidden()) continue;
        if (auto* cell = dynamic_cast<XQCalendarDayCell*>(subview.get())) out.push_back(cell);
        collectDayCells(*subview, out);
    }
}

// At rest, the day cells on screen show the calendar's selection.
void Harness::checkCellStates() {
    if (!calendar || !calendar->presenter()) return;
    std::vector<XQCalendarDayCell*> cells;
    collectDayCells(*calendar->presenter(), cells);
    for (XQCalendarDayCell* cell : cells) {
        // Cells with no date, or owned by another calendar, are skipped.
        if (!cell->date() || cell->owner().get() != calendar.get()) continue;
        // Only the bits under the mask 240 are compared, on both sides; a cell's other state bits
        // may differ.
        const long expected = XQCalendarDayCell::selectionStateForDate(*calendar, *cell->date()) & 240;
        if ((cell->state() & 240) != expected) {
            fail("cell state", fnd::stringWithFormat("the cell of %s shows selection %ld, the calendar's is %ld",
                                                     cal::test::text(cell->date()), cell->state() & 240, expected));
            // Only the first differing cell is reported.
            return;
        }
    }
}

void Harness::checkStep(const Step& step, const Snapshot& before) {
    if (!calendar) {
        navigated = false;
        // Gone: every presenter it had ended its transitions on the way.
        if (!open.empty()) fail("transition open", "a destroyed calendar left a transition unfinished");
        checkReportsClosed(true);
        return;
    }
    // Tried again on every step, since a presenter with an open transition is passed over until
    // the transition ends.
    adoptPresenter();
    checkPresenter();
    if (step.action == Action::Settle) checkCellStates();
    const Snapshot after = snapshot();
    // The second flag is true only on a Settle right after a step that navigated.
    const CheckContext context{step.action == Action::Settle, navigated && step.action == Action::Settle};
    for (const auto& check : presenterChecks()) {
        if (auto message = check(*calendar, context)) fail("presenter", *message);
    }
    // (A displayed date the application sets is no navigation: scrolling presenters stay
    // where they are until their next layout.)
    navigated = (step.action == Action::Navigate || step.action == Action::NavigateToDate ||
                 step.action == Action::SetViewMode) &&
                (after.displayed != before.displayed || after.mode != before.mode);
    // Set, because the calendar exists and snapshot then reads its displayed date.
    const double displayed = after.displayed->timeIntervalSince1970();
    seenDisplayed.insert(displayed);

    // A step that began with no calendar counts as one with new bounds.
    const bool boundsKept = before.displayed && before.minDate == after.minDate && before.maxDate == after.maxDate;
    if (boundsTouched || !boundsKept) {
        // New bounds: what was shown so far may be returned to.
        allowedDisplayed.insert(seenDisplayed.begin(), seenDisplayed.end());
        boundsTouched = false;
        // No bounds are checked on a step whose bounds are new.
        return;
    }
    // Bounds not both set, or the wrong way round, skip the checks below.
    const bool sane = after.minDate && after.maxDate && *after.minDate <= *after.maxDate;
    const bool byUser = step.action == Action::Tap || step.action == Action::Pan || step.action == Action::Pinch ||
                        step.action == Action::Navigate || step.action == Action::NavigateToDate ||
                        step.action == Action::Clock || step.action == Action::Drain ||
                        step.action == Action::Settle;
    if (!sane || !byUser) return;
    // Only a change of the displayed date is judged; a date left out of bounds by an earlier step
    // passes unchanged.
    if (*after.displayed != *before.displayed && !within(displayed, after) && !allowedDisplayed.count(displayed))
        fail("displayed out of bounds", "a gesture or navigation showed " + cal::test::text(after.displayed));
    // Only dates newly selected in this step must lie within the bounds.
    for (double t : after.selected) {
        if (!before.selected.count(t) && !within(t, after))
            fail("selected out of bounds", "a gesture selected " + cal::test::text(fnd::Date::fromTimeIntervalSince1970(t)));
    }
}

// The last check of a run that did not fail. After settling, checking cells, drawing and clearing
// the bounds, a grid presenter must move on navigateForward and again on an animated navigateBack
// once settled; other presenters get no navigation check.
void Harness::checkNavigates() {
    armedHook = -1; // nothing in the delegate answers back now
    if (!calendar) makeCalendar();
    settle();
    checkCellStates();
    render();
    XQCalendar& c = *calendar;
    c.setMinDate(std::nullopt);
    c.setMaxDate(std::nullopt);
    auto* grid = dynamic_cast<cal::test::GridPresenter*>(c.presenter().get());
    if (!grid) return;
    const fnd::Date start = c.displayedDate();
    c.navigateForward(false);
    if (c.displayedDate() == start) fail("navigates", "navigateForward moved nothing");
    const fnd::Date moved = c.displayedDate();
    c.navigateBack(true);
    settle();
    // calendar is tested again because settle runs the run loop, where a delegate call may have
    // let it go.
    if (calendar && calendar->displayedDate() == moved) fail("navigates", "an animated navigateBack moved nothing");
}

// --- Generation.

struct Random {
    std::mt19937_64 engine;
    // Both ends included: integer(0, 6) can give 6.
    long integer(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(engine); }
    // The upper end is excluded.
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); }
    bool chance(double p) { return real(0, 1) < p; }
};

// Draws one step: an action chosen by weight, then its arguments in ranges that mostly make sense
// and now and then do not.
Step drawStep(Random& r) {
    // Weighted: gestures and the clock most, destruction seldom.
    static const std::vector<std::pair<Action, int>> weights = {
        {Action::Tap, 10},          {Action::Pan, 14},         {Action::Pinch, 6},
        {Action::SetViewMode, 5},   {Action::SetSelectionMode, 4}, {Action::SetBounds, 4},
        {Action::SetDisplayedDate, 3}, {Action::NavigateToDate, 4}, {Action::Navigate, 7},
        {Action::Reload, 3},        {Action::Select, 3},       {Action::SetTransition, 4},
        {Action::SetCalendar, 2},   {Action::SetDataSource, 2}, {Action::AskEvents, 3},
        {Action::Clock, 8},         {Action::Drain, 3},        {Action::Settle, 3},
        {Action::ArmDelegate, 3},   {Action::Destroy, 1},      {Action::SetLocale, 2},
        {Action::MonthOptions, 4},  {Action::Scroll, 8},       {Action::Render, 3},
        {Action::BadDate, 2},
    };
    int total = 0;
    for (const auto& w : weights)
        total += w.second;
    // The weights add up to 111. A pick of 25 passes Tap (10) and Pan (14), leaving 1, which falls
    // under Pinch's 6.
    long pick = r.integer(0, total - 1);
    Step s;
    for (const auto& w : weights) {
        if (pick < w.second) {
            s.action = w.first;
            break;
        }
        pick -= w.second;
    }
    switch (s.action) {
    case Action::Tap:
        // Up to 10 points outside the window on every side, so some taps miss the calendar.
        s.x = r.real(-10, kSize.width + 10);
        s.y = r.real(-10, kSize.height + 10);
        s.a = r.integer(1, 2);
        break;
    case Action::Pan:
        s.x = r.real(0, kSize.width);
        s.y = r.real(0, kSize.height);
        if (r.chance(0.7)) { // mostly along an axis, as swipes are
            const bool vertical = r.chance(0.3);
            const double d = r.real(-kSize.width * 0.8, kSize.width * 0.8);
            s.u = vertical ? s.x + r.real(-10, 10) : s.x + d;
            s.v = vertical ? s.y + d : s.y + r.real(-10, 10);
        } else {
            s.u = r.real(0, kSize.width);
            s.v = r.real(0, kSize.height);
        }
        s.a = r.integer(1, 40);
        s.b = r.integer(0, 2);
        // Half the pans cut nothing; the other half cut with a kind from 1 to 9.
        s.c = r.chance(0.5) ? 0 : r.integer(1, 9);
        // d lies within the frames, so a cut that is set always runs.
        s.d = r.integer(1, s.a);
        break;
    case Action::Pinch:
        // Keeps the centre at least 60 points from the side edges and 30 from the top and bottom.
        s.x = r.real(60, kSize.width - 60);
        s.y = r.real(30, kSize.height - 30);
        // A scale below or above 1, never strictly between 0.95 and 1.05.
        s.u = r.chance(0.5) ? r.real(0.2, 0.95) : r.real(1.05, 2.2);
        s.a = r.integer(1, 15);
        s.b = r.integer(0, 1);
        s.c = r.chance(0.6) ? 0 : r.integer(1, 3);
        s.d = r.integer(1, s.a);
        s.v = r.chance(0.3) ? 1 : 0; // one finger rests, the other moves (and pans)
        break;
    case Action::SetViewMode:
        // About one time in seven, a mode far outside 0 to 6.
        s.a = r.chance(0.85) ? r.integer(0, 6) : r.integer(-1000, 1000);
        s.b = r.integer(0, 1);
        s.c = r.chance(0.9) ? r.integer(0, 1) : r.integer(-3, 7);
        s.d = r.chance(0.2) ? 1 : 0;
        break;
    case Action::SetSelectionMode:
        s.a = r.chance(0.9) ? r.integer(0, 3) : r.integer(-5, 9);
        break;
    case Action::SetBounds:
        s.a = r.integer(0, 6);
        s.x = r.real(-400, 100);
        // The two ranges overlap in -100 to 100, so x may exceed y; apply orders them into lo and
        // hi.
        s.y = r.real(-100, 400);
        break;
    case Action::SetDisplayedDate:
    case Action::NavigateToDate:
    case Action::AskEvents:
        // Mostly within 200 days of now, otherwise up to 40 000 days either way.
        s.x = r.chance(0.8) ? r.real(-200, 200) : r.real(-40000, 40000);
        s.b = r.integer(0, 1);
        break;
    case Action::Navigate:
        s.a = r.integer(0, 1);
        s.b = r.integer(0, 1);
        break;
    case Action::Reload:
        s.a = r.integer(0, 3);
        s.b = r.integer(0, 1);
        break;
    case Action::Select:
        s.a = r.integer(0, 3);
        s.x = r.real(-100, 100);
        s.y = r.real(-100, 100);
        break;
    case Action::SetTransition:
        s.a = r.integer(0, 4);
        // Mostly transition modes 0 to 6, otherwise values from -3 to 12.
        s.b = r.chance(0.7) ? r.integer(0, 6) : r.integer(-3, 12);
        s.x = r.real(0, 1);
        break;
    case Action::SetCalendar:
        s.a = r.integer(0, static_cast<long>(std::size(kCalendars)) - 1);
        s.b = r.integer(0, 8);
        // Half the time zone index 0, the calendar's own zone.
        s.c = r.chance(0.5) ? 0 : r.integer(1, static_cast<long>(std::size(kZones)) - 1);
        break;
    case Action::SetLocale:
        s.a = r.integer(0, static_cast<long>(std::size(kLocales)) - 1);
        s.b = r.integer(0, 1);
        break;
    case Action::MonthOptions:
        s.a = r.chance(0.5) ? 0 : r.integer(1, 6);
        // For the inline mode (a = 0), b is 0 to 2, or one time in ten -2 to 5; for the other
        // switches it is 0 or 1.
        s.b = s.a == 0 && r.chance(0.1) ? r.integer(-2, 5) : r.integer(0, s.a == 0 ? 2 : 1);
        s.d = r.integer(0, 1);
        break;
    case Action::Scroll:
        s.a = r.integer(0, 3);
        s.b = r.integer(0, 4);
        s.c = r.chance(0.7) ? 0 : 1;
        s.d = r.integer(1, 12);
        s.x = r.real(0.1, 0.9);
        s.y = r.real(0.1, 0.9);
        s.u = r.real(-1.2, 1.2);
        // One time in ten, an offset fraction from -2 to 3, beyond the content.
        s.v = r.chance(0.9) ? r.real(0, 1) : r.real(-2, 3);
        break;
    case Action::SetDataSource:
        s.a = r.integer(0, SourceModes - 1);
        break;
    case Action::Clock:
        // Mostly short advances under 0.2, otherwise up to 1.5.
        s.x = r.chance(0.7) ? r.real(0, 0.2) : r.real(0, 1.5);
        break;
    case Action::BadDate:
        s.a = r.integer(0, 7);
        s.b = r.integer(0, 6);
        s.c = r.integer(0, 1);
        s.x = r.real(-100, 100);
        break;
    case Action::ArmDelegate:
        s.a = r.integer(0, Hooks - 1);
        s.b = r.integer(0, ArmedKinds - 1);
        // -1 to 7, giving SwitchViewMode odd, even and out-of-range modes.
        s.c = r.integer(-1, 7);
        break;
    default:
        break;
    }
    return s;
}

// The names follow the enumerators' order; the static_assert only checks that there are as many
// names as actions.
const char* actionName(Action action) {
    static const char* const names[] = {
        "tap",        "pan",      "pinch",  "setViewMode", "setSelectionMode", "setBounds", "setDisplayedDate",
        "navigateToDate", "navigate", "reload", "select",   "setTransition",    "setCalendar", "setDataSource",
        "askEvents",  "clock",    "drain",  "settle",      "armDelegate",      "destroy",   "setLocale",
        "monthOptions", "scroll", "render",   "badDate"};
    static_assert(std::size(names) == static_cast<std::size_t>(Action::Count));
    return names[static_cast<std::size_t>(action)];
}

// Read by reportCrash when the process dies. g_sequence points at the sequence only while
// runSequence runs it.
std::uint64_t g_seed = 0;
const Sequence* g_sequence = nullptr;
std::size_t g_step = 0;

// Prints the steps up to and including the one running, then the command that replays the seed.
void reportCrash() {
    std::fprintf(stderr, "\nfuzz: crashed in seed %llu at step %zu; the sequence up to it:\n",
                 static_cast<unsigned long long>(g_seed), g_step);
    if (g_sequence) {
        for (std::size_t i = 0; i <= g_step && i < g_sequence->size(); ++i)
            std::fprintf(stderr, "  %zu: %s\n", i, describe((*g_sequence)[i]).c_str());
    }
    std::fprintf(stderr, "replay: make fuzz SEED=%llu\n", static_cast<unsigned long long>(g_seed));
}

} // namespace

// The same seed and length always give the same steps, since only the seeded engine is drawn from.
Sequence generate(std::uint64_t seed, std::size_t length) {
    Random r{std::mt19937_64(seed)};
    Sequence sequence;
    sequence.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        sequence.push_back(drawStep(r));
    return sequence;
}

// Every field is printed whether or not the action uses it, so one line serves every action.
std::string describe(const Step& s) {
    return fnd::stringWithFormat("%s a=%ld b=%ld c=%ld d=%ld x=%.3f y=%.3f u=%.3f v=%.3f", actionName(s.action),
                                 s.a, s.b, s.c, s.d, s.x, s.y, s.u, s.v);
}

std::string describe(const Sequence& sequence) {
    std::string text;
    for (std::size_t i = 0; i < sequence.size(); ++i)
        text += fnd::stringWithFormat("  %zu: %s\n", i, describe(sequence[i]));
    return text;
}

// A function-local static, filled by callers and run by checkStep after every step.
std::vector<PresenterCheck>& presenterChecks() {
    static std::vector<PresenterCheck> checks;
    return checks;
}

namespace {

// Runs in a fixed setting and restores it afterwards: grid presenters in modes without a class of
// their own, a screen scale of 1, the clock at kClockStart and an empty main queue.
std::optional<Failure> runSequence(const Sequence& sequence, std::uint64_t* digest) {
    // Modes whose presenter is not built yet show the grid stand-in; the rest their own.
    std::vector<const rt::Class*> saved;
    for (long mode = 0; mode < XQCalendarViewModeCount; ++mode) {
        saved.push_back(&XQCalendar::presenterClass(mode));
        if (saved.back() == &XQCalendarPresenterBase::staticClass())
            XQCalendar::registerPresenterClass<cal::test::GridPresenter>(mode);
    }
    const double scale = gfx::screenScale();
    gfx::setScreenScale(1);
    // Every run starts at the same moment, whatever ran before it: animations' progress is
    // worked out from the clock's reading, and its rounding with it.
    ui::MediaClock::setTime(kClockStart);
    // Work left by an earlier run runs before this harness exists.
    fnd::mainQueue().drain();
    std::optional<Failure> failure;
    {
        // The inner scope destroys the harness, and with it the calendar, before the queue is
        // drained and the presenter classes restored.
        Harness harness;
        ui::Compositor::setMismatchHandler([&harness](const ui::FrameMismatch& mismatch) {
            // OLM_FUZZ_FRAMES=dir keeps both frames for a look.
            if (const char* dir = std::getenv("OLM_FUZZ_FRAMES"); dir && mismatch.damagedFrame && mismatch.wholeFrame) {
                mismatch.damagedFrame->writePNG(std::string(dir) + "/damaged.png");
                mismatch.wholeFrame->writePNG(std::string(dir) + "/whole.png");
            }
            harness.fail("frame", fnd::stringWithFormat("made by damage, %ld pixels differ from the whole frame, "
                                                        "first at (%d, %d): %08x, whole %08x",
                                                        mismatch.differingPixels, mismatch.x, mismatch.y, mismatch.damaged, mismatch.whole));
        });
        g_sequence = &sequence;
        // Stops after the step whose check failed; that step's state is still mixed into the
        // digest.
        for (std::size_t i = 0; i < sequence.size() && !harness.failure; ++i) {
            g_step = harness.stepIndex = i;
            const Snapshot before = harness.snapshot();
            harness.apply(sequence[i]);
            harness.checkStep(sequence[i], before);
            harness.mix(harness.snapshot());
        }
        if (!harness.failure) {
            harness.stepIndex = sequence.size();
            // Runs only when every step passed, with stepIndex past the last step so a failure
            // here is reported after them.
            harness.checkNavigates();
        }
        failure = harness.failure;
        if (digest) *digest = harness.digest;
        // Cleared before the harness, which the handler captures by reference, is destroyed.
        ui::Compositor::setMismatchHandler(nullptr);
    }
    g_sequence = nullptr;
    fnd::mainQueue().drain();
    gfx::setScreenScale(scale);
    for (long mode = 0; mode < XQCalendarViewModeCount; ++mode)
        XQCalendar::registerPresenterClass(mode, *saved[static_cast<std::size_t>(mode)]);
    return failure;
}

} // namespace

std::optional<Failure> run(const Sequence& sequence) {
    return runSequence(sequence, nullptr);
}

// Runs the sequence for its digest alone; a failure stops it early, and the digest covers only the
// steps that ran.
std::uint64_t digestOf(const Sequence& sequence) {
    std::uint64_t digest = 0;
    runSequence(sequence, &digest);
    return digest;
}

// For a failure at step 9 of 20, the first ten steps are kept. Chunks of 5 are then removed
// wherever the same check still fails, then chunks of 2, then 1, until no single step can go or
// maxRuns runs are spent.
Sequence shrink(const Sequence& sequence, const Failure& failure, const Runner& runner, std::size_t maxRuns) {
    // Drop chunks, halving their size, while the same check still fails.
    Sequence best(sequence.begin(), sequence.begin() + static_cast<long>(std::min(failure.step + 1, sequence.size())));
    std::size_t runs = 0;
    // After a pass that dropped something the chunk size is tried again, since removals may have
    // made new chunks removable.
    for (std::size_t chunk = std::max<std::size_t>(1, best.size() / 2); chunk >= 1 && runs < maxRuns;) {
        bool dropped = false;
        for (std::size_t start = 0; start < best.size() && runs < maxRuns;) {
            Sequence candidate = best;
            candidate.erase(candidate.begin() + static_cast<long>(start),
                            candidate.begin() + static_cast<long>(std::min(start + chunk, candidate.size())));
            ++runs;
            const auto result = runner(candidate);
            // Only the kind of check must match, not its step or detail; a candidate failing
            // another check, or none, is kept out.
            if (result && result->check == failure.check) {
                best = std::move(candidate);
                dropped = true;
            } else {
                // The chunk stays, so the next window starts after it; after a drop, the same
                // start is tried again on the shorter sequence.
                start += chunk;
            }
        }
        if (!dropped) {
            if (chunk == 1) break;
            chunk /= 2;
        }
    }
    return best;
}

void setCurrentSeed(std::uint64_t seed) {
    g_seed = seed;
}

// The handler resets the signal to its default and raises it again, so the process still ends by
// that signal, after the report.
void installCrashReport() {
#ifdef OLM_FUZZ_HAS_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(reportCrash);
#endif
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
        std::signal(signal, [](int number) {
            reportCrash();
            std::signal(number, SIG_DFL);
            std::raise(number);
        });
    }
}

} // namespace cal::fuzz
