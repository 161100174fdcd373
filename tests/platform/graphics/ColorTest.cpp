/*
 * Tests for Color: system colours that resolve one way under the light appearance and another
 * under dark, the choice between a system colour and a fixed fallback depending on whether system
 * colours are available, resolution at the moment of drawing rather than when a fill colour is
 * set, and the conversion of 8-bit and out-of-range components. Tests that switch the global
 * appearance or availability first create a test::ScopedGraphicsSettings guard.
 */
#include "platform/graphics/SystemColors.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

using test::pixel8;
using test::Pixel8;

TEST(Color, SystemColorsResolveByAppearance) {
    test::ScopedGraphicsSettings restore;
    setCurrentAppearance(Appearance::light);
    EXPECT_EQ(systemColors::label().resolved(), (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(systemColors::systemBackground().resolved(), (RGBA{1, 1, 1, 1}));
    setCurrentAppearance(Appearance::dark);
    EXPECT_EQ(systemColors::label().resolved(), (RGBA{1, 1, 1, 1}));
    EXPECT_EQ(systemColors::systemBackground().resolved(), (RGBA{0, 0, 0, 1}));
    // rgb8 divides each component by 255, so comparing against rgb8's own resolved value avoids
    // rounding mismatches in the expected constants.
    EXPECT_EQ(systemColors::secondarySystemBackground().resolved(), Color::rgb8(28, 28, 30).resolved());
    EXPECT_EQ(systemColors::systemGray4().resolved(), Color::rgb8(58, 58, 60).resolved());

    // Fixed colours ignore the appearance; withAlpha keeps both sides dynamic.
    EXPECT_FALSE(colors::lightGray().isDynamic());
    EXPECT_EQ(colors::lightGray().resolved(Appearance::dark),
              colors::lightGray().resolved(Appearance::light));
    // withAlpha keeps the colour dynamic, so label at 0.5 is black at half alpha in light and
    // white at half alpha in dark.
    const Color faded = systemColors::label().withAlpha(0.5);
    EXPECT_EQ(faded.resolved(Appearance::light), (RGBA{0, 0, 0, 0.5}));
    EXPECT_EQ(faded.resolved(Appearance::dark), (RGBA{1, 1, 1, 0.5}));
}

TEST(Color, SystemColorOrPicksTheBranchOfTheOsSwitch) {
    test::ScopedGraphicsSettings restore;
    const Color fallback = Color::rgb8(3, 3, 3);
    setSystemColorsAvailable(true);
    EXPECT_EQ(systemColorOr(systemColors::label(), fallback), systemColors::label());
    setSystemColorsAvailable(false);
    EXPECT_EQ(systemColorOr(systemColors::label(), fallback), fallback);
    setCurrentAppearance(Appearance::dark);
    // Availability is off here, so the fallback returned is fixed and stays rgb8(3, 3, 3) even in
    // dark.
    EXPECT_EQ(systemColorOr(systemColors::label(), fallback).resolved(), fallback.resolved())
        << "the older branch's fixed colours do not follow the appearance";

    // A light page's colour turns only where the page itself can turn dark.
    const RGBA white{1, 1, 1, 1};
    // With system colours off, lightPageColor returns the fallback unchanged; once they are on, it
    // gives the fallback in light and the page colour white in dark.
    EXPECT_EQ(lightPageColor(fallback, white), fallback);
    setSystemColorsAvailable(true);
    EXPECT_EQ(lightPageColor(fallback, white).resolved(Appearance::light), fallback.resolved());
    EXPECT_EQ(lightPageColor(fallback, white).resolved(Appearance::dark), white);
}

TEST(Color, DrawingResolvesAgainstTheAppearanceAtDrawTime) {
    test::ScopedGraphicsSettings restore;
    setCurrentAppearance(Appearance::light);
    const ImageRef image = test::render({2, 1}, 1, [](GraphicsContext& c) {
        c.setFillColor(systemColors::label()); // chosen while light...
        c.fillRect({0, 0, 1, 1});
        // The fill colour is set once, but the second fill happens after switching to dark: pixel
        // 0 resolves black, pixel 1 white.
        setCurrentAppearance(Appearance::dark); // ...drawn again while dark
        c.fillRect({1, 0, 1, 1});
    });
    EXPECT_EQ(pixel8(image, 0, 0), (Pixel8{0, 0, 0, 255}));
    EXPECT_EQ(pixel8(image, 1, 0), (Pixel8{255, 255, 255, 255}));
}

TEST(Color, EightBitComponentsAndClamping) {
    EXPECT_DOUBLE_EQ(Color::rgb8(3, 121, 255).resolved().g, 121 / 255.0);
    // Out-of-range components draw clamped.
    const ImageRef image = test::render({1, 1}, 1, [](GraphicsContext& c) {
        // Each component is clamped to 0..1 before conversion: 2 becomes 255, -1 becomes 0, 0.5
        // becomes 128 and alpha 7 becomes 255.
        c.setFillColor(Color::rgba(2, -1, 0.5, 7));
        c.fillRect({0, 0, 1, 1});
    });
    EXPECT_EQ(pixel8(image, 0, 0), (Pixel8{255, 0, 128, 255}));
}

} // namespace
} // namespace gfx
