// The month view as an application shows it: the real calendar in a 390 x 844-point window
// at scale 3, each picture with a caption band above it.

#include "Demo.h"

#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarMonthTitleCell.h"
#include "OLMCalendar/Presenters/Month/XQCalendarMonthPresenter.h"
#include "OLMCalendar/Themes/XQCalendarDefaultTheme.h"
#include "OLMCalendar/Themes/XQCalendarIPadTheme.h"
#include "OLMCalendar/XQCalendar.h"
#include "OLMCalendar/XQCalendarEvent.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SystemColors.h"
#include "platform/graphics/Text.h"
#include "platform/ui/TestDriver.h"

#include <functional>
#include <map>
#include <string>

namespace olm::demo {

using namespace gfx;

// Builds the date in a fresh default calendar, not in any calendar set on an XQCalendar. For
// example, the Hebrew page still gets its dates from the default calendar.
fnd::Date at(long year, long month, long day, long hour, long minute) {
    fnd::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return *fnd::Calendar::make()->dateFromComponents(c);
}

std::string captionedPicture(const std::string& path, const std::string& caption, const std::vector<ImageRef>& shots,
                             Size size) {
    // The gap separates shots side by side. The inset places the caption and leaves room at both
    // ends of it.
    constexpr double gap = 12;
    constexpr double inset = 12;
    const double n = static_cast<double>(shots.size());
    // The sheet holds n shots with n - 1 gaps, plus the caption band. For two 390 x 844 shots that
    // is 2 x 390 + 12 = 792 by 844 + 44 = 888 points.
    const Size sheet{n * size.width + (n - 1) * gap, size.height + kCaption};
    const TextAttributes attributes{Font::boldSystemFont(15), systemColors::label(), ParagraphStyle{}};
    // The caption is measured with the same attributes it is drawn with, against the sheet less
    // both insets. For one 390-point shot the room is 366 points.
    checkCaptionFits(path, caption, sizeWithAttributes(caption, attributes).width, sheet.width - 2 * inset);
    // An opaque context at the current screen scale. At scale 3 a 390 x 888 sheet becomes 1170 x
    // 2664 pixels.
    beginImageContext(sheet, true, screenScale());
    if (GraphicsContext* c = currentContext()) {
        c->setFillColor(systemColors::secondarySystemBackground());
        c->fillRect({{0, 0}, sheet});
        // Drawn 13 points down inside the 44-point band.
        drawAtPoint(caption, {inset, 13}, attributes);
        // Shot i starts at x = i x (size.width + gap), below the band. A null shot leaves its slot
        // showing only the background.
        for (std::size_t i = 0; i < shots.size(); ++i)
            if (shots[i])
                c->drawImage(shots[i], {static_cast<double>(i) * (size.width + gap), kCaption, size.width, size.height});
    }
    const ImageRef image = imageFromCurrentImageContext();
    endImageContext();
    // Empty when no image came out or the PNG could not be written, which the callers' keep
    // lambdas then skip.
    return image && image->writePNG(path) ? path : std::string();
}

std::string calendarPicture(const std::string& path, const std::string& caption, Appearance appearance,
                            const std::function<void(XQCalendar&)>& configure, Size size) {
    // The appearance is set before the calendar is made, so the calendar is built and captured in
    // it.
    setCurrentAppearance(appearance);
    auto calendar = XQCalendar::make(Rect{0, 0, size.width, size.height});
    configure(*calendar);
    const ImageRef shot = calendar->takeScreenshot();
    // Back to light before the caption band is drawn and before any later picture starts.
    setCurrentAppearance(Appearance::light);
    return captionedPicture(path, caption, {shot}, size);
}

} // namespace olm::demo

