// The cells sheet: day cells in every state, events drawn as shapes and as text, weekday
// names for three first weekdays and locales, week numbers, a title and the month title in
// its three layouts, each labelled, styled by a small theme of the page's own.

#include "Demo.h"

#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayNameCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarMonthTitleCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarWeekNumberCell.h"
#include "OLMCalendar/Presenters/XQCalendarPresenterBase.h"
#include "OLMCalendar/XQCalendar.h"
#include "OLMCalendar/XQCalendarEvent.h"
#include "OLMCore/XQDateRange.h"
#include "platform/foundation/ProcessDefaults.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/SystemColors.h"

#include <functional>
#include <map>
#include <string>

namespace {

using namespace gfx;
namespace sc = systemColors;

// Scale of the rendered sheet image: each point becomes 2 pixels, so the 760-point width comes out
// 1,520 pixels wide.
constexpr double kScale = 2;
constexpr double kWidth = 760;
// Left margin and right limit: an item wraps to a new row once its right edge would pass kWidth -
// kMargin, that is 740.
constexpr double kMargin = 20;
// Size in points of every day cell on the page except the text cells.
constexpr Size kDay{64, 60};

// A presenter that asks for upper-case weekday and month names.
class UppercasePresenter : public XQCalendarPresenterBase {
public:
    OLM_DECLARE_CLASS(UppercasePresenter)
    static std::shared_ptr<UppercasePresenter> make(const Rect& frame) {
        // Instances come only through rt::create, which is why the constructor below is protected
        // and rt::Access is a friend.
        return rt::create<UppercasePresenter>(frame);
    }
    // Both overrides apply only while this class is registered for the week view mode;
    // renderCellsSheet registers it for the upper-case weekday pass and puts the base class back
    // afterwards.
    XQCalendarTextEffect dayNameTextEffect() const override { return XQCalendarTextEffectUppercase; }
    XQCalendarTextEffect monthNameTextEffect() const override { return XQCalendarTextEffectUppercase; }

protected:
    friend struct rt::Access;
    UppercasePresenter() = default;
};

// The look of the default month view, for the cells of this page.
std::shared_ptr<XQTheme> pageTheme() {
    // One theme is built here and handed to every calendar that makeCalendar creates, so all cells
    // on the page share these style groups.
    auto theme = XQTheme::make();
    const rt::Class& day = XQCalendarDayCell::staticClass();
    const auto circle = XQPredefinedShape::shapeWithType(XQPredefinedShapeTypeEllipse, {});
    const auto clearFill = XQSolidFill::solidFillWithColor(colors::clear());
    // Base group for every day cell: no shape, gray text, 19-point system font. The state groups
    // below carry only the keys they set.
    theme->addStyleGroupWithClass(day, {{"shape", rt::Value::null()},
                                        {"textColor", sc::systemGray2()},
                                        {"textFont", Font::systemFont(19)}});
    // State values are passed to the theme as given; each group sets only the keys listed in it.
    theme->addStyleGroupWithClassState(day, 4, {{"textColor", sc::label()}});
    theme->addStyleGroupWithClassState(day, 6, {{"textColor", sc::systemGray()}});
    theme->addStyleGroupWithClassState(day, 1, {{"textColor", sc::systemBlue()}, {"textFont", Font::boldSystemFont(19)}});
    // Three state values share one style: label-coloured text in a circle with a clear fill.
    for (long range : {128L, 32L, 64L})
        theme->addStyleGroupWithClassState(day, range,
                                           {{"textColor", sc::label()}, {"shape", circle}, {"shapeFill", clearFill}});
    theme->addStyleGroupWithClassState(day, 16, {{"textColor", sc::systemBackground()},
                                                 {"shape", circle},
                                                 {"shapeFill", XQSolidFill::solidFillWithColor(sc::label())}});
    // This group sets only the fill, so its text colour and shape must come from the other groups.
    theme->addStyleGroupWithClassState(day, 17, {{"shapeFill", XQSolidFill::solidFillWithColor(sc::systemBlue())}});
    theme->addStyleGroupWithClassState(day, 256, {{"textColor", sc::systemGray2()}});
    // A null value is used to give the name and title cells no top or bottom border colour.
    const rt::Value none = rt::Value::null();
    theme->addStyleGroupWithClass(XQCalendarDayNameCell::staticClass(), {{"textColor", sc::systemGray2()},
                                                                         {"textFont", Font::systemFont(11)},
                                                                         {"topBorderColor", none},
                                                                         {"bottomBorderColor", none}});
    theme->addStyleGroupWithClass(XQCalendarWeekNumberCell::staticClass(),
                                  {{"textColor", sc::systemGray2()}, {"textFont", Font::systemFont(11)}});
    theme->addStyleGroupWithClass(XQCalendarTitleCell::staticClass(), {{"textColor", sc::label()},
                                                                       {"textFont", Font::systemFont(17)},
                                                                       {"topBorderColor", none},
                                                                       {"bottomBorderColor", none}});
    return theme;
}

// Answers each day's events from a table; as the delegate it draws the events titled "square"
// and "diamond" with those shapes (a cell asks when it draws, so the answer must hold until then).
class PageData : public XQCalendarDataSource, public XQCalendarDelegate {
public:
    // Keyed by day of the month. The lookup below uses operator[], so asking for a day with no
    // entry adds an empty list for it.
    std::map<long, XQCalendarEvents> byDay; // by day of December

