/*
 * Keeps scratch ARGB32 images for reuse across frames. take hands out the smallest free image
 * large enough, with the requested region cleared, or creates a new one. A Lease marks its image
 * busy until the lease is destroyed. endFrame, called once per frame, ages every image not leased
 * at that moment and frees the ones that have been idle for more than kIdleFramesKept frames in a
 * row.
 */
#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/compositor/DevicePixels.h"

#include <cairo.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace ui::detail {

// Scratch images not used for this many frames in a row are given back.
constexpr int kIdleFramesKept = 2;

// Scratch ARGB32 images, reused from frame to frame: a lease hands out the top-left
// `width` × `height` pixels of a free image at least that large, cleared.
class SurfacePool {
public:
    SurfacePool() = default;
    SurfacePool(const SurfacePool&) = delete;
    SurfacePool& operator=(const SurfacePool&) = delete;
    ~SurfacePool() {
        for (const auto& e : _entries)
            cairo_surface_destroy(e->surface);
    }

    // Entries are held through unique_ptr, so the Entry pointers held by leases stay valid when
    // the vector grows.
    struct Entry {
        cairo_surface_t* surface = nullptr;
        int width = 0;
        int height = 0;
        bool inUse = false;
        bool usedThisFrame = false;
        int idleFrames = 0;
    };

    class Lease {
    public:
        Lease() = default;
        Lease(Entry* entry, int width, int height) : _entry(entry), _width(width), _height(height) {}
        // Moving nulls the source, so only one lease clears inUse.
        Lease(Lease&& other) noexcept
            : _entry(std::exchange(other._entry, nullptr)), _width(other._width), _height(other._height) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (_entry != nullptr) _entry->inUse = false;
        }
        explicit operator bool() const { return _entry != nullptr; }
        cairo_surface_t* surface() const { return _entry->surface; }
        int width() const { return _width; }
        int height() const { return _height; }
        gfx::PixelBuffer pixels() const { return regionOf(_entry->surface, _width, _height); }

    private:
        Entry* _entry = nullptr;
        int _width = 0;
        int _height = 0;
    };

    Lease take(int width, int height) {
        // A non-positive size gives an empty lease rather than an image.
        if (width <= 0 || height <= 0) return {};
        Entry* best = nullptr;
        for (const auto& e : _entries) {
            if (e->inUse || e->width < width || e->height < height) continue;
            // Picks the smallest free image by area, on the first one found when areas tie. The
            // product is taken in double so that large sides cannot overflow int.
            if (best == nullptr || double(e->width) * e->height < double(best->width) * best->height)
                best = e.get();
        }
        if (best == nullptr) {
            cairo_surface_t* s = gfx::makePixelSurface(width, height);
            // When Cairo cannot create the image, the lease is empty.
            if (s == nullptr) return {};
            auto entry = std::make_unique<Entry>();
            entry->surface = s;
            entry->width = width;
            entry->height = height;
            best = entry.get();
            _entries.push_back(std::move(entry));
        } else {
            const gfx::PixelBuffer p = regionOf(best->surface, width, height);
            auto* bytes = reinterpret_cast<unsigned char*>(p.pixels);
            // Only the requested top-left region is cleared; pixels outside it keep earlier
            // frames' contents.
            for (int y = 0; y < height; ++y)
                std::memset(bytes + static_cast<std::size_t>(y) * p.strideBytes, 0,
                            static_cast<std::size_t>(width) * 4);
            // The memset bypasses Cairo, so Cairo is told that the region changed.
            cairo_surface_mark_dirty_rectangle(best->surface, 0, 0, width, height);
        }
        best->inUse = true;
        best->usedThisFrame = true;
        return Lease(best, width, height);
    }

    // Gives back the images that have not been used for a few frames.
    void endFrame() {
        std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) {
            if (e->inUse) return false;
            // With kIdleFramesKept at 2, an image unused for three endFrame calls in a row reaches
            // 3 and is freed on the third.
            e->idleFrames = e->usedThisFrame ? 0 : e->idleFrames + 1;
            e->usedThisFrame = false;
            if (e->idleFrames <= kIdleFramesKept) return false;
            // The entry does not own its surface, so the surface is destroyed here before the
            // entry is erased.
            cairo_surface_destroy(e->surface);
            return true;
        });
    }

private:
    std::vector<std::unique_ptr<Entry>> _entries;
};

} // namespace ui::detail