namespace {

using namespace gfx;
using olm::demo::at;
using olm::demo::kCaption;
using olm::demo::calendarPicture;

// Three coloured events on most days of December 2026, a few all-day events across days.
class SampleEvents : public XQCalendarDataSource {
public:
    // Events are given for December and for 1 to 9 January only. The test looks at the month
    // alone, so any year's December qualifies. Timed counts follow (day x 7) % 4: days 1, 2, 3 and
    // 4 get 3, 2, 1 and 0 events, and the pattern repeats. The 10th of December gets seven.
    std::optional<XQCalendarEvents> calendarEventsForDate(XQCalendar& calendar, const fnd::Date& date) override {
        const auto& cal = calendar.calendar();
        const long day = cal->component(fnd::CalendarUnitDay, date);
        const long month = cal->component(fnd::CalendarUnitMonth, date);
        XQCalendarEvents events;
        if (month != 12 && !(month == 1 && day <= 9)) return events;
        const Color palette[] = {systemColors::systemRed(), systemColors::systemGreen(), systemColors::systemBlue(),
                                 systemColors::systemOrange(), systemColors::systemPurple()};
        // All-day conference on the 7th to 9th of both months. It is the only event using the
        // fifth palette colour, since timed events index the palette modulo 4.
        if (day >= 7 && day <= 9) events.push_back(make(date, "Conference", palette[4], true));
        // One busy day in December, more than a cell of text holds.
        const bool busy = month == 12 && day == 10;
        const long count = busy ? 7 : (day * 7) % 4;
        const char* titles[] = {"Standup", "Lunch with Ana", "Design review", "Gym"};
        const char* busyTitles[] = {"Standup", "Dentist", "Design review", "Lunch with Ana", "Call with Berlin",
                                    "Gym", "Book club"};
        for (long i = 0; i < count; ++i) {
            const char* title = busy ? busyTitles[i] : titles[(day + i) % 4];
            // Busy-day events start at 8 + i, so 8:00 to 14:00. Other days place theirs at 9:00,
            // 11:00 and 13:00. The title and colour both rotate with day + i, so neighbouring days
            // start on different entries.
            events.push_back(make(date, title, palette[(day + i) % 4], false, busy ? 8 + i : 9 + 2 * i));
        }
        return events;
    }

private:
    // Start and end are hour offsets from `day` in a fresh default calendar. An all-day event runs
    // 0 to 23 hours. A timed one lasts an hour: for example, busy index 6 runs 14:00 to 15:00.
    static XQCalendarEventRef make(const fnd::Date& day, const char* title, Color color, bool allDay,
                                   long hour = 0) {
        auto event = XQCalendarEvent::make();
        auto cal = fnd::Calendar::make();
        event->setStartDate(cal->dateByAddingUnit(fnd::CalendarUnitHour, hour, day));
        event->setEndDate(cal->dateByAddingUnit(fnd::CalendarUnitHour, allDay ? 23 : hour + 1, day));
        event->setTitle(title);
        event->setEventColor(color);
        event->setAllDay(allDay);
        return event;
    }
};

// Events as lines of text, as an application sets them up on its theme: the day number at the
// top, the events below it, and a selected day marked by its background, since the theme's
// selection circle would sit behind the events in the middle of the cell.
void showEventsAsText(XQCalendar& calendar) {
    const auto& theme = calendar.theme();
    const rt::Class& day = XQCalendarDayCell::staticClass();
    const XQCalendarCellAlignment topCentre = XQCalendarCellAlignmentTop | XQCalendarCellAlignmentHorizontalCenter;
    // Every day cell gets these styles. The number sits top-centre 4 points down, the events start
    // 30 points down with 2-point sides and 4 points at the bottom, and events are 1 point apart.
    theme->addStyleGroupWithClass(day, {{"displayEventsAsText", true},
                                        {"textAlignment", topCentre},
                                        {"textInsets", EdgeInsets{4, 0, 0, 0}},
                                        {"eventInsets", EdgeInsets{30, 2, 4, 2}},
                                        {"eventSpacing", 1}});
    // Only the selected state changes: a null shape removes the selection shape, and a grey
    // background marks the day.
    theme->addStyleGroupWithClassState(day, XQCalendarDayCellStateSelected,
                                       {{"shape", rt::Value::null()},
                                        {"textColor", systemColors::label()},
                                        {"backgroundColor", systemColors::systemGray5()}});
    // The theme changes after the calendar exists, so the calendar is asked to update once the
    // styles are in.
    calendar.update(true);
}

XQCalendarMonthPresenter& monthOf(XQCalendar& calendar) {
    // The cast relies on the calendar still showing the month presenter. Callers never switch its
    // view mode before using this.
    return static_cast<XQCalendarMonthPresenter&>(*calendar.presenter());
}

// A calendar in a window of the headless host, set up by `configure`, and the frame the
// window shows after `drive`.
ImageRef liveFrame(const std::function<void(XQCalendar&)>& configure,
                   const std::function<void(ui::TestDriver&, XQCalendar&)>& drive) {
    // The driver's window and the calendar have the same size, so the rendered frame is the whole
    // calendar.
    ui::TestDriver driver(Size{390, 844});
    auto calendar = XQCalendar::make(Rect{0, 0, 390, 844});
    // Set before configure, so configure can change or extend the selection.
    calendar->setSelectedDate(at(2026, 12, 22));
    configure(*calendar);
    driver.window()->addSubview(calendar);
    // Lets the calendar settle in the window before the gesture starts.
    driver.runUntilIdle();
    drive(driver, *calendar);
    // Rendered before the touches are cancelled, so the frame shows the gesture still under way.
    ImageRef frame = driver.render();
    // Touch ids 1 and 2 are the ones the swipe and the pinch use. Cancelling them and running to
    // idle leaves no finger down when the calendar goes away.
    driver.touchCancel(1);
    driver.touchCancel(2);
    driver.runUntilIdle();
    return frame;
}

// A swipe to January, slower than a flick so that the finger drives it, stopped half-way.
void swipeHalfWay(ui::TestDriver& driver, XQCalendar&) {
    // The finger goes down at x 296 and moves left in 4-point steps from 292 to 160: 34 moves over
    // 136 points. A driver step comes before each move, so the motion spreads over frames rather
    // than arriving at once.
    driver.touchDown(1, {296, 420});
    for (double x = 292; x >= 160; x -= 4) {
        driver.step();
        driver.touchMove(1, {x, 420});
    }
    driver.step();
}

std::vector<std::string> renderMonthViews(const std::string& outDir) {
    // Saved here and restored at the end, around a scale of 3 and a clock fixed at 15 December
    // 10:30, so today is the 15th in each picture.
    const double savedScale = screenScale();
    setScreenScale(3);
    fnd::Clock::setFixedNow(at(2026, 12, 15, 10, 30));
    auto events = std::make_shared<SampleEvents>();
    std::vector<std::string> written;
    const auto keep = [&](std::string path) {
        if (!path.empty()) written.push_back(std::move(path));
    };
    // All pictures share one SampleEvents instance.
    const auto withEvents = [&](XQCalendar& calendar) { calendar.setDataSource(events); };
    // Each appearance gives three pictures: the plain month, events as text, and the iPad theme at
    // 1024 x 1366.
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        const bool dark = appearance == Appearance::dark;
        const std::string suffix = dark ? "-dark" : "";
        const std::string note = dark ? " (dark)" : "";
        keep(calendarPicture(outDir + "/month" + suffix + ".png", "Month view: event dots, today, a selection" + note,
                     appearance, [&](XQCalendar& calendar) {
                         withEvents(calendar);
                         calendar.setSelectedDate(at(2026, 12, 22));
                     }));
        keep(calendarPicture(outDir + "/month-text" + suffix + ".png", "Events as text: all-day bars, \"more\" lines" + note,
                     appearance, [&](XQCalendar& calendar) {
                         withEvents(calendar);
                         calendar.setSelectedDate(at(2026, 12, 22));
                         showEventsAsText(calendar);
                     }));
        keep(calendarPicture(outDir + "/month-ipad" + suffix + ".png", "iPad theme, 1024 x 1366" + note, appearance,
                     [&](XQCalendar& calendar) {
                         // The theme is replaced first, so the data source and selection apply to
                         // the iPad theme, and the update makes the calendar take the new theme.
                         calendar.setTheme(XQCalendarIPadTheme::make());
                         withEvents(calendar);
                         calendar.setSelectedDate(at(2026, 12, 22));
                         calendar.update(true);
                     },
                     {1024, 1366}));
    }