    std::optional<XQCalendarEvents> calendarEventsForDate(XQCalendar& calendar, const fnd::Date& date) override {
        // Any date whose month component is not 12 gets an empty list without touching the table.
        if (calendar.calendar()->component(fnd::CalendarUnitMonth, date) != 12) return XQCalendarEvents{};
        return byDay[calendar.calendar()->component(fnd::CalendarUnitDay, date)];
    }
    // Only the titles "square" and "diamond" get a shape, 6 and 8 points in size; any other title,
    // such as "dot", returns nullopt.
    std::optional<std::shared_ptr<XQShape>> calendarShapeForEvent(XQCalendar&, const XQCalendarEventRef& e) override {
        if (e->title() == "square") return XQPredefinedShape::shapeWithType(XQPredefinedShapeTypeRectangle, {6, 6});
        if (e->title() == "diamond") return XQPredefinedShape::shapeWithType(XQPredefinedShapeTypeDiamond, {8, 8});
        return std::nullopt;
    }
};

// Builds a date in December 2026 at the given hour with the current calendar. The optional result
// is dereferenced without a check.
fnd::Date december(long day, long hour = 0) {
    fnd::DateComponents c;
    c.year = 2026;
    c.month = 12;
    c.day = day;
    c.hour = hour;
    return *fnd::Calendar::current()->dateFromComponents(c);
}

// All-day events run from midnight on firstDay to 23:00 on lastDay. Timed events run from `hour`
// on firstDay to `hour + 1` on lastDay, so the default hour of 9 gives 9:00 to 10:00.
XQCalendarEventRef makeEvent(std::string title, long firstDay, long lastDay, Color color, bool allDay, long hour = 9) {
    auto e = XQCalendarEvent::make();
    e->setTitle(std::move(title));
    e->setStartDate(december(firstDay, allDay ? 0 : hour));
    e->setEndDate(december(lastDay, allDay ? 23 : hour + 1));
    e->setEventColor(color);
    e->setAllDay(allDay);
    return e;
}

// Lays out captioned views in rows on one root view, left to right and top to bottom, then renders
// that root to an image. _x and _y are the next free spot, and _rowHeight is the tallest item of
// the open row.
class Sheet {
public:
    // The height of 10 is only a start; render sets the final frame from _y.
    Sheet() : _root(ui::View::make({0, 0, kWidth, 10})) { _root->setBackgroundColor(colors::white()); }

    // A section heading; the items of the section follow below it.
    void heading(const std::string& text) {
        // Closes the open row first, so a heading never shares a row with items.
        if (_rowHeight > 0) newRow();
        _y += 14;
        label(text, {kMargin, _y, kWidth - 2 * kMargin, 22}, Font::boldSystemFont(15), colors::black());
        _y += 28;
        _x = kMargin;
    }
    // Places a view of `size` with a caption above it, left to right; `gap` after it.
    void item(const std::string& caption, const std::shared_ptr<ui::View>& view, Size size, double gap = 14) {
        // Example: at _x = 700 a 64-point cell would end at 764, past 740, so it starts a new row
        // at the margin.
        if (_x + size.width > kWidth - kMargin) newRow();
        if (!caption.empty())
            label(caption, {_x, _y, std::max(size.width, 60.0) + gap - 4, 14}, Font::systemFont(10), colors::darkGray());
        // The view sits 16 points below its caption, which is why 16 is added to the row height.
        view->setFrame({_x, _y + 16, size.width, size.height});
        _root->addSubview(view);
        _x += size.width + gap;
        _rowHeight = std::max(_rowHeight, size.height + 16);
    }
    void newRow() {
        // Rows are 12 points apart, measured from the bottom of the tallest item.
        _y += _rowHeight + 12;
        _x = kMargin;
        _rowHeight = 0;
    }

