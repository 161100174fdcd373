/*
 * Drives the host's frame turns. A single shared loop holds the shown windows weakly, and `step`
 * runs input delivery, a main-queue drain, animation and display-link advancement, a second drain,
 * then layout, display, transaction flush and compositing for the windows shown at that point. An
 * optional observer is told as each phase begins. `isIdle` reports whether another turn would find
 * work, and `run` repeats `step` at a fixed wall-clock pace until a predicate holds or a timeout
 * passes.
 */
#include "platform/ui/Host/RunLoop.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Animation.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MediaClock.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/LayerAccess.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace ui {

// A function-local static, built on the first call and shared by every caller after it.
RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

void RunLoop::addWindow(const std::shared_ptr<Window>& window) {
    if (!window) return;
    // Removing first keeps each window in the list once; showing a window again moves it to the
    // end of the order.
    removeWindow(window.get());
    _windows.push_back(window);
}

void RunLoop::removeWindow(const Window* window) {
    // Entries whose window has gone away are dropped on every call as well, so dead weak pointers
    // do not pile up.
    std::erase_if(_windows, [&](const std::weak_ptr<Window>& w) {
        const std::shared_ptr<Window> shown = w.lock();
        return !shown || shown.get() == window;
    });
}

std::vector<std::shared_ptr<Window>> RunLoop::windows() const {
    std::vector<std::shared_ptr<Window>> shown;
    for (const auto& w : _windows)
        if (std::shared_ptr<Window> window = w.lock()) shown.push_back(std::move(window));
    return shown;
}

bool RunLoop::isRealTime() const {
    return !MediaClock::isManual();
}

void RunLoop::setRealTime(bool realTime) {
    MediaClock::setManual(!realTime);
}

void RunLoop::enter(Phase phase) const {
    if (_observer) _observer(phase);
}

void RunLoop::step() {
    ++_turns;
    // The windows are held for the turn: a task that closes one does not pull it away
    // from under the phases still to run.
    std::vector<std::shared_ptr<Window>> shown = windows();
    enter(Phase::input);
    for (const auto& window : shown)
        window->deliverQueuedInput();
    enter(Phase::mainQueue);
    fnd::mainQueue().drain();
    enter(Phase::animations);
    advanceAnimations();
    // Display links get the same media time the animations were just advanced to.
    DisplayLink::fireAll(currentMediaTime());
    enter(Phase::animationStops);
    fnd::mainQueue().drain();

    // Tasks may have shown or closed windows: the frame is made for those shown now.
    shown = windows();
    // Drawn contents resolved their dynamic colours when drawn: a new appearance redraws them.
    const gfx::Appearance appearance = gfx::currentAppearance();
    // Only a change since the last redraw marks layers, so an unchanged appearance costs no walk
    // of the layer trees.
    if (appearance != _drawnAppearance) {
        _drawnAppearance = appearance;
        for (const auto& window : shown)
            markDrawnLayersForDisplay(*window->layer());
    }
    enter(Phase::layout);
    for (const auto& window : shown)
        window->layoutIfNeeded();
    enter(Phase::display);
    detail::LayerAccess::markBoundedStoresForDisplay();
    for (const auto& window : shown)
        window->layer()->displayTreeIfNeeded();
    enter(Phase::commit);
    Transaction::flush();
    enter(Phase::composite);
    for (const auto& window : shown)
        window->composite();
}

void RunLoop::markDrawnLayersForDisplay(Layer& layer) {
    // Only layers whose delegate draws into a context are marked; a layer with no drawing delegate
    // keeps its contents.
    if (const LayerDelegate* delegate = layer.delegate(); delegate && delegate->implementsDrawLayerInContext(layer))
        layer.setNeedsDisplay();
    for (const auto& sublayer : layer.sublayers())
        markDrawnLayersForDisplay(*sublayer);
}

bool RunLoop::isIdle() const {
    if (!fnd::mainQueue().empty() || AnimationEngine::hasRunningAnimations() ||
        DisplayLink::hasActiveLinks())
        return false;
    // A pending appearance change counts as work, because the next `step` would redraw for it.
    if (gfx::currentAppearance() != _drawnAppearance) return false;
    for (const auto& window : windows())
        if (window->hasQueuedInput() || window->hasPendingDeadline() || window->needsLayoutOrDisplay())
            return false;
    return true;
}

bool RunLoop::run(const std::function<bool()>& done, double timeoutSeconds, double frameInterval) {
    using Clock = std::chrono::steady_clock;
    // The negated comparison also rejects NaN, so any non-positive, NaN or infinite interval falls
    // back to 60 turns a second.
    if (!(frameInterval > 0) || !std::isfinite(frameInterval)) frameInterval = 1.0 / 60;
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameInterval));
    const auto start = Clock::now();
    // An infinite timeout means no deadline. A negative one clamps to zero: with timeout 0 the
    // deadline equals `start`, one `step` runs, and false returns unless `done` already holds.
    const bool bounded = std::isfinite(timeoutSeconds);
    const auto deadline = bounded ? start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(std::max(0.0, timeoutSeconds)))
                                  : Clock::time_point::max();
    // `next` advances from `start` by whole intervals, so the time a `step` takes does not add
    // drift to the cadence.
    auto next = start;
    for (;;) {
        step();
        if (done && done()) return true;
        next += interval;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        if (next < now) next = now; // fell behind: do not try to catch up with a burst
        // Sleep stops at the deadline, so the loop returns promptly once it passes.
        std::this_thread::sleep_until(std::min(next, deadline));
    }
}

} // namespace ui
