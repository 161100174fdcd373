/*
 * Tests for GraphicsContext. Each test draws through test::render into an image of a given size in
 * points at a given scale, then checks 8-bit pixels with pixel8. The tests cover the
 * point-to-pixel scale, the order in which CTM steps compose, and the graphics-state stack. They
 * also cover robustness against singular transforms and non-finite input, paths and clearing, and
 * the fast ellipse fill compared with the path fill. The remaining tests cover stretched images
 * and linear gradients with their extend options. The last ones check how drawn pixels are
 * tracked, both as one bounding rectangle and as a capped list of disjoint boxes.
 */
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/SystemColors.h"
#include "platform/graphics/Text.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numbers>

namespace gfx {
namespace {

using test::pixel8;
using test::Pixel8;

// The expected pixels: opaque red, opaque blue and fully transparent.
constexpr Pixel8 kRed{255, 0, 0, 255};
constexpr Pixel8 kBlue{0, 0, 255, 255};
constexpr Pixel8 kClear{0, 0, 0, 0};

TEST(GraphicsContext, DrawsInPointsAtTheContextScale) {
    const ImageRef image = test::render({10, 10}, 3, [](GraphicsContext& c) {
        EXPECT_EQ(c.ctm(), AffineTransform::makeScale(3, 3));
        c.setFillColor(colors::red());
        // At scale 3 the rect {1, 1, 2, 2} covers device pixels 3 through 8. Pixels 9 and 2, just
        // outside, stay clear.
        c.fillRect({1, 1, 2, 2});
    });
    EXPECT_EQ(image->pixelWidth(), 30);
    EXPECT_EQ(pixel8(image, 3, 3), kRed);
    EXPECT_EQ(pixel8(image, 8, 8), kRed);
    EXPECT_EQ(pixel8(image, 9, 9), kClear);
    EXPECT_EQ(pixel8(image, 2, 3), kClear);
}

TEST(GraphicsContext, CtmStepsApplyBeforeTheCurrentTransform) {
    const ImageRef image = test::render({20, 20}, 1, [](GraphicsContext& c) {
        c.setFillColor(colors::red());
        c.scaleCTM(2, 2);
        // Later CTM steps apply to points first, so the translation of 5 is then doubled. The 1 by
        // 1 rect fills device pixels 10 and 11.
        c.translateCTM(5, 0); // in the scaled space: 10 device pixels
        c.fillRect({0, 0, 1, 1});
        EXPECT_EQ(c.ctm().apply(Point{0, 0}), (Point{10, 0}));
        // The rotation is concatenated last, so it acts first: (1, 0) turns to (0, 1), translates
        // to (5, 1) and scales to (10, 2).
        c.concatCTM(AffineTransform::makeRotation(std::numbers::pi / 2));
        const Point p = c.ctm().apply(Point{1, 0});
        EXPECT_NEAR(p.x, 10, 1e-9);
        EXPECT_NEAR(p.y, 2, 1e-9);
    });
    EXPECT_EQ(pixel8(image, 10, 0), kRed);
    EXPECT_EQ(pixel8(image, 11, 1), kRed);
    EXPECT_EQ(pixel8(image, 12, 0), kClear);
}

TEST(GraphicsContext, SaveAndRestoreCoverColoursAlphaCtmAndClip) {
    const ImageRef image = test::render({4, 1}, 1, [](GraphicsContext& c) {
        c.setFillColor(colors::red());
        c.saveGState();
        c.setFillColor(colors::blue());
        c.setAlpha(0.5);
        c.translateCTM(100, 0);
        // An empty clip admits nothing, so the next fill draws nothing, although the translation
        // would bring it back onto x 0 to 4.
        c.clipToRect({0, 0, 0, 0});
        c.fillRect({-100, 0, 4, 1}); // clipped away
        c.restoreGState();
        c.restoreGState(); // unmatched: ignored
        // Restoring brings back the red fill and alpha 1 from before the save. The empty clip and
        // the translation go too, or the next fill would not show.
        EXPECT_EQ(c.fillColor(), colors::red());
        EXPECT_EQ(c.alpha(), 1);
        c.fillRect({0, 0, 1, 1});
        // The clip applies to the fills that follow it, so the 4-wide fill paints only pixels 2
        // and 3.
        c.clipToRect({2, 0, 2, 1});
        c.fillRect({0, 0, 4, 1});
    });
    EXPECT_EQ(pixel8(image, 0, 0), kRed);
    EXPECT_EQ(pixel8(image, 1, 0), kClear) << "the clip only admits x >= 2";
    EXPECT_EQ(pixel8(image, 3, 0), kRed);
}

TEST(GraphicsContext, SingularCtmAndNonFiniteInputDrawNothingAndDoNotBreakTheContext) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ImageRef image = test::render({4, 1}, 1, [&](GraphicsContext& c) {
        c.setFillColor(colors::red());
        c.saveGState();
        // A zero x scale makes the CTM singular. canDraw reports false, and the fill and gradient
        // below are dropped.
        c.scaleCTM(0, 1);
        EXPECT_FALSE(c.canDraw());
        c.fillRect({0, 0, 4, 1});
        c.drawLinearGradient({colors::red(), colors::blue()}, {}, {0, 0}, {4, 0});
        c.restoreGState();
        EXPECT_TRUE(c.canDraw());
        // Each of these draws nothing: a NaN origin, a zero-width ellipse, a path with NaN and
        // infinite points, and an arc with a negative radius.
        c.fillRect({nan, 0, 4, 1});
        c.fillEllipseInRect({0, 0, 0, 1});
        c.moveToPoint({nan, 0});
        c.addLineToPoint({std::numeric_limits<double>::infinity(), 1});
        c.addArc({1, 1}, -1, 0, 1, true);
        c.fillPath();
        c.setLineWidth(nan);
        // A NaN alpha is rejected and the alpha stays at 1, as the next check shows. The null
        // image draws nothing.
        c.setAlpha(nan);
        EXPECT_EQ(c.alpha(), 1);
        c.drawImage(nullptr, {0, 0, 4, 1});
        c.fillRect({3, 0, 1, 1}); // the context still works
    });
    // Pixel 0 is clear only if none of the rejected calls drew anything.
    EXPECT_EQ(pixel8(image, 0, 0), kClear);
    EXPECT_EQ(pixel8(image, 3, 0), kRed);
}

TEST(GraphicsContext, ShapesPathsAndClear) {
    const ImageRef image = test::render({40, 20}, 1, [](GraphicsContext& c) {
        c.setFillColor(colors::red());
        c.fillEllipseInRect({0, 0, 20, 20});
        // clearRect makes pixels transparent rather than painting them, so pixel (10, 10) reads as
        // clear inside the red ellipse.
        c.clearRect({8, 8, 4, 4});
        c.setStrokeColor(colors::blue());
        c.setLineWidth(2);
        c.beginPath();
        c.moveToPoint({24, 10});
        // A 2-wide stroke along y 10 covers rows 9 and 10, so row 12 stays clear.
        c.addLineToPoint({40, 10});
        c.strokePath();
        EXPECT_TRUE(c.isPathEmpty()) << "stroking consumes the path";
        c.fillPath(); // nothing left to fill
    });
    EXPECT_EQ(pixel8(image, 4, 10), kRed) << "inside the ellipse";
    EXPECT_EQ(pixel8(image, 1, 1), kClear) << "outside the ellipse, inside its rectangle";
    EXPECT_EQ(pixel8(image, 10, 10), kClear) << "cleared";
    EXPECT_EQ(pixel8(image, 30, 9), kBlue);
    EXPECT_EQ(pixel8(image, 30, 12), kClear);
}

TEST(GraphicsContext, FilledEllipsesMatchTheirOutlineAtAnyOffsetAndTransform) {
    // fillEllipseInRect reuses coverage masks for small axis-aligned ellipses; they must
    // land where the general path fill puts the same ellipse.
    for (const Rect& r : {Rect{3.3, 2.6, 9.5, 6.25}, Rect{-2.1, 4.9, 5, 5}, Rect{10, 1, -4.5, 7}}) {
        for (const bool rotated : {false, true}) {
            auto draw = [&](bool viaPath) {
                return test::render({16, 16}, 2, [&](GraphicsContext& c) {
                    // The added rotation of 0.5 radians makes the ellipse no longer axis-aligned.
                    if (rotated)
                        c.concatCTM(AffineTransform::makeTranslation(-8, -8).rotate(0.5).translate(8, 8));
                    c.setFillColor(colors::red());
                    if (viaPath) {
                        c.addEllipseInRect(r);
                        c.fillPath();
                    } else {
                        c.fillEllipseInRect(r);
                    }
                });
            };
            const ImageRef fast = draw(false), reference = draw(true);
            int worst = 0;
            // 16 points at scale 2 make 32 by 32 pixels. Only alpha is compared, and the check
            // allows up to 40 of 255 for antialiasing differences.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    worst = std::max(worst, std::abs(pixel8(fast, x, y).a - pixel8(reference, x, y).a));
            EXPECT_LE(worst, 40) << r.origin.x << " rotated " << rotated;
        }
    }
}

TEST(GraphicsContext, DrawImageStretchesUprightWithAlpha) {
    const ImageRef source = test::render({1, 2}, 1, [](GraphicsContext& c) {
        c.setFillColor(colors::red());
        c.fillRect({0, 0, 1, 1});
        c.setFillColor(colors::blue());
        c.fillRect({0, 1, 1, 1});
    });
    const ImageRef image = test::render({20, 20}, 1, [&](GraphicsContext& c) {
        // The 1 by 2 source is stretched to 10 by 20 points. Its red first row must land on the
        // top half, which pixel 1 checks.
        c.drawImage(source, {0, 0, 10, 20});
        c.setAlpha(0.5);
        c.drawImage(source, {10, 0, 10, 20});
    });
    EXPECT_EQ(pixel8(image, 5, 1), kRed) << "the top row stays at the top";
    EXPECT_EQ(pixel8(image, 5, 18), kBlue);
    // Alpha 0.5 halves the coverage to 128 while red stays 255, as pixel8 reports it.
    EXPECT_EQ(pixel8(image, 15, 1), (Pixel8{255, 0, 0, 128}));
}

TEST(GraphicsContext, LinearGradientEndsAndOptions) {
    auto draw = [](GradientDrawingOptions options) {
        return test::render({100, 1}, 1, [&](GraphicsContext& c) {
            // The two colours at locations 0 and 1 span x 20 to 80. The options decide whether the
            // end colours extend beyond that range.
            c.drawLinearGradient({colors::red(), colors::blue()}, {0, 1}, {20, 0}, {80, 0}, options);
        });
    };
    const ImageRef plain = draw(0);
    EXPECT_GE(pixel8(plain, 20, 0).r, 250);
    EXPECT_LE(pixel8(plain, 79, 0).r, 5);
    EXPECT_GE(pixel8(plain, 79, 0).b, 250);
    EXPECT_EQ(pixel8(plain, 10, 0), kClear) << "nothing before the start without the option";
    EXPECT_EQ(pixel8(plain, 90, 0), kClear) << "nothing after the end without the option";
    const ImageRef both = draw(GradientDrawsBeforeStartLocation | GradientDrawsAfterEndLocation);
    EXPECT_EQ(pixel8(both, 0, 0), kRed);
    EXPECT_EQ(pixel8(both, 99, 0), kBlue);
    // With only the after-end flag, the right side extends in blue but the left stays clear.
    const ImageRef after = draw(GradientDrawsAfterEndLocation);
    EXPECT_EQ(pixel8(after, 0, 0), kClear);
    EXPECT_EQ(pixel8(after, 99, 0), kBlue);
    // Three colours spread evenly when no locations are given.
    const ImageRef three = test::render({101, 1}, 1, [](GraphicsContext& c) {
        // With no locations, the colours sit at 0, 0.5 and 1. Green peaks at x 50.5, so pixel 50
        // is nearly pure green.
        c.drawLinearGradient({colors::red(), colors::green(), colors::blue()}, {}, {0, 0}, {101, 0});
    });
    EXPECT_GT(pixel8(three, 50, 0).g, 250);
}

TEST(GraphicsContext, DrawnPixelsCoverWhatEachOperationTouchedWithinTheClip) {
    test::render({100, 100}, 2, [](GraphicsContext& c) {
        // Nothing is drawn yet, and the empty clearRect below adds nothing either.
        EXPECT_TRUE(c.drawnPixels().isNull());
        c.clearRect({0, 0, 0, 0});
        c.setFillColor(colors::red());
        c.fillRect({10, 10, 5, 5}); // antialiasing may reach a pixel around
        // At scale 2 the rect covers device pixels 20 to 30. Adding a pixel of margin on each side
        // gives 19 to 31, that is {19, 19, 12, 12}.
        EXPECT_EQ(c.drawnPixels(), (Rect{19, 19, 12, 12}));
        c.saveGState();
        c.clipToRect({0, 0, 50, 30});
        c.setLineWidth(4);
        c.setLineJoin(LineJoin::round);
        c.setStrokeColor(colors::blue());
        // The stroke reaches x 62 points, but the clip cuts it at 50 by 30 points. That gives
        // device max x 100 + 1 = 101 and max y 60 + 1 = 61.
        c.strokeRect({40, 20, 20, 20}); // reaches 2 * sqrt(2) points out, cut at the clip
        c.restoreGState();
        const Rect drawn = c.drawnPixels();
        EXPECT_EQ(drawn.minX(), 19);
        EXPECT_EQ(drawn.maxX(), 101);
        EXPECT_EQ(drawn.maxY(), 61);
        // Cairo drawn directly is not seen: every pixel counts.
        c.cairo();
        EXPECT_EQ(c.drawnPixels(), (Rect{-1, -1, 202, 202}));
    });
    // Text counts its lines' boxes.
    test::render({100, 100}, 1, [](GraphicsContext& c) {
        pushContext(&c);
        // Text draws into the context pushed as current, so it is pushed before drawing and popped
        // after.
        drawAtPoint(AttributedString("Wq", {}), {30, 40});
        popContext();
        const Rect drawn = c.drawnPixels();
        EXPECT_LE(drawn.minX(), 30);
        EXPECT_LE(drawn.minY(), 40);
        EXPECT_GT(drawn.maxX(), 40);
        EXPECT_LT(drawn.maxX(), 80);
    });
}

TEST(GraphicsContext, DrawnPixelBoxesKeepDrawingsApartUpToALimit) {
    test::render({400, 100}, 1, [](GraphicsContext& c) {
        c.setFillColor(colors::red());
        c.fillRect({10, 10, 5, 5});
        c.fillRect({50, 10, 5, 5});
        c.fillRect({13, 13, 5, 5}); // meets the first
        // The first and third rects overlap and merge: x 10 to 18 plus margin gives {9, 9, 10,
        // 10}. The second stays apart as {49, 9, 7, 7}.
        std::vector<Rect> two = c.drawnPixelBoxes();
        std::sort(two.begin(), two.end(), [](const Rect& a, const Rect& b) { return a.minX() < b.minX(); });
        EXPECT_EQ(two, (std::vector<Rect>{{9, 9, 10, 10}, {49, 9, 7, 7}}));
        // 60 separate squares exceed maxDrawnBoxes, so boxes are merged until the count equals the
        // limit. The boxes stay disjoint, and their union still equals drawnPixels.
        for (int i = 0; i < 60; ++i)
            c.fillRect({100 + 5.0 * i, 50, 1, 1});
        const std::vector<Rect> boxes = c.drawnPixelBoxes();
        EXPECT_EQ(boxes.size(), GraphicsContext::maxDrawnBoxes);
        Rect all = Rect::null();
        for (const Rect& r : boxes) {
            all = all.isNull() ? r : all.unionWith(r);
            for (const Rect& other : boxes)
                EXPECT_TRUE(&r == &other || r.intersection(other).isEmpty());
        }
        EXPECT_EQ(all, c.drawnPixels());
        // The last square spans x 395 to 396 and y 50 to 51. With the margin, the union runs from
        // 9 to 397 and from 9 to 52, giving {9, 9, 388, 43}.
        EXPECT_EQ(all, (Rect{9, 9, 388, 43}));
    });
}

} // namespace
} // namespace gfx