    ImageRef render() {
        // Closes the last row so that _y covers it before the root's height is set to _y plus the
        // bottom margin.
        newRow();
        _root->setFrame({0, 0, kWidth, _y + kMargin});
        // Opaque context at kScale. The layer is drawn and an image taken only if a current
        // context exists; otherwise the null image is returned. endImageContext runs either way.
        beginImageContext(_root->bounds().size, true, kScale);
        ImageRef image;
        if (GraphicsContext* c = currentContext()) {
            _root->layer()->renderInContext(*c);
            image = imageFromCurrentImageContext();
        }
        endImageContext();
        return image;
    }

private:
    void label(const std::string& text, const Rect& frame, FontRef font, Color color) {
        auto l = ui::Label::make(frame);
        l->setText(text);
        l->setFont(std::move(font));
        l->setTextColor(color);
        _root->addSubview(l);
    }

    std::shared_ptr<ui::View> _root;
    double _x = kMargin;
    double _y = 0;
    double _rowHeight = 0;
};

std::vector<std::string> renderCellsSheet(const std::string& outDir) {
    // `restore` lives until the function returns. The locale, time zone and fixed clock below make
    // the page come out the same on each run, with "today" being December 15 at 10:00.
    fnd::ScopedDefaults restore;
    fnd::Locale::setCurrent(fnd::Locale("en_US"));
    fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::named("America/New_York"));
    fnd::Clock::setFixedNow(december(15, 10));

    const auto theme = pageTheme();
    auto data = std::make_shared<PageData>();
    // Every calendar uses the same PageData as both data source and delegate. Events added to
    // byDay later are seen by calendars that were made earlier.
    auto makeCalendar = [&](XQCalendarSelectionMode mode) {
        auto calendar = XQCalendar::make(Rect{0, 0, 320, 400});
        calendar->setTheme(theme);
        calendar->setDataSource(data);
        calendar->setDelegate(data);
        calendar->setSelectionMode(mode);
        return calendar;
    };
    auto dayCell = [&](const std::shared_ptr<XQCalendar>& calendar, const fnd::Date& date,
                       const std::function<void(XQCalendarDayCellStyle&)>& configure = {}) {
        auto cell = XQCalendarDayCell::make({{0, 0}, kDay});
        if (configure) configure(cell->style());
        cell->attachWithCalendar(calendar.get(), date);
        return cell;
    };

    Sheet sheet;
    // --- States.
    sheet.heading("Day cells by state (December 2026, today the 15th)");
    // Selects the 10th and caps dates at the 28th, which puts the "out of range" sample, the 30th,
    // past the maximum.
    auto single = makeCalendar(XQCalendarSelectionModeSingle);
    single->setSelectedDate(december(10));
    single->setMaxDate(december(28));
    auto selectedToday = makeCalendar(XQCalendarSelectionModeSingle);
    selectedToday->setSelectedDate(december(15));
    const std::pair<const char*, fnd::Date> states[] = {
        {"another month", december(-1)}, {"current month", december(3)}, {"weekend", december(5)},
        {"today", december(15)},         {"selected", december(10)},     {"out of range", december(30)}};
    // Each sample is a cell of the same single-selection calendar, so only the date changes from
    // cell to cell.
    for (const auto& [caption, date] : states)
        sheet.item(caption, dayCell(single, date), kDay);
    sheet.item("selected today", dayCell(selectedToday, december(15)), kDay);
    sheet.newRow();
    // A gap of 0 after each of the three range cells puts them edge to edge.
    auto range = makeCalendar(XQCalendarSelectionModeRange);
    range->setSelectedDatesRange(XQDateRange::make(december(21), december(23)));
    sheet.item("range: first", dayCell(range, december(21)), kDay, 0);
    sheet.item("middle", dayCell(range, december(22)), kDay, 0);
    sheet.item("last", dayCell(range, december(23)), kDay, 0);