    // Selection modes are shown in light only, one picture each.
    const std::pair<XQCalendarSelectionMode, const char*> modes[] = {
        {XQCalendarSelectionModeNone, "none"},
        {XQCalendarSelectionModeSingle, "single"},
        {XQCalendarSelectionModeMultiple, "multiple"},
        {XQCalendarSelectionModeRange, "range"}};
    for (const auto& [mode, name] : modes) {
        keep(calendarPicture(outDir + "/month-selection-" + name + ".png", std::string("Selection mode: ") + name,
                     Appearance::light, [&, mode = mode](XQCalendar& calendar) {
                         calendar.setSelectionMode(mode);
                         // Every mode gets the 22nd first. Multiple then replaces it with three
                         // dates, and range selects 30 November to 8 December with the 8th as the
                         // second argument.
                         calendar.setSelectedDate(at(2026, 12, 22));
                         if (mode == XQCalendarSelectionModeMultiple)
                             calendar.setSelectedDates({at(2026, 12, 3), at(2026, 12, 10), at(2026, 12, 22)});
                         if (mode == XQCalendarSelectionModeRange)
                             calendar.setSelectedDatesRange(XQDateRange::make(at(2026, 11, 30), at(2026, 12, 8)),
                                                            at(2026, 12, 8));
                     }));
    }

