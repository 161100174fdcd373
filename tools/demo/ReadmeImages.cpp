// The README's pictures: a few of the demo's own, scaled to 1x, so that the README shows what
// the code draws today. The phone screens lose their caption band (the README captions them);
// the transition strip is one row of a sheet, rendered here.

#include "Demo.h"

#include "OLMCalendar/Transitions/XQViewTransitionFold.h"
#include "platform/graphics/ImageContext.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace olm::demo {

using namespace gfx;

namespace {

// Pictures larger than this make the README slow to load.
constexpr std::uintmax_t kMaxBytes = 300 * 1024;

struct ReadmePicture {
    const char* source; // in the demo's output
    const char* name;   // in the README's directory
    double scale;       // of the source
    bool dropCaption;
};

constexpr ReadmePicture kPictures[] = {
    {"month.png", "month.png", 3, true},
    {"month-dark.png", "month-dark.png", 3, true},
    {"day-view-light.png", "day-view.png", 3, true},
    {"year-view.png", "year-view.png", 3, true},
    {"transition-strip.png", "transitions.png", 2, false},
    {"cells.png", "cells.png", 2, false},
};

// `source` (`scale` pixels a point) at 1x, without the top `dropTop` points.
ImageRef atOneX(const ImageRef& source, double scale, double dropTop) {
    const Size size{std::round(source->pixelWidth() / scale), std::round(source->pixelHeight() / scale) - dropTop};
    beginImageContext(size, true, 1);
    ImageRef image;
    if (GraphicsContext* c = currentContext()) {
        c->drawImage(source, {0, -dropTop, size.width, size.height + dropTop});
        image = imageFromCurrentImageContext();
    }
    endImageContext();
    return image;
}

bool fail(const std::string& message) {
    std::fprintf(stderr, "olm_demo: %s\n", message.c_str());
    return false;
}

} // namespace

bool writeReadmeImages(const std::string& outDir, const std::string& readmeDir) {
    // One row of a sheet: the fold, a quarter, half and three quarters of the way.
    renderTransitionSheet(outDir + "/transition-strip.png", "A swipe from November to December",
                          {{"Fold", "forward, horizontal",
                            [](const gfx::Rect& frame) -> std::shared_ptr<XQViewTransition> {
                                return XQViewTransitionFold::make(frame);
                            }}});
    std::filesystem::create_directories(readmeDir);
    bool ok = true;
    for (const ReadmePicture& picture : kPictures) {
        const std::string source = outDir + "/" + picture.source;
        const std::string path = readmeDir + "/" + picture.name;
        const ImageRef big = Image::readPNG(source);
        if (!big) {
            ok = fail(source + ": not written");
            continue;
        }
        const ImageRef small = atOneX(big, picture.scale, picture.dropCaption ? kCaption : 0);
        if (!small || !small->writePNG(path)) {
            ok = fail(path + ": could not be written");
            continue;
        }
        const std::uintmax_t bytes = std::filesystem::file_size(path);
        if (bytes > kMaxBytes) ok = fail(path + ": " + std::to_string(bytes / 1024) + " kB, more than the README's 300");
        std::printf("%s\n", path.c_str());
    }
    return ok;
}

} // namespace olm::demo
