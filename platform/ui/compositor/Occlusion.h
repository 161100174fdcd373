#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/compositor/DevicePixels.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui::detail {

// What layers drawn later paint over with opaque colour, so that what they hide is not drawn
// at all: the background under a full-screen page, the frame's clearing under a background.
// Filled before a frame is painted with every flattening layer in drawing order, each with
// the device pixels its own drawing (background, contents) covers opaquely, if any.
class Occlusion {
public:
    void clear() {
        _order.clear();
        _opaque.clear();
    }

    void add(const Layer* layer, const gfx::Rect& opaquePixels) {
        const std::size_t index = _order.size();
        _order.emplace(layer, index);
        if (!opaquePixels.isEmpty()) _opaque.push_back({index, opaquePixels});
    }

    // Whether every pixel `rect` (device space) touches is painted over opaquely by the layers
    // drawn after `layer` (by any layer when it is null). False for a layer not recorded.
    bool hides(const Layer* layer, const gfx::Rect& rect) const {
        std::size_t first = 0;
        if (layer != nullptr) {
            const auto it = _order.find(layer);
            if (it == _order.end()) return false;
            first = it->second + 1;
        }
        return cut(first, rect) && _pieces.empty();
    }

    // The whole pixels of `rect` not painted over opaquely by the layers drawn after `layer`
    // (by any layer when it is null): a few rectangles, or all the pixels `rect` touches
    // when `layer` is not recorded or the cover is too ragged to be worth cutting out.
    const std::vector<gfx::Rect>& uncovered(const Layer* layer, const gfx::Rect& rect) const {
        std::size_t first = 0;
        if (layer != nullptr) {
            const auto it = _order.find(layer);
            if (it == _order.end()) return _pieces.assign(1, touchedPixels(rect)), _pieces;
            first = it->second + 1;
        }
        if (!cut(first, rect)) _pieces.assign(1, touchedPixels(rect));
        return _pieces;
    }

private:
    static constexpr std::size_t kMaxPieces = 64;

    // Leaves in `_pieces` what of `rect` the opaque drawings from the `first` on do not
    // cover; false when it gave up (many ragged pieces left: rather call them visible than
    // spend more on finding out).
    bool cut(std::size_t first, const gfx::Rect& rect) const {
        _pieces.assign(1, touchedPixels(rect));
        if (_pieces[0].isEmpty()) {
            _pieces.clear();
            return true;
        }
        // The covers are in drawing order; most of those drawn later lie elsewhere, and are
        // passed over by the box around what is left (a grid of cells asks once per cell).
        gfx::Rect box = _pieces[0];
        const auto from = std::lower_bound(_opaque.begin(), _opaque.end(), first,
                                           [](const auto& entry, std::size_t i) { return entry.first < i; });
        for (auto it = from; it != _opaque.end(); ++it) {
            const gfx::Rect& cover = it->second;
            if (!(cover.minX() < box.maxX() && box.minX() < cover.maxX() && cover.minY() < box.maxY() &&
                  box.minY() < cover.maxY()))
                continue;
            _next.clear();
            for (const gfx::Rect& piece : _pieces)
                subtract(piece, cover, _next);
            _pieces.swap(_next);
            if (_pieces.empty()) return true;
            if (_pieces.size() > kMaxPieces) return false;
            box = _pieces[0];
            for (const gfx::Rect& piece : _pieces)
                box = box.unionWith(piece);
        }
        return true;
    }

    // Appends what of `a` lies outside `b`: up to four rectangles.
    static void subtract(const gfx::Rect& a, const gfx::Rect& b, std::vector<gfx::Rect>& out) {
        const gfx::Rect overlap = a.intersection(b);
        if (overlap.isEmpty()) {
            out.push_back(a);
            return;
        }
        const auto push = [&](double x0, double y0, double x1, double y1) {
            if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
        };
        push(a.minX(), a.minY(), a.maxX(), overlap.minY());
        push(a.minX(), overlap.maxY(), a.maxX(), a.maxY());
        push(a.minX(), overlap.minY(), overlap.minX(), overlap.maxY());
        push(overlap.maxX(), overlap.minY(), a.maxX(), overlap.maxY());
    }

    std::unordered_map<const Layer*, std::size_t> _order;
    std::vector<std::pair<std::size_t, gfx::Rect>> _opaque;
    mutable std::vector<gfx::Rect> _pieces, _next;
};

} // namespace ui::detail
