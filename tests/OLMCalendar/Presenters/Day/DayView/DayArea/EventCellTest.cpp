/*
 * Tests of the day view's event cell, each built through `cell`, which makes a cell of the given
 * size, attaches the fixture's event, runs `configure` and lays the cell out. The tests then read
 * label frames and line-break modes, pixels drawn in a test window, the layers' redisplay flags,
 * and the drawn layer contents. Both `event` and `configure` can be changed between calls. Each
 * later cell then shows the changed event and gets the new style settings before its first layout.
 */
#include "tests/OLMCalendar/Presenters/Day/DayView/DayArea/DayAreaTestSupport.h"

#include <cstring>

namespace cal::test {
namespace {

class EventCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh event for each test; the pixel test reads its colour (200, 40, 40) back as the
        // strip's colour.
        auto e = XQCalendarEvent::make();
        e->setTitle("Design review");
        e->setDetail("Room 4");
        e->setEventColor(gfx::Color::rgb8(200, 40, 40));
        event = e;
    }
    // Lays a cell of the size out with the event.
    std::shared_ptr<XQCalendarDayViewEventCell> cell(double width, double height) {
        auto c = XQCalendarDayViewEventCell::make({0, 0, width, height});
        c->attachWithEvent(event);
        // Runs after the event is attached and before layout, so any style it sets takes part in
        // the first layout.
        configure(*c);
        c->layoutIfNeeded();
        return c;
    }
    // Does nothing until a test assigns it; tests replace it before calling `cell` to style the
    // next cell.
    std::function<void(XQCalendarDayViewEventCell&)> configure = [](XQCalendarDayViewEventCell&) {};
    std::shared_ptr<XQCalendarEventProtocol> event;
};

TEST_F(EventCellTest, aMinimumHeightCellTruncatesTheTitleAndHidesTheDetail) {
    auto c = cell(200, 22);
    // At height 22 the title gets 3 points of inset at left and top and none at right (200 − 3 =
    // 197 wide, 16 high), which leaves no room for the detail: its frame is zero.
    EXPECT_EQ(c->titleLabel()->frame(), (gfx::Rect{3, 3, 197, 16}));
    EXPECT_EQ(c->titleLabel()->lineBreakMode(), gfx::LineBreakMode::truncatingTail);
    EXPECT_EQ(c->detailLabel()->frame(), gfx::Rect::zero());
    EXPECT_EQ(c->titleLabel()->text(), "Design review");
    EXPECT_EQ(c->event(), event);
}

TEST_F(EventCellTest, aTallCellStacksTheDetailUnderTheTitle) {
    auto c = cell(200, 160);
    // The title's fitting height inside 197 by 154 (160 less 3 above and 3 below); the detail
    // starts right under it at y = 3 + th.
    const double th = c->titleLabel()->sizeThatFits({197, 154}).height;
    EXPECT_EQ(c->titleLabel()->frame(), (gfx::Rect{3, 3, 197, th}));
    EXPECT_EQ(c->detailLabel()->frame(), (gfx::Rect{3, 3 + th, 197, c->detailLabel()->sizeThatFits({197, 0}).height}));
    EXPECT_EQ(c->detailLabel()->lineBreakMode(), gfx::LineBreakMode::wordWrapping);
}

TEST_F(EventCellTest, aDetailThatDoesNotFitIsTruncatedThenSetBesideThenHidden) {
    event->setDetail("Second floor, the room with the long table by the window");
    // A tall probe gives the title's height at width 120 and shows that this detail wraps to more
    // than one line.
    auto probe = cell(120, 300);
    const double th = probe->titleLabel()->frame().size.height;
    const double oneLine = 3 + probe->detailLabel()->font()->lineHeight();
    ASSERT_GT(probe->detailLabel()->frame().size.height, oneLine + 4); // wraps
    // Height 6 + th + oneLine + 2 leaves the detail exactly oneLine + 2 points under the title,
    // less than its wrapped height, so it is cut to a truncated line of that height.
    auto c = cell(120, 6 + th + oneLine + 2);
    EXPECT_EQ(c->detailLabel()->frame(), (gfx::Rect{3, 3 + th, 117, oneLine + 2}));
    EXPECT_EQ(c->detailLabel()->lineBreakMode(), gfx::LineBreakMode::truncatingTail);

    // A one-line title (no vertical insets) leaves room at its right for a short detail.
    event->setTitle("Gym");
    event->setDetail("5 min");
    configure = [](XQCalendarDayViewEventCell& cell) { cell.style()->setTitleInsets({0, 6, 0, 3}); };
    c = cell(200, 22);
    const gfx::Rect title = c->titleLabel()->frame();
    EXPECT_LT(title.size.width, 197);
    // The detail takes the rest of the row: it starts at the title's width plus the 3-point left
    // inset, runs to 197 in all, and is as high as the title.
    EXPECT_EQ(c->detailLabel()->frame(), (gfx::Rect{3 + title.size.width, 3, 197 - title.size.width, title.size.height}));
    event->setDetail("A detail on one line, wider than the room left");
    configure = [](XQCalendarDayViewEventCell& cell) {
        cell.style()->setTitleInsets({0, 6, 0, 3});
        cell.style()->setDetailNumberOfLines(1);
    };
    // Limited to one line and wider than the room beside the title, the detail is hidden instead
    // of truncated.
    c = cell(200, 22);
    EXPECT_EQ(c->detailLabel()->frame(), gfx::Rect::zero());
}

