#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayNameCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarMonthTitleCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarWeekNumberCell.h"
#include "OLMCalendar/Presenters/MonthNames/XQCalendarMonthNameCell.h"
#include "OLMCalendar/Presenters/Year/XQCalendarYearPresenter.h"
#include "OLMCalendar/Presenters/YearNumbers/XQCalendarYearNumberCell.h"
#include "OLMCalendar/Themes/XQCalendarDefaultTheme.h"
#include "OLMCalendar/Themes/XQCalendarIPadTheme.h"
#include "platform/graphics/Screen.h"
#include "tests/OLMCalendar/Presenters/Month/MonthPresenterTestSupport.h"

#include <cmath>

namespace cal::test {
namespace {

namespace g = XQCalendarThemeGlobals;

class ThemesTest : public MonthPresenterTest {
protected:
    void TearDown() override {
        gfx::setSystemColorsAvailable(true);
        MonthPresenterTest::TearDown();
    }
    // The style of the cell of a day after a full restyle of the calendar.
    const XQCalendarDayCellStyle& styleOf(long d) {
        calendar->update(true);
        return month().cellForDate(day(2026, 12, d))->style();
    }
    static gfx::Color fillColor(const std::shared_ptr<XQFill>& fill) {
        auto solid = std::dynamic_pointer_cast<XQSolidFill>(fill);
        return solid ? solid->color() : gfx::Color();
    }
};

TEST_F(ThemesTest, defaultThemeLooksOnBothSystemBranches) {
    for (bool system : {true, false}) {
        SCOPED_TRACE(system);
        gfx::setSystemColorsAvailable(system);
        calendar->setTheme(XQCalendarDefaultTheme::make());
        calendar->setSelectedDate(day(2026, 12, 22));
        const gfx::Color label = system ? gfx::systemColors::label() : gfx::Color::rgb8(3, 3, 3);
        EXPECT_EQ(styleOf(21).textColor(), label); // current month
        EXPECT_EQ(styleOf(20).textColor(), system ? gfx::systemColors::systemGray() : gfx::Color::rgb8(94, 94, 94));
        EXPECT_EQ(styleOf(15).textColor(), system ? gfx::systemColors::systemBlue() : gfx::Color::rgb8(3, 122, 255));
        const auto& selected = styleOf(22);
        EXPECT_EQ(selected.textColor(), system ? gfx::systemColors::systemBackground() : gfx::colors::white());
        EXPECT_EQ(fillColor(selected.shapeFill()), system ? gfx::systemColors::label() : gfx::Color::rgb8(54, 54, 54));
        EXPECT_TRUE(selected.shape());
        EXPECT_FALSE(styleOf(21).shape());
        calendar->setSelectedDate(day(2026, 12, 15));
        EXPECT_EQ(fillColor(styleOf(15).shapeFill()), *g::blueTextColor); // selected today
        calendar->setMinDate(day(2026, 12, 10));
        EXPECT_EQ(styleOf(1).textColor(), system ? gfx::systemColors::systemGray2() : gfx::colors::lightGray());
        calendar->setMinDate(day(2025, 1, 1));
    }
    EXPECT_EQ(fillColor(g::fill2), gfx::colors::clear());
    EXPECT_FALSE(g::monthSelectedBackgroundColor);
}

TEST_F(ThemesTest, rangeLooksInBothThemes) {
    calendar->setSelectionMode(XQCalendarSelectionModeRange);
    calendar->setSelectedDatesRange(XQDateRange::make(day(2026, 12, 8), day(2026, 12, 10)), day(2026, 12, 10));
    EXPECT_EQ(fillColor(styleOf(9).shapeFill()), gfx::colors::clear());
    EXPECT_EQ(styleOf(9).textColor(), gfx::systemColors::label());
    calendar->setTheme(XQCalendarIPadTheme::make());
    EXPECT_EQ(styleOf(9).backgroundColor(), gfx::Color::rgb8(54, 54, 54));
    EXPECT_EQ(styleOf(8).backgroundColor(), gfx::Color::rgb8(54, 54, 54));
    EXPECT_EQ(styleOf(10).backgroundColor(), gfx::Color::rgb8(102, 102, 102)); // the selected end stands out
    EXPECT_EQ(styleOf(10).textColor(), gfx::colors::white());
    EXPECT_TRUE(styleOf(10).displayEventsAsText());
    month().layoutIfNeeded();
    EXPECT_EQ(month().style()->columnSpacing(), -1);
}

TEST_F(ThemesTest, anIPadThemeAloneLeavesTheGlobalsAlone) {
    const auto savedFill = g::fill;
    const auto savedText = g::textColor;
    g::fill = nullptr;
    g::textColor.reset();
    XQCalendarIPadTheme::make();
    EXPECT_FALSE(g::fill);
    EXPECT_FALSE(g::textColor);
    // A default theme assigns them; groups made earlier keep their objects.
    auto first = XQCalendarDefaultTheme::make();
    const auto firstFill = g::fill;
    XQCalendarDefaultTheme::make();
    EXPECT_NE(g::fill, firstFill);
    EXPECT_EQ(first->stylesForClass(XQCalendarDayCell::staticClass())->groups()[7]->propertyValue("shapeFill")
                  ->objectValue(),
              firstFill);
    g::fill = savedFill;
    g::textColor = savedText;
}

// WCAG 2 relative luminance of an opaque colour, and the contrast ratio of two.
double luminance(const gfx::RGBA& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(const gfx::RGBA& a, const gfx::RGBA& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `top` laid over an opaque `bottom`.
gfx::RGBA over(const gfx::RGBA& top, const gfx::RGBA& bottom) {
    const auto mix = [&](double t, double b) { return t * top.a + b * (1 - top.a); };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 1};
}

// Every text the themes give the grids reads on what lies behind it on the dark page: 4.5:1,
// or 3:1 where it is meant to be dim (days of other months or outside the allowed dates, and the
// weekday and week-number headers, which the themes draw in that same secondary grey). The
// light page keeps its published look pixel for pixel; its secondary greys, its blue and the
// iPad's range band sit below those ratios, so there text is only held to not vanishing.
TEST_F(ThemesTest, everyTextReadsOnWhatLiesBehindItInEitherAppearance) {
    struct Text {
        std::string what;
        std::shared_ptr<XQCalendarCell> cell;
        long state;
        bool dim;
        bool eventTitles = false;
    };
    for (const bool iPad : {false, true}) {
        if (iPad)
            calendar->setTheme(XQCalendarIPadTheme::make());
        else
            calendar->setTheme(XQCalendarDefaultTheme::make());
        std::vector<Text> texts; // fresh cells: what a theme set for an earlier state lingers
        // Today, weekend and this month (1, 2, 4) in every mix, with each selection look
        // (none, selected, first, last, inside a range) or outside the dates (256).
        for (long flags = 0; flags < 16; ++flags)
            for (long selection : {0, 16, 32, 64 | 16, 128}) {
                const long state = (flags & 7) | (flags & 8 ? 256 : 0) | selection;
                if ((state & 256) && selection) continue;
                const std::string what = "day in state " + std::to_string(state);
                texts.push_back({what, XQCalendarDayCell::make(), state, !(state & 4) || (state & 256)});
                texts.push_back({what + ", event titles", XQCalendarDayCell::make(), state, false, true});
            }
        texts.push_back({"month title", XQCalendarMonthTitleCell::make(), 0, false});
        texts.push_back({"weekday name", XQCalendarDayNameCell::make(), 0, true});
        texts.push_back({"week number", XQCalendarWeekNumberCell::make(), 0, true});
        auto yearTitle = XQCalendarTitleCell::make();
        yearTitle->style().setStyleID(XQStyleID::make());
        yearTitle->style().styleID()->setConditionClass(XQCalendarYearPresenter::staticClass());
        texts.push_back({"year title", yearTitle, 0, false});
        for (long state : {0, 1, 2}) { // plain, selected, outside the dates
            const std::string suffix = " in state " + std::to_string(state);
            texts.push_back({"month name" + suffix, XQCalendarMonthNameCell::make(), state, state == 2});
            texts.push_back({"year number" + suffix, XQCalendarYearNumberCell::make(), state, state == 2});
        }

        for (gfx::Appearance appearance : {gfx::Appearance::light, gfx::Appearance::dark}) {
            const bool dark = appearance == gfx::Appearance::dark;
            const gfx::RGBA page = month().backgroundColor()->resolved(appearance);
            for (const Text& t : texts) {
                t.cell->setOwner(calendar.get());
                t.cell->applyStyleForState(t.state);
                const auto& style = t.cell->style();
                const auto* dayStyle = dynamic_cast<const XQCalendarDayCellStyle*>(&style);
                const auto& background = style.backgroundColor();
                gfx::RGBA ground = background ? over(background->resolved(appearance), page) : page;
                // Event titles lie on the cell; its number also on a range's band and its shape.
                if (style.shape() && !t.eventTitles) {
                    if (dayStyle && (t.state & (32 | 64 | 128)) && dayStyle->useDefaultSelectionStyle())
                        ground = over(dayStyle->defaultSelectionColor()->resolved(appearance), ground);
                    ground = over(fillColor(style.shapeFill()).resolved(appearance), ground);
                }
                const auto text = t.eventTitles ? dayStyle->eventTextColor() : style.textColor();
                ASSERT_TRUE(text) << t.what;
                EXPECT_GE(contrast(over(text->resolved(appearance), ground), ground), dark ? (t.dim ? 3.0 : 4.5) : 1.5)
                    << (iPad ? "iPad, " : "default, ") << (dark ? "dark: " : "light: ") << t.what;
            }
        }
    }
}

} // namespace
} // namespace cal::test