    // The list opens as a user opens it: a tap on the day, which selects it too.
    const auto inlineList = [&](const fnd::Date& date) {
        return liveFrame(
            [&](XQCalendar& calendar) {
                withEvents(calendar);
                monthOf(calendar).setInlineEventsViewMode(XQCalendarInlineEventsViewModeInline);
            },
            [&](ui::TestDriver& driver, XQCalendar& calendar) {
                // When the month has no cell for the date, nothing is tapped and the frame shows
                // no list.
                if (auto cell = monthOf(calendar).cellForDate(date)) driver.tap(*cell);
                driver.runUntilIdle();
            });
    };
    keep(olm::demo::captionedPicture(outDir + "/month-inline.png", "Inline list under a middle row: the 17th tapped",
                                     {inlineList(at(2026, 12, 17))}, {390, 844}));
    // 5 January 2027 falls in the last row of the December grid, so the list opens under that row.
    keep(olm::demo::captionedPicture(outDir + "/month-inline-last-row.png",
                                     "Inline list under the last row, grid shifted up", {inlineList(at(2027, 1, 5))},
                                     {390, 844}));

    keep(calendarPicture(outDir + "/week.png", "Week view: a week spanning two months", Appearance::light,
                 [&](XQCalendar& calendar) {
                     withEvents(calendar);
                     calendar.setViewMode(XQCalendarViewModeWeek);
                     // The 30th is shown, so the week runs from December into January.
                     calendar.setDisplayedDate(at(2026, 12, 30), true);
                 }));

    keep(calendarPicture(outDir + "/month-options.png", "Week numbers, weekends hidden, title mode 2", Appearance::light,
                 [&](XQCalendar& calendar) {
                     withEvents(calendar);
                     auto& month = monthOf(calendar);
                     month.setWeekNumbersHidden(false);
                     month.setWeekendsHidden(true);
                     // Only a title cell of that class gets the new layout mode; otherwise the
                     // title is left as it is.
                     if (auto title = std::dynamic_pointer_cast<XQCalendarMonthTitleCell>(month.titleCell()))
                         title->setLayoutMode(XQCalendarMonthTitleCellLayoutModeMonthAndYearButtons);
                     calendar.update(true);
                 }));
    // 1 February 2026 is a Sunday and the month has 28 days. With unequal week counts and
    // Sunday-first weeks, it fills exactly four rows.
    keep(calendarPicture(outDir + "/month-february.png", "February 2026 in 4 rows (equalWeekNumber NO)", Appearance::light,
                 [&](XQCalendar& calendar) {
                     monthOf(calendar).setEqualWeekNumber(false);
                     calendar.setDisplayedDate(at(2026, 2, 10), true);
                 }));
    keep(calendarPicture(outDir + "/month-ar-EG.png", "ar_EG, first weekday Saturday", Appearance::light,
                 [&](XQCalendar& calendar) {
                     auto cal = fnd::Calendar::make();
                     // 7 stands for Saturday here, as the caption says. The calendar is set after
                     // the locale.
                     cal->setFirstWeekday(7);
                     calendar.setLocale(fnd::Locale("ar_EG"));
                     calendar.setCalendar(cal);
                     calendar.update(true);
                 }));
    keep(calendarPicture(outDir + "/month-hebrew.png", "Hebrew calendar (he_IL)", Appearance::light,
                 [&](XQCalendar& calendar) {
                     calendar.setLocale(fnd::Locale("he_IL"));
                     calendar.setCalendar(fnd::Calendar::make("hebrew"));
                     calendar.update(true);
                 }));
    // Unlike the inline list, the popover is opened by a call rather than a tap, so the selection
    // stays on the 22nd that liveFrame set.
    const ImageRef popover = liveFrame(
        [&](XQCalendar& calendar) {
            withEvents(calendar);
            monthOf(calendar).setInlineEventsViewMode(XQCalendarInlineEventsViewModePopover);
        },
        [](ui::TestDriver& driver, XQCalendar& calendar) {
            auto& month = monthOf(calendar);
            if (auto cell = month.cellForDate(at(2026, 12, 17))) month.showInlineEventsForCell(*cell, false);
            driver.runUntilIdle();
        });
    keep(olm::demo::captionedPicture(outDir + "/month-popover.png", "Popover mode: the events of 17 December",
                                     {popover}, {390, 844}));
    // Undone in the reverse order of the setup, after every picture has been written.
    fnd::Clock::setFixedNow(std::nullopt);
    setScreenScale(savedScale);
    return written;
}

} // namespace

