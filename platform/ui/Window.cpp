/*
 * Implements the window as the root of a view tree: it keeps a root view (or a root controller's
 * view) at its own bounds, queues touch batches and hands them in order to its touch dispatcher,
 * joins the main run loop and a shared weak key-window reference when shown, and composites its
 * layer tree into frames. `_frameDue` links `composite` to `renderFrame`: frames are drawn at
 * once, or, on demand, only when `image` or `compositor` is read.
 */
#include "platform/ui/Window.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Host/RunLoop.h"
#include "platform/ui/MediaClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/detail/LayerAccess.h"

namespace ui {

OLM_DEFINE_CLASS(Window, View)

namespace {

// Held weakly, so `keyWindow` turns null once the key window has been destroyed.
std::weak_ptr<Window>& keyWindowReference() {
    static std::weak_ptr<Window> key;
    return key;
}

// Depth first, stopping at the first layer marked for layout or display.
bool layerTreeNeedsWork(const Layer& layer) {
    if (layer.needsLayout() || layer.needsDisplay()) return true;
    for (const auto& sublayer : layer.sublayers())
        if (layerTreeNeedsWork(*sublayer)) return true;
    return false;
}

} // namespace

void Window::init() {
    init(Screen::mainScreen().bounds());
}

void Window::init(const gfx::Rect& frame) {
    View::init(frame);
}

Window::~Window() = default;

void Window::enqueueTouches(std::vector<TouchInput> touches) {
    if (!touches.empty()) _queuedInput.push_back(std::move(touches));
}

void Window::deliverQueuedInput() {
    // Dispatch may drop the last other owner of the window; this reference keeps it alive to the
    // end. Each batch is popped before dispatch, so batches queued during dispatch are delivered
    // in this same loop.
    const std::shared_ptr<Window> keep = rt::sharedFrom(this);
    while (!_queuedInput.empty()) {
        const std::vector<TouchInput> batch = std::move(_queuedInput.front());
        _queuedInput.pop_front();
        _touches.dispatch(*this, batch);
    }
    // Runs after all batches, so a second tap queued this turn arrives before the first tap's wait
    // expires.
    if (hasPendingDeadline()) _touches.advanceTime(currentMediaTime());
}

void Window::setRootView(std::shared_ptr<View> view) {
    if (view == _rootView) return;
    const std::shared_ptr<View> old = std::exchange(_rootView, view);
    // Removed only while it is still this window's subview; a view moved elsewhere is left there.
    if (old && old->superview() == this) old->removeFromSuperview();
    if (!view) return;
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    view->setFrame(bounds());
    // Index 0 puts it beneath any other subviews of the window.
    insertSubview(std::move(view), 0);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == _rootViewController) return;
    const std::shared_ptr<ViewController> old = std::exchange(_rootViewController, controller);
    // The outgoing controller goes straight to disappeared, unanimated.
    if (old) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    // Reading `view()` loads the controller's view here if needed.
    setRootView(controller ? controller->view() : nullptr);
    if (!controller) return;
    controller->beginAppearanceTransition(true, false);
    controller->_didAppearAfterLayout = true;
}

void Window::layoutSubviews() {
    View::layoutSubviews();
    // Re-fitted after the base layout, but not once the root view has moved to another superview.
    if (_rootView && _rootView->superview() == this) _rootView->setFrame(bounds());
}

void Window::makeKeyAndVisible() {
    const std::shared_ptr<Window> self = rt::sharedFrom(this);
    RunLoop::main().addWindow(self);
    // Replaces any earlier key window, which stays in the run loop.
    keyWindowReference() = self;
}

Window* Window::keyWindow() {
    return keyWindowReference().lock().get();
}

void Window::orderOut() {
    // A touch holds its view, which may be the window itself: cancelling the fingers left
    // down also lets the window go.
    _touches.cancelAllTouches(currentMediaTime());
    RunLoop::main().removeWindow(this);
    // Cleared only when this window is key, so ordering out another window leaves the key one.
    if (keyWindow() == this) keyWindowReference().reset();
}

void Window::layoutAndDisplayIfNeeded() {
    // Layout and display can run code that releases the window; this keeps it alive through both
    // passes.
    const std::shared_ptr<Window> keep = rt::sharedFrom(this);
    layoutIfNeeded();
    detail::LayerAccess::markBoundedStoresForDisplay();
    layer()->displayTreeIfNeeded();
}

bool Window::needsLayoutOrDisplay() const {
    // A tile of a tall layer can fall behind with nothing marked: its layer or an ancestor moved
    // or scrolled without a change of size.
    return layerTreeNeedsWork(*layer()) || Layer::hasBoundedStoreLeftBehind(*layer());
}

void Window::composite() {
    // Counted even when the frame is only made due.
    ++_frameCount;
    _frameDue = true;
    // Frames checked against whole ones are checked every time.
    if (!_compositesOnDemand || _compositor.frameMode() == FrameMode::verify) renderFrame();
}

void Window::renderFrame() const {
    // One draw per due frame: later reads reuse it until the next `composite`.
    if (!_frameDue) return;
    _frameDue = false;
    _compositor.renderFrame(*layer(), bounds().size, gfx::screenScale());
}

void Window::setFrameMode(FrameMode mode) {
    _compositor.setFrameMode(mode);
}

gfx::ImageRef Window::image() const {
    renderFrame();
    return _compositor.image();
}

const Compositor& Window::compositor() const {
    renderFrame();
    return _compositor;
}

} // namespace ui
