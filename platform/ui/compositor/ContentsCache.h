#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace ui::detail {

// What the compositor learns once about each contents image (images are immutable once
// shared): where its visible pixels lie, so that the transparent margins of a backing store
// (the space around a label's text, a cell's dot) are not sampled and blended every frame;
// and whether every pixel is opaque, so that the image replaces what lies under it (which
// then need not be drawn at all). An entry lives as long as its image.
class ContentsCache {
public:
    struct Info {
        // The pixel rectangle outside which every pixel is transparent, grown by one pixel
        // (so bilinear samples at its edge still blend toward clear); empty when the whole
        // image is transparent.
        gfx::Rect bounds;
        bool opaque = false;
    };

    const Info& infoOf(const gfx::ImageRef& image) {
        const auto it = _entries.find(image.get());
        if (it != _entries.end() && !it->second.image.owner_before(image) &&
            !image.owner_before(it->second.image))
            return it->second.info;
        Entry& entry = _entries[image.get()];
        entry = {image, scan(*image)};
        return entry.info;
    }

    // Forgets the images that have gone away.
    void purge() {
        std::erase_if(_entries, [](const auto& entry) { return entry.second.image.expired(); });
    }

private:
    static const std::uint32_t* rowOf(const gfx::Image& image, int y) {
        return reinterpret_cast<const std::uint32_t*>(image.data() +
                                                      static_cast<std::size_t>(y) * image.stride());
    }

    static Info scan(const gfx::Image& image) {
        const int w = image.pixelWidth(), h = image.pixelHeight();
        // Where its maker knows what it drew (a backing store), that box is taken as it is,
        // unless it is the whole image, which may be opaque.
        if (const gfx::Rect ink = image.inkBounds(); !ink.isNull()) {
            const gfx::Rect whole{0, 0, double(w), double(h)};
            const gfx::Rect known = ink.isEmpty() ? gfx::Rect::null() : ink.intersection(whole);
            if (known.isNull() || known.isEmpty()) return {gfx::Rect::zero(), false};
            if (!(known == whole)) return {known.insetBy(-1, -1).intersection(whole), false};
        }
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = rowOf(image, y);
            int first = 0;
            while (first < w && row[first] == 0)
                ++first;
            if (first == w) continue;
            int last = w - 1;
            while (row[last] == 0)
                --last;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last);
            y0 = std::min(y0, y);
            y1 = y;
        }
        if (x1 < 0) return {gfx::Rect::zero(), false};
        // An image with a transparent margin is not opaque; only one without is read whole.
        const bool opaque = x0 == 0 && y0 == 0 && x1 == w - 1 && y1 == h - 1 && allOpaque(image);
        x0 = std::max(0, x0 - 1);
        y0 = std::max(0, y0 - 1);
        x1 = std::min(w, x1 + 2);
        y1 = std::min(h, y1 + 2);
        return {{double(x0), double(y0), double(x1 - x0), double(y1 - y0)}, opaque};
    }

    static bool allOpaque(const gfx::Image& image) {
        for (int y = 0; y < image.pixelHeight(); ++y) {
            const std::uint32_t* row = rowOf(image, y);
            std::uint32_t all = 0xFFFFFFFFu;
            for (int x = 0; x < image.pixelWidth(); ++x)
                all &= row[x];
            if ((all >> 24) != 0xFF) return false;
        }
        return true;
    }

    struct Entry {
        std::weak_ptr<const gfx::Image> image;
        Info info;
    };
    std::unordered_map<const gfx::Image*, Entry> _entries;
};

} // namespace ui::detail