TEST_F(EventCellTest, theStripStaysOpaqueWithoutAFill) {
    ui::TestDriver driver({100, 100});
    configure = [](XQCalendarDayViewEventCell& cell) { cell.style()->setTransparency(0); };
    auto c = cell(80, 60);
    c->titleLabel()->setHidden(true);
    driver.window()->setBackgroundColor(gfx::Color::rgba(1, 1, 1));
    driver.window()->addSubview(c);
    driver.runUntilIdle();
    // With transparency 0 the strip at x 1.5 is the event's opaque red, while the inside at x 40
    // shows the white window through.
    EXPECT_EQ(driver.pixel({1.5, 30}), (gfx::RGBA{200 / 255.0, 40 / 255.0, 40 / 255.0, 1}));
    EXPECT_EQ(driver.pixel({40, 30}), (gfx::RGBA{1, 1, 1, 1}));
    EXPECT_EQ(driver.pixel({1.5, 1}), (gfx::RGBA{1, 1, 1, 1})); // above the block's inset
    c->style()->setTransparency(0.5);
    c->setNeedsLayout();
    driver.runUntilIdle();
    // At transparency 0.5 the fill lays half of the event's green over white: (1 + 40/255) / 2 ≈
    // 0.578.
    EXPECT_NEAR(driver.pixel({40, 30}).g, (1 + 40 / 255.0) / 2, 0.01);
}

TEST_F(EventCellTest, aLayoutThatChangesNothingDrawsNothingAgainAndNewInsetsDo) {
    ui::TestDriver driver({200, 100});
    auto c = cell(200, 22); // a truncated title: the cascade passes through word wrapping
    driver.window()->addSubview(c);
    driver.runUntilIdle();
    auto same = XQCalendarEvent::make(); // another event that looks the same
    same->setTitle("Design review");
    same->setDetail("Room 4");
    same->setEventColor(gfx::Color::rgb8(200, 40, 40));
    // A distinct event that looks the same must not mark either the cell's layer or the title's
    // layer for redisplay.
    c->attachWithEvent(same);
    c->layoutIfNeeded();
    EXPECT_FALSE(c->layer()->needsDisplay());
    EXPECT_FALSE(c->titleLabel()->layer()->needsDisplay());
    c->style()->setTitleInsets({4, 6, 3, 3});
    c->setNeedsLayout();
    c->layoutIfNeeded();
    EXPECT_TRUE(c->titleLabel()->layer()->needsDisplay());
    // The cell still holds `same`, so changing its colour has to mark the cell's own layer for
    // redrawing.
    same->setEventColor(gfx::Color::rgb8(40, 40, 200));
    c->setNeedsLayout();
    c->layoutIfNeeded();
    EXPECT_TRUE(c->layer()->needsDisplay());
}

TEST_F(EventCellTest, aBlockDrawnOverItsLastPictureEqualsAFreshOne) {
    const auto drawn = [&](XQCalendarDayViewEventCell& c) {
        c.layer()->displayIfNeeded();
        return c.layer()->contents();
    };
    // Fractional sizes, so the redraw is checked at edges that do not fall on whole pixels.
    auto c = cell(80.4, 60.7);
    drawn(*c);
    std::static_pointer_cast<XQCalendarEvent>(event)->setEventColor(gfx::Color::rgb8(40, 200, 90));
    configure = [](XQCalendarDayViewEventCell& cell) { cell.style()->setInsets({6.5, 0, 9.2, 0}); };
    configure(*c);
    c->setNeedsLayout();
    c->layoutIfNeeded();
    // `over` is drawn on top of the earlier picture after a new colour and new insets; `fresh`
    // comes from a new cell of the same size and style.
    const gfx::ImageRef over = drawn(*c), fresh = drawn(*cell(80.4, 60.7));
    ASSERT_EQ(over->pixelHeight(), fresh->pixelHeight());
    for (int y = 0; y < fresh->pixelHeight(); ++y)
        ASSERT_EQ(std::memcmp(over->data() + y * over->stride(), fresh->data() + y * fresh->stride(),
                              static_cast<std::size_t>(fresh->pixelWidth()) * 4),
                  0)
            << y;
}

} // namespace
} // namespace cal::test