    // --- Events as shapes.
    sheet.heading("Events as shapes");
    const Color palette[] = {sc::systemRed(), sc::systemGreen(), sc::systemBlue(), sc::systemOrange(),
                             sc::systemPurple()};
    // Five timed events on the 1st, at 8:00 to 12:00 in five colours, and the first three of them
    // again on the 2nd. The "4 of 5" and "2 of 5" samples cut the 1st down to fewer events.
    for (int i = 0; i < 5; ++i) {
        data->byDay[1].push_back(makeEvent("event", 1, 1, palette[i], false, 8 + i));
        if (i < 3) data->byDay[2].push_back(makeEvent("event", 2, 2, palette[i], false, 8 + i));
    }
    // One event for each delegate case: two titles the delegate gives shapes, and "dot", which it
    // does not.
    data->byDay[4] = {makeEvent("square", 4, 4, palette[0], false), makeEvent("diamond", 4, 4, palette[2], false),
                      makeEvent("dot", 4, 4, palette[1], false)};
    auto shapes = makeCalendar(XQCalendarSelectionModeSingle);
    sheet.item("horizontal", dayCell(shapes, december(2)), kDay);
    sheet.item("vertical", dayCell(shapes, december(2), [](auto& s) {
                   s.setEventOrientation(XQCalendarEventOrientationVertical);
                   s.setEventAlignment(XQCalendarCellAlignmentRight | XQCalendarCellAlignmentBottom);
               }), kDay);
    sheet.item("stretched, 4 of 5", dayCell(shapes, december(1), [](auto& s) {
                   s.setStretchEvents(true);
                   s.setMaxEventsCount(4);
               }), kDay);
    sheet.item("maximum 2 of 5", dayCell(shapes, december(1), [](auto& s) { s.setMaxEventsCount(2); }), kDay);
    // The delegate's shapes are drawn at their own sizes on the grid of the 4-point dots:
    // wider spacing keeps them apart.
    sheet.item("delegate shapes", dayCell(shapes, december(4), [](auto& s) { s.setEventSpacing(6); }), kDay);

    // --- Events as text.
    sheet.heading("Events as text");
    // Text cells are larger than kDay so that several event lines fit.
    const Size textDay{104, 110};
    // The three-day "Offsite" event is listed on each of its days, as a separate object made by
    // each makeEvent call.
    data->byDay[7] = {makeEvent("Offsite", 7, 9, sc::systemTeal(), true), makeEvent("Stand-up", 7, 7, palette[0], false)};
    data->byDay[8] = {makeEvent("Offsite", 7, 9, sc::systemTeal(), true), makeEvent("Review", 8, 8, palette[2], false)};
    data->byDay[9] = {makeEvent("Offsite", 7, 9, sc::systemTeal(), true)};
    data->byDay[11] = {makeEvent("Dentist", 11, 11, palette[0], false, 8),
                       makeEvent("Lunch with Ana", 11, 11, palette[1], false, 12),
                       makeEvent("Gym", 11, 11, palette[3], false, 18)};
    data->byDay[14] = {makeEvent("Quarterly planning with the whole product team", 14, 14, palette[4], false)};
    // Six calls on the 16th at 8:00 to 13:00. With i % 5 the sixth call reuses the first colour.
    for (int i = 0; i < 6; ++i)
        data->byDay[16].push_back(makeEvent("Call " + std::to_string(i + 1), 16, 16, palette[i % 5], false, 8 + i));
    // Text cells put the day number in the top right corner and the events below it.
    auto asText = [](XQCalendarDayCellStyle& s) {
        s.setDisplayEventsAsText(true);
        s.setTextAlignment(XQCalendarCellAlignmentRight | XQCalendarCellAlignmentTop);
        s.setTextInsets({2, 4, 0, 6});
        s.setEventInsets({28, 2, 4, 2});
    };
    auto texts = makeCalendar(XQCalendarSelectionModeSingle);
    // No gap after Monday and Tuesday, so the Offsite run over Monday to Wednesday shows as three
    // touching cells.
    sheet.item("all day, Mon", dayCell(texts, december(7), asText), textDay, 0);
    sheet.item("Tue", dayCell(texts, december(8), asText), textDay, 0);
    sheet.item("Wed", dayCell(texts, december(9), asText), textDay, 14);
    sheet.item("timed bullets", dayCell(texts, december(11), asText), textDay);
    sheet.newRow();
    sheet.item("wrapped text", dayCell(texts, december(14), [&](auto& s) {
                   asText(s);
                   s.setWrapEventText(true);
               }), textDay);
    sheet.item("\"more\" line", dayCell(texts, december(16), asText), textDay);
    // Drawn 150 points high, taller than the other text cells.
    sheet.item("\"more\", maximum 2", dayCell(texts, december(16), [&](auto& s) {
                   asText(s);
                   s.setMaxEventsCount(2);
               }), {textDay.width, 150});