namespace olm::demo {

std::vector<LiveFrame> monthGestureFrames() {
    // Only the clock is fixed here. The scale stays whatever the caller has set, so the frames
    // come out at that scale.
    fnd::Clock::setFixedNow(at(2026, 12, 15, 10, 30));
    const auto plain = [](XQCalendar&) {};
    std::vector<LiveFrame> frames{
        {"Swipe to January (scroll)", liveFrame(plain, swipeHalfWay)},
        {"The same, sticky header", liveFrame([](XQCalendar& calendar) { monthOf(calendar).setHeaderIsSticky(true); },
                                              swipeHalfWay)},
        {"Pinch out of the month (float)", liveFrame(plain, [](ui::TestDriver& driver, XQCalendar&) {
             // Two fingers start 80 points either side of x 195. Ten moves bring d from 76 to 40,
             // so the fingers close to 155 and 235.
             driver.touches({{1, ui::TouchPhaseBegan, {115, 420}, 0}, {2, ui::TouchPhaseBegan, {275, 420}, 0}});
             for (double d = 76; d >= 40; d -= 4) {
                 driver.step();
                 driver.touches(
                     {{1, ui::TouchPhaseMoved, {195 - d, 420}, 0}, {2, ui::TouchPhaseMoved, {195 + d, 420}, 0}});
             }
             driver.step();
         })},
    };
    fnd::Clock::setFixedNow(std::nullopt);
    return frames;
}

} // namespace olm::demo

namespace olm::demo {

// Renders a calendar twice the sample size, 360 x 480, at the screen scale. It then draws it into
// a 180 x 240 context at `scale`, halving it. The month is shown from its 15th at noon, with the
// 9th selected and today fixed at 15 December.
ImageRef monthViewPage(long month, double scale) {
    fnd::Clock::setFixedNow(at(2026, 12, 15, 10, 30));
    auto calendar = XQCalendar::make(Rect{{0, 0}, {2 * kSamplePageSize.width, 2 * kSamplePageSize.height}});
    calendar->setDisplayedDate(at(2026, month, 15, 12), true);
    calendar->setSelectedDate(at(2026, month, 9));
    const ImageRef big = calendar->takeScreenshot();
    fnd::Clock::setFixedNow(std::nullopt);
    beginImageContext(kSamplePageSize, true, scale);
    // Without a context or a screenshot, the page keeps only the opaque context's own fill.
    if (GraphicsContext* c = currentContext(); c && big) c->drawImage(big, {{0, 0}, kSamplePageSize});
    ImageRef page = imageFromCurrentImageContext();
    endImageContext();
    return page;
}

} // namespace olm::demo

// Registered under "20-month", so it runs before the day page's "25-day".
OLM_DEMO_PAGE("20-month", renderMonthViews);
