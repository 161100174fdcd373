/*
 * Tests of the day view's events view and its time line, on the `EventsViewTest` fixture, which
 * supplies the view, its layout, the test driver, the calendar and the `show`, `at` and `event`
 * helpers. Hour labels come from the start time, end time and interval only once `updateLayout`
 * runs. They read the wall clock of the calendar's time zone. Zoom is clamped and keeps a chosen
 * point in place, and pinches change it. The time line draws its lines and labels from its owner
 * view and keeps a bounded store when zoomed. A pinch drawn step by step over earlier pictures
 * must end up equal to what a freshly built view renders.
 */
#include "tests/OLMCalendar/Presenters/Day/DayView/DayArea/DayAreaTestSupport.h"

#include "OLMCalendar/Presenters/Day/DayView/DayArea/XQCalendarDayViewTimeLine.h"
#include "platform/graphics/SystemColors.h"

#include <climits>
#include <cstring>

namespace cal::test {
namespace {

// The labels' strings, in the order the view holds them.
std::vector<std::string> texts(const XQCalendarDayViewEventsView& view) {
    std::vector<std::string> result;
    for (const auto& label : view.labels()) result.push_back(label.string());
    return result;
}

TEST_F(EventsViewTest, oneLabelPerLineOverTheRange) {
    EXPECT_TRUE(view->labels().empty()); // no date yet
    show({}, at(2026, 12, 15, 9));
    auto labels = texts(*view);
    // Hourly over a full day gives 25 labels, midnight to midnight. That is 24 slots of 80 points
    // each, hence the 1920-point time line.
    ASSERT_EQ(labels.size(), 25u);
    EXPECT_EQ(labels[0], "12:00\u202fAM");
    EXPECT_EQ(labels[13], "1:00\u202fPM");
    EXPECT_EQ(labels[24], "12:00\u202fAM");
    EXPECT_EQ(view->timeLineHeight(), 1920);
    EXPECT_GT(view->labelSize().width, 0);

    view->setStartTime(8 * 3600);
    view->setEndTime(18 * 3600);
    view->setInterval(1800);
    EXPECT_EQ(view->labels().size(), 25u); // the setters only store
    view->updateLayout();
    labels = texts(*view);
    // From 8:00 to 18:00 every half hour: 10 × 2 = 20 intervals, so 21 labels.
    ASSERT_EQ(labels.size(), 21u);
    EXPECT_EQ(labels.front(), "8:00\u202fAM");
    EXPECT_EQ(labels.back(), "6:00\u202fPM");
    // An hour before the range's start lies above the first line, so its offset is negative.
    EXPECT_EQ(view->offsetForHour(7, 0, 0), -0.1);
    EXPECT_GT(view->offsetForHour(LONG_MAX, LONG_MAX, 0), 1e10); // no overflow

    view->setStartTime(0);
    view->setEndTime(86400);
    view->setInterval(7000);
    view->updateLayout();
    // 7000 does not divide 86400: labels at 0, 7000, …, 84000 make 13, and the slot count stays
    // fractional (≈ 12.34).
    EXPECT_EQ(view->labels().size(), 13u);
    EXPECT_DOUBLE_EQ(view->slotsCount(), 86400.0 / 7000);
    driver->runUntilIdle();
    // 80 points per slot plus 20: 80 × 12.34 + 20 ≈ 1007.4 points of content.
    EXPECT_DOUBLE_EQ(layout->collectionViewContentSize().height, 80 * 86400.0 / 7000 + 20);
}

TEST_F(EventsViewTest, labelsReadTheWallClockOfTheCalendarsZone) {
    calendar->setTimeZone(fnd::TimeZone::named("America/Sao_Paulo"));
    show({}, at(2016, 10, 16, 12)); // the day starts at 01:00
    // Even on a day that begins at 01:00, the first two labels read 12:00 AM and 1:00 AM.
    EXPECT_EQ(texts(*view)[0], "12:00\u202fAM");
    EXPECT_EQ(texts(*view)[1], "1:00\u202fAM");
    calendar->setTimeZone(fnd::TimeZone::named("Europe/London"));
    show({}, at(2017, 10, 29, 12)); // 01:00 comes twice
    // On the day whose 01:00 repeats, label 2 still reads 2:00 AM, so labels count wall-clock
    // hours, not elapsed ones.
    EXPECT_EQ(texts(*view)[2], "2:00\u202fAM");
    calendar->setTimeZone(fnd::TimeZone::named("Asia/Tokyo")); // not the default zone
    show({}, at(2026, 12, 15, 12));
    EXPECT_EQ(texts(*view)[9], "9:00\u202fAM");
    EXPECT_EQ(view->labelForTimeInterval(9.5 * 3600), "9:30\u202fAM");
}

TEST_F(EventsViewTest, zoomIsClampedAndKeepsThePointInPlace) {
    show({}, at(2026, 12, 15, 9));
    view->setContentOffset({0, 500});
    view->setZoom(1.2, {0, 800});
    EXPECT_EQ(view->zoom(), 1.2);
    // The anchor at content y 800 sits 300 points below the top at offset 500. After zooming to
    // 1.2 it is at 960, so the offset becomes 960 − 300 = 660.
    EXPECT_EQ(view->contentOffset().y, 660);
    view->setZoom(3);
    EXPECT_EQ(view->zoom(), 1.25);
    view->setZoom(0.1);
    EXPECT_EQ(view->zoom(), 0.75);
    driver->runUntilIdle();
    // Zoom stays within 0.75 to 1.25, and the content scales with it: 1920 × 0.75 + 20 = 1460.
    EXPECT_EQ(layout->collectionViewContentSize().height, 1920 * 0.75 + 20);
}

TEST_F(EventsViewTest, aPinchZoomsAndACancelledOneRestores) {
    show({}, at(2026, 12, 15, 9));
    driver->pinch({160, 300}, 1, 2, 0.3);
    driver->runUntilIdle();
    EXPECT_EQ(view->zoom(), 1.25); // an ended pinch keeps its zoom
    driver->pinch({160, 300}, 1, 0.5, 0.3);
    driver->runUntilIdle();
    EXPECT_EQ(view->zoom(), 0.75);

    view->setZoom(1);
    view->setContentOffset({0, 400});
    driver->touches({{1, ui::TouchPhaseBegan, {110, 300}}, {2, ui::TouchPhaseBegan, {210, 300}}});
    for (int i = 1; i <= 5; ++i) {
        driver->step();
        // Two fingers spread 6 points each per step, which zooms in while the touches stay live.
        driver->touches({{1, ui::TouchPhaseMoved, {110.0 - 6 * i, 300}}, {2, ui::TouchPhaseMoved, {210.0 + 6 * i, 300}}});
    }
    EXPECT_GT(view->zoom(), 1);
    driver->touchCancel(1);
    driver->touchCancel(2);
    driver->runUntilIdle();
    // Cancelling both touches restores the zoom and the offset from before the pinch.
    EXPECT_EQ(view->zoom(), 1);
    EXPECT_EQ(view->contentOffset().y, 400);
}

TEST_F(EventsViewTest, theTimeLineDrawsLinesAndLabelsFromItsOwner) {
    show({}, at(2026, 12, 15, 9));
    view->style()->setSeparatorColor(gfx::colors::black());
    view->style()->setSeparatorWidth(2);
    view->style()->setLabelTextColor(gfx::Color::rgb8(255, 0, 0));
    view->updateLayout();
    driver->runUntilIdle();
    const double lineStart = 15 + view->labelSize().width + 5;
    EXPECT_EQ(driver->pixel({lineStart + 20, 90}), (gfx::RGBA{0, 0, 0, 1}));    // line 1
    EXPECT_EQ(driver->pixel({lineStart + 20, 130}), (gfx::RGBA{1, 1, 1, 1}));   // between lines
    EXPECT_EQ(driver->pixel({lineStart - 10, 90}).a, 1);
    const auto redIn = [&](double x0, double x1, double y) {
        for (double x = x0; x < x1; x += 0.5)
            if (auto p = driver->pixel({x, y}); p.r > 0.8 && p.g < 0.5) return true;
        return false;
    };
    const double w = view->labelSize().width;
    EXPECT_TRUE(redIn(15 + w - 4, 15 + w, 90)); // right-aligned: the label ends at the column's end
    view->style()->setLabelTextAlignment(0);
    view->updateLayout();
    driver->runUntilIdle();
    EXPECT_TRUE(redIn(15, 19, 90)); // left: it starts at labelOffset ("1:00 AM" is narrower)
    view->style()->setLabelTextAlignment(1);
    view->updateLayout();
    driver->runUntilIdle();
    const double inset = (w - view->labels()[1].size().width) / 2; // centred in the column
    EXPECT_FALSE(redIn(15, 15 + inset - 1, 90));
    EXPECT_TRUE(redIn(15 + inset, 15 + inset + 4, 90));
    // More lines than labels (the range changed without updateLayout): the extra lines go
    // without labels.
    view->setInterval(1800);
    view->reloadData();
    view->setContentOffset({0, 1900});
    driver->runUntilIdle();
    EXPECT_EQ(driver->pixel({lineStart + 20, 2010 - 1900}), (gfx::RGBA{0, 0, 0, 1})); // line 25 of 48
    EXPECT_FALSE(redIn(15, 15 + w, 2010 - 1900));
    EXPECT_EQ(view->labels().size(), 25u);
    view->setContentOffset({0, 0});
    auto timeLines = 0;
    for (const auto& subview : view->subviews())
        if (auto line = std::dynamic_pointer_cast<XQCalendarDayViewTimeLine>(subview)) {
            ++timeLines;
            EXPECT_EQ(line->owner(), view);
        }
    // The view keeps exactly one time line, and that time line names the view as its owner.
    EXPECT_EQ(timeLines, 1);
}

TEST_F(EventsViewTest, anotherDayKeepsTheTimeLinesDrawingUnlessItsLooksChange) {
    show({event(at(2026, 12, 15, 9), at(2026, 12, 15, 10))}, at(2026, 12, 15, 9));
    std::shared_ptr<XQCalendarDayViewTimeLine> line;
    for (const auto& subview : view->subviews())
        if (auto found = std::dynamic_pointer_cast<XQCalendarDayViewTimeLine>(subview)) line = found;
    ASSERT_TRUE(line);
    const auto serial = [&] { return line->layer()->contents() ? line->layer()->contents()->serialNumber() : 0; };
    const auto drawn = serial();
    EXPECT_NE(drawn, 0u);
    show({event(at(2026, 12, 16, 9), at(2026, 12, 16, 11))}, at(2026, 12, 16, 9));
    // The same store, unredrawn, after showing another day with other events.
    EXPECT_EQ(serial(), drawn);
    view->style()->setLabelTextColor(gfx::Color::rgb8(255, 0, 0));
    view->updateLayout();
    driver->runUntilIdle();
    // A new label colour changes the time line's looks, so it draws a new picture.
    EXPECT_NE(serial(), drawn);
}

TEST_F(EventsViewTest, timeLineAttributesCarryTheirOwner) {
    auto a = XQCalendarDayViewTimeLineLayoutAttributes::layoutAttributesForDecorationViewOfKind(
        "timeline", fnd::IndexPath::withIndex(0), view);
    auto copy = std::dynamic_pointer_cast<XQCalendarDayViewTimeLineLayoutAttributes>(a->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->owner(), view);
    // A copy keeps the owner and compares equal; clearing the copy's owner makes the two unequal.
    EXPECT_TRUE(a->isEqual(*copy));
    copy->setOwner(nullptr);
    EXPECT_FALSE(a->isEqual(*copy));
}


TEST_F(EventsViewTest, aZoomedTimeLineKeepsABoundedStoreAndItsLinesWhereverItScrolls) {
    show({event(at(2026, 12, 15, 9), at(2026, 12, 15, 10))}, at(2026, 12, 15, 9));
    view->style()->setSeparatorColor(gfx::colors::black());
    view->style()->setSeparatorWidth(2);
    view->updateLayout();
    view->setContentOffset({0, 600});
    driver->runUntilIdle();
    // Anchored 100 points below the top at 700, zooming from 1 to 1.25 moves the offset to 700 ×
    // 1.25 − 100 = 775, the first offset checked below.
    view->setZoom(1.25, {0, 700});
    driver->runUntilIdle();
    std::shared_ptr<XQCalendarDayViewTimeLine> line;
    for (const auto& subview : view->subviews())
        if (auto found = std::dynamic_pointer_cast<XQCalendarDayViewTimeLine>(subview)) line = found;
    ASSERT_TRUE(line);
    const double lineStart = 15 + view->labelSize().width + 5;
    // Lines 100 points apart from 10; the content is 2,410 points (7,230 pixels) high.
    for (const double offset : {view->contentOffset().y, 1900.0, 40.0}) {
        view->setContentOffset({0, offset});
        driver->runUntilIdle();
        // The first line at or below the offset: for 1900, 10 + 100 × ceil(18.9) = 1910; for 40,
        // 10 + 100 × 1 = 110.
        const double first = 10 + 100 * std::ceil((offset - 10) / 100);
        EXPECT_EQ(driver->pixel({lineStart + 20, first - offset + 0.5}), (gfx::RGBA{0, 0, 0, 1})) << offset;
        EXPECT_EQ(driver->pixel({lineStart + 20, first - offset + 50}), (gfx::RGBA{1, 1, 1, 1})) << offset;
        const gfx::ImageRef store = line->layer()->contents();
        EXPECT_LE(store->pixelHeight(), ui::Layer::maxStorePixels);
        const gfx::Rect held = line->layer()->contentsFrame();
        // Wherever it scrolls, the store covers the 600 visible points, or down to the time line's
        // bottom if that comes first.
        EXPECT_TRUE(held.minY() <= offset && held.maxY() >= std::min(offset + 600, line->bounds().height())) << offset;
    }
}

// Each step of a pinch draws what changed over the pictures of the step before (the tall
// time line over its own store, a cell of the least height not at all), and the picture it
// ends with is the one a fresh view draws at that zoom and offset.
TEST_F(EventsViewTest, aPinchDrawsWhatChangedAndEndsAsAFreshViewDrawsIt) {
    // The 5-minute "Call" gets a cell of the least height; the other two are longer.
    const XQCalendarEvents events = {event(at(2026, 12, 15, 9), at(2026, 12, 15, 10, 30), "Design review"),
                                     event(at(2026, 12, 15, 9, 40), at(2026, 12, 15, 9, 45), "Call"),
                                     event(at(2026, 12, 15, 11), at(2026, 12, 15, 12), "Lunch")};
    // Zoomed in far enough for the time line to keep a bounded store of one size throughout.
    view->setZoom(1.1);
    show(events, at(2026, 12, 15, 9));
    view->setContentOffset({0, 600});
    driver->runUntilIdle();
    driver->render();
    const auto storeOf = [&](const auto& predicate) -> gfx::ImageRef {
        for (const auto& subview : view->subviews())
            if (predicate(*subview) && subview->layer()->contents()) return subview->layer()->contents();
        ADD_FAILURE();
        return gfx::Image::make(1, 1, 1);
    };
    const auto timeLine = [](const ui::View& v) { return dynamic_cast<const XQCalendarDayViewTimeLine*>(&v); };
    const auto shortCell = [](const ui::View& v) {
        const auto* cell = dynamic_cast<const XQCalendarDayViewEventCell*>(&v);
        return cell && cell->event() && cell->event()->title() == "Call";
    };
    // The address of the store's pixels; finding the same address after the pinch shows it was
    // drawn over in place, not replaced.
    const std::uint8_t* linePixels = storeOf(timeLine)->data();
    const std::uint64_t shortCellStore = storeOf(shortCell)->serialNumber();

    // A pinch of scale 1.1 in 6 steps, starting from zoom 1.1, ends above 1.2 (about 1.1 × 1.1).
    driver->pinch({160, 300}, 1, 1.1, 0.3, 6);
    driver->runUntilIdle();
    EXPECT_GT(view->zoom(), 1.2);
    EXPECT_EQ(storeOf(timeLine)->data(), linePixels);
    EXPECT_EQ(storeOf(shortCell)->serialNumber(), shortCellStore);
    const gfx::ImageRef pinched = gfx::Image::fromSurface(driver->render()->surface(), 2);

    const double zoom = view->zoom();
    const gfx::Point offset = view->contentOffset();
    // Rebuilding the fixture gives a new view, which is set to the pinch's final zoom and offset
    // before comparing renders.
    TearDown();
    SetUp();
    view->setZoom(zoom);
    show(events, at(2026, 12, 15, 9));
    view->setContentOffset(offset);
    driver->runUntilIdle();
    const gfx::ImageRef fresh = driver->render();
    // Rows are compared over pixelWidth × 4 bytes each, so padding past the pixels does not count.
    ASSERT_EQ(pinched->pixelHeight(), fresh->pixelHeight());
    for (int y = 0; y < fresh->pixelHeight(); ++y)
        ASSERT_EQ(std::memcmp(pinched->data() + y * pinched->stride(), fresh->data() + y * fresh->stride(),
                              static_cast<std::size_t>(fresh->pixelWidth()) * 4),
                  0)
            << y;
}

} // namespace
} // namespace cal::test