    // --- Weekday names.
    sheet.heading("Weekday names");
    // Registered for the week view mode, and only the upper-case pass below switches its calendars
    // to that mode.
    XQCalendar::registerPresenterClass<UppercasePresenter>(XQCalendarViewModeWeek);
    const struct {
        const char* caption;
        const char* locale;
        long firstWeekday;
        // Point width of one name cell; the row is seven of them wide, 224 points for 32 and 350
        // for 50.
        double width; // of one name (Arabic short names are whole words)
    } weeks[] = {{"en_US, first weekday 1", "en_US", 1, 32}, {"de_DE, first weekday 2", "de_DE", 2, 32},
                 {"ar_EG, first weekday 7", "ar_EG", 7, 50}};
    for (bool upper : {false, true}) {
        for (const auto& week : weeks) {
            auto calendar = makeCalendar(XQCalendarSelectionModeSingle);
            calendar->setLocale(fnd::Locale(week.locale));
            calendar->calendar()->setFirstWeekday(week.firstWeekday);
            if (upper) calendar->setViewMode(XQCalendarViewModeWeek);
            auto row = ui::View::make({0, 0, 7 * week.width, 20});
            // Name cells are attached by column index 0 to 6, not by date, and placed side by side
            // at i times the width.
            for (long i = 0; i < 7; ++i) {
                auto name = XQCalendarDayNameCell::make({i * week.width, 0, week.width, 20});
                name->attachWithCalendar(calendar.get(), i);
                row->addSubview(name);
            }
            sheet.item(std::string(week.caption) + (upper ? ", upper case" : ""), row, {7 * week.width, 20}, 16);
        }
        // Each pass, plain then upper case, ends its row, so the two passes sit on separate rows.
        sheet.newRow();
    }
    // Puts the base presenter back for the week mode once the weekday rows are made.
    XQCalendar::registerPresenterClass(XQCalendarViewModeWeek, XQCalendarPresenterBase::staticClass());

    // --- Week numbers and titles.
    sheet.heading("Week numbers and titles");
    auto plain = makeCalendar(XQCalendarSelectionModeSingle);
    for (long number : {49L, 50L, 53L}) {
        auto cell = XQCalendarWeekNumberCell::make();
        // Week number cells are attached with the week number itself, not with a date.
        cell->attachWithCalendar(plain.get(), number);
        sheet.item("week " + std::to_string(number), cell, {24, kDay.height}, 40);
    }
    auto title = XQCalendarTitleCell::make();
    title->attachWithCalendar(plain.get(), "December 2026");
    sheet.item("title cell", title, {200, 30});
    sheet.newRow();
    // The three 320-point title cells: mode 0 starts at 20 and mode 1 at 360, ending at 680. The
    // gap of 40 then puts _x at 720, so mode 2 wraps onto its own row.
    for (long mode : {0L, 1L, 2L}) {
        auto cell = XQCalendarMonthTitleCell::make({0, 0, 320, 40});
        cell->setLayoutMode(mode);
        cell->attachWithCalendar(plain.get(), "December 2026");
        sheet.item("month title, layout mode " + std::to_string(mode), cell, {320, 40}, mode == 1 ? 40 : 20);
    }

    const ImageRef image = sheet.render();
    const std::string path = outDir + "/cells.png";
    // An empty list means no file: either no image was rendered or the PNG could not be written.
    // Otherwise the one path is returned.
    if (!image || !image->writePNG(path)) return {};
    return {path};
}

} // namespace

// Pairs with the declaration in the class and names XQCalendarPresenterBase as its base class.
OLM_DEFINE_CLASS(UppercasePresenter, XQCalendarPresenterBase)

OLM_DEMO_PAGE("30-cells", renderCellsSheet);
