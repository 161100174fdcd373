/*
 * Checks the month view's day cell style in three ways: its defaults with and without the system
 * colour set at several screen scales, how values the application sets and theme-block values fare
 * when a theme's style group is applied, and which properties can be set by key-value name.
 * ScopedDisplay captures the screen scale and system-colour availability when made and writes them
 * back when it leaves scope, so the first test can change both globals without affecting later
 * tests.
 */
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"
#include "OLMCore/XQTheme.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SystemColors.h"
#include "platform/runtime/KeyValue.h"

#include <gtest/gtest.h>

namespace {

// The default member initialisers read both globals at construction, and the destructor restores
// them on any exit from the scope, including after failed expectations.
struct ScopedDisplay {
    double scale = gfx::screenScale();
    bool systemColors = gfx::systemColorsAvailable();
    ~ScopedDisplay() {
        gfx::setScreenScale(scale);
        gfx::setSystemColorsAvailable(systemColors);
    }
};

TEST(CellStyleTest, DefaultsFollowTheSystemColoursAndTheScreenScale) {
    ScopedDisplay restore;
    auto style = XQCalendarDayCellStyle::make();
    EXPECT_EQ(style->textColor(), gfx::systemColors::label());
    EXPECT_EQ(style->topBorderColor(), gfx::systemColors::systemGray4());
    EXPECT_EQ(style->bottomBorderColor(), gfx::systemColors::systemGray4());
    EXPECT_EQ(style->allDayEventTextColor(), gfx::systemColors::label());
    EXPECT_EQ(style->defaultSelectionColor(), gfx::systemColors::systemGray4());
    EXPECT_EQ(style->bottomBorderWidth(), 0.5); // the test main's scale is 2
    // The left border colour starts empty, while the top and bottom borders default to
    // systemGray4.
    EXPECT_FALSE(style->leftBorderColor());
    EXPECT_EQ(style->textFont(), nullptr);
    EXPECT_EQ(style->textAlignment(), 48);
    EXPECT_EQ(style->eventAlignment(), 24);
    EXPECT_EQ(style->eventInsets(), (gfx::EdgeInsets{2, 2, 2, 2}));
    // The event text colour has two sides: a fixed RGB value on the light side and the system
    // label colour's dark side.
    EXPECT_EQ(style->eventTextColor()->light(), gfx::Color::rgb8(3, 3, 3).light());
    EXPECT_EQ(style->eventTextColor()->dark(), gfx::systemColors::label().dark());
    EXPECT_EQ(style->eventShape()->size(), (gfx::Size{4, 4}));
    EXPECT_TRUE(style->useDefaultSelectionStyle());
    EXPECT_EQ(style->maxEventsCount(), 0);

    // With system colours off, the defaults fall back to plain RGB values. The bottom border width
    // reads 1.0 at both scale 1 and scale 3, so in this mode it does not follow the scale.
    gfx::setSystemColorsAvailable(false);
    for (double scale : {1.0, 3.0}) {
        gfx::setScreenScale(scale);
        auto old = XQCalendarDayCellStyle::make();
        EXPECT_EQ(old->textColor(), gfx::colors::black());
        EXPECT_EQ(old->topBorderColor(), gfx::Color::rgb8(204, 204, 204));
        EXPECT_EQ(old->allDayEventTextColor(), gfx::colors::black());
        EXPECT_EQ(old->eventTextColor(), gfx::Color::rgb8(3, 3, 3));
        EXPECT_EQ(old->defaultSelectionColor(), gfx::Color::rgb8(208, 208, 208));
        EXPECT_EQ(old->bottomBorderWidth(), 1.0);
    }
}

TEST(CellStyleTest, ApplicationValuesSurviveThemesAndThemeBlocksLastOneApplication) {
    auto theme = XQTheme::make();
    theme->addStyleGroupWithClass(XQCalendarDayCell::staticClass(),
                                  {{"textColor", gfx::colors::blue()}, {"eventTextColor", gfx::colors::green()}});
    const auto styles = theme->stylesForClass(XQCalendarDayCell::staticClass());
    auto style = XQCalendarDayCellStyle::make();

    // Setting the value before the theme applies marks it as the application's own. The theme's
    // green is then skipped, while textColor, which was never set, takes the theme's blue.
    style->setEventTextColor(gfx::colors::red()); // the application's own
    styles->applyStylesToNode(style);
    EXPECT_EQ(style->eventTextColor(), gfx::colors::red());
    EXPECT_EQ(style->textColor(), gfx::colors::blue());

    // A value set between beginThemeBlock and endThemeBlock counts as a theme value, not an
    // application value. White therefore shows until the next applyStylesToNode, which puts blue
    // back.
    style->beginThemeBlock();
    style->setTextColor(gfx::colors::white());
    style->endThemeBlock();
    EXPECT_EQ(style->textColor(), gfx::colors::white());
    styles->applyStylesToNode(style);
    EXPECT_EQ(style->textColor(), gfx::colors::blue());
}

TEST(CellStyleTest, KeysTakeTheThemesBoxedValues) {
    auto style = XQCalendarDayCellStyle::make();
    // The shape is set first so that the null assigned to "shape" below has something to clear.
    style->setShape(XQPredefinedShape::shapeWithType(2, {}));
    // The values arrive boxed in other types: a plain int 1 lands in a double width (it reads back
    // as 1.0) and the long 6L lands in the alignment.
    EXPECT_TRUE(rt::setValueForKey(*style, "leftBorderWidth", 1));
    EXPECT_TRUE(rt::setValueForKey(*style, "textAlignment", 6L));
    EXPECT_TRUE(rt::setValueForKey(*style, "displayEventsAsText", true));
    EXPECT_TRUE(rt::setValueForKey(*style, "eventInsets", gfx::EdgeInsets{30, 2, 10, 2}));
    EXPECT_TRUE(rt::setValueForKey(*style, "textFont", gfx::Font::systemFont(18)));
    EXPECT_TRUE(rt::setValueForKey(*style, "maxEventsCount", 3));
    // A null boxed value clears both a pointer property and a colour property, as the checks below
    // show.
    EXPECT_TRUE(rt::setValueForKey(*style, "shape", rt::Value::null()));
    EXPECT_TRUE(rt::setValueForKey(*style, "topBorderColor", rt::Value::null()));
    EXPECT_EQ(style->leftBorderWidth(), 1.0);
    EXPECT_EQ(style->textAlignment(), 6);
    EXPECT_TRUE(style->displayEventsAsText());
    EXPECT_EQ(style->eventInsets(), (gfx::EdgeInsets{30, 2, 10, 2}));
    EXPECT_EQ(style->textFont()->pointSize(), 18);
    EXPECT_EQ(style->maxEventsCount(), 3);
    EXPECT_EQ(style->shape(), nullptr);
    EXPECT_FALSE(style->topBorderColor());

    // Every property has its name, the plain cell style's included.
    for (const char* key : {"textInsets", "backgroundColor", "leftBorderColor", "rightBorderColor",
                            "bottomBorderColor", "topBorderWidth", "rightBorderWidth", "bottomBorderWidth",
                            "shapeFill", "shapeStroke"})
        EXPECT_TRUE(rt::hasKey(XQCalendarCellStyle::staticClass(), key)) << key;
    for (const char* key : {"eventFont", "eventTextColor", "allDayEventTextColor", "eventAlignment", "eventShape",
                            "eventSpacing", "eventOrientation", "useDefaultSelectionStyle",
                            "defaultSelectionColor", "stretchEvents", "wrapEventText"})
        EXPECT_TRUE(rt::hasKey(XQCalendarDayCellStyle::staticClass(), key)) << key;
    // The day-cell-only key is not registered on the base cell style, so hasKey on the base class
    // does not see keys added by its subclass.
    EXPECT_FALSE(rt::hasKey(XQCalendarCellStyle::staticClass(), "eventFont"));
}

} // namespace
