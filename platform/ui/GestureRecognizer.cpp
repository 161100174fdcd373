/*
 * A base gesture recognizer: it holds the touches it follows, its state, its actions and the
 * recognizers it must wait to see fail. While a TouchDispatcher is delivering, _dispatcher is set,
 * and state requests, disabling and dropped touches go through it; with no dispatcher, setState
 * and setEnabled apply transitions themselves and send actions. The touch hooks do nothing here
 * and are left for subclasses. Location helpers average the touches' window locations and fall
 * back to the last centroid once the touches are gone, so a finished gesture still reports where
 * it was. resetForNextGesture returns everything to Possible and then calls the subclass's reset.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <optional>

namespace ui {

OLM_DEFINE_CLASS(GestureRecognizer, rt::Object)

bool GestureRecognizerDelegate::gestureRecognizerShouldBegin(GestureRecognizer&) {
    // A delegate that overrides nothing lets every gesture begin and receive every touch, and adds
    // no simultaneous or failure relationships.
    return true;
}
bool GestureRecognizerDelegate::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Touch&) {
    return true;
}
bool GestureRecognizerDelegate::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    GestureRecognizer&, GestureRecognizer&) {
    return false;
}
bool GestureRecognizerDelegate::gestureRecognizerShouldRequireFailureOfGestureRecognizer(GestureRecognizer&,
                                                                                         GestureRecognizer&) {
    return false;
}
bool GestureRecognizerDelegate::gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(
    GestureRecognizer&, GestureRecognizer&) {
    return false;
}

namespace {

// The terminal states: setState, when driven by hand, ignores any transition out of them.
bool isFinished(GestureRecognizerState state) {
    return state == GestureRecognizerStateEnded || state == GestureRecognizerStateCancelled ||
           state == GestureRecognizerStateFailed;
}

bool isLifted(const Touch& touch) {
    return touch.phase() == TouchPhaseEnded || touch.phase() == TouchPhaseCancelled;
}

} // namespace

GestureRecognizer::~GestureRecognizer() = default;

View* GestureRecognizer::view() const {
    return _view.lock().get();
}

// Held weakly, so the recognizer does not keep its view alive; view() answers null once the view
// is gone.
void GestureRecognizer::attachToView(View* view) {
    _view = rt::weakFrom(view);
}

void GestureRecognizer::detachFromView(const View* view) {
    // Only clears the link to that same view, so a call for a view it has since left does not
    // detach it from its current one.
    if (this->view() == view) _view.reset();
}

void GestureRecognizer::setEnabled(bool enabled) {
    // Enabling only sets the flag. Disabling during a delivery is left to the dispatcher;
    // otherwise a gesture in progress is cancelled, its actions are sent once with state
    // Cancelled, and it is reset.
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (enabled) return;
    if (_dispatcher != nullptr) {
        _dispatcher->recognizerWasDisabled(*this);
    } else if (_state == GestureRecognizerStateBegan || _state == GestureRecognizerStateChanged) {
        commitState(GestureRecognizerStateCancelled);
        sendActions();
        resetForNextGesture();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    // Null and self are ignored. Expired entries are pruned first, so the duplicate check runs
    // only over live recognizers; the list holds weak references.
    if (!other || other.get() == this) return;
    std::erase_if(_requiredToFail, [](const std::weak_ptr<GestureRecognizer>& w) { return w.expired(); });
    for (const auto& w : _requiredToFail)
        if (w.lock() == other) return;
    _requiredToFail.push_back(other);
}

std::size_t GestureRecognizer::addAction(std::function<void(GestureRecognizer&)> action) {
    // An empty function registers nothing and answers 0.
    if (!action) return 0;
    // Registered under mask 1, the same mask sendActions sends, so every callback fires on each
    // send. The cast skips any sender that is not a recognizer.
    return _actions.addCallback(
        [action = std::move(action)](rt::Object& sender, Event*) {
            if (auto* recognizer = dynamic_cast<GestureRecognizer*>(&sender)) action(*recognizer);
        },
        1);
}

// --- Location.

gfx::Point GestureRecognizer::centroidOf(const TouchSet& touches) {
    // Null touches are skipped and no touches give the origin; touches at (0,0) and (10,20) give
    // (5,10).
    gfx::Point sum;
    long count = 0;
    for (const auto& touch : touches) {
        if (!touch) continue;
        const gfx::Point p = touch->locationInWindow();
        sum.x += p.x;
        sum.y += p.y;
        ++count;
    }
    if (count == 0) return {};
    return {sum.x / static_cast<double>(count), sum.y / static_cast<double>(count)};
}

gfx::Point GestureRecognizer::centroidInWindow() const {
    // With no touches left, it answers the centroid saved when the last touches were removed.
    return _touches.empty() ? _lastCentroid : centroidOf(_touches);
}

TouchSet GestureRecognizer::activeTouches() const {
    TouchSet active;
    for (const auto& touch : _touches)
        if (!isLifted(*touch)) active.push_back(touch);
    return active;
}

// Both ends are converted and subtracted, so translation cancels. For a view at window (100,50),
// the vector (10,0) maps (0,0) to (-100,-50) and (10,0) to (-90,-50), giving (10,0).
gfx::Point GestureRecognizer::vectorInView(gfx::Point windowVector, const View* view) {
    if (view == nullptr) return windowVector;
    const gfx::Point origin = view->convertPointFromView({0, 0}, nullptr);
    const gfx::Point end = view->convertPointFromView(windowVector, nullptr);
    return {end.x - origin.x, end.y - origin.y};
}

gfx::Point GestureRecognizer::vectorFromView(gfx::Point viewVector, const View* view) {
    if (view == nullptr) return viewVector;
    const gfx::Point origin = view->convertPointToView({0, 0}, nullptr);
    const gfx::Point end = view->convertPointToView(viewVector, nullptr);
    return {end.x - origin.x, end.y - origin.y};
}

double GestureRecognizer::timestampOf(const TouchSet& touches, const Event* event) {
    // The event's time comes first; without an event it is the latest touch timestamp, or 0 when
    // there are no touches.
    if (event != nullptr) return event->timestamp();
    double latest = 0;
    for (const auto& touch : touches)
        if (touch) latest = std::max(latest, touch->timestamp());
    return latest;
}

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    const gfx::Point p = centroidInWindow();
    return view != nullptr ? view->convertPointFromView(p, nullptr) : p;
}

gfx::Point GestureRecognizer::locationOfTouch(long index, const View* view) const {
    // An index outside the followed touches falls back to the centroid.
    if (index < 0 || index >= numberOfTouches()) return locationInView(view);
    return _touches[static_cast<std::size_t>(index)]->locationInView(view);
}

// --- Touches. The dispatcher records them before calling; subclasses decide.

void GestureRecognizer::touchesBegan(const TouchSet&, Event*) {}
void GestureRecognizer::touchesMoved(const TouchSet&, Event*) {}
void GestureRecognizer::touchesEnded(const TouchSet&, Event*) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, Event*) {}

bool GestureRecognizer::canPreventGestureRecognizer(const GestureRecognizer&) const {
    // By default any recognizer may prevent this one and be prevented by it.
    return true;
}
bool GestureRecognizer::canBePreventedByGestureRecognizer(const GestureRecognizer&) const {
    return true;
}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
    // Compared by pointer, so the same touch is held once.
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) _touches.push_back(touch);
}

void GestureRecognizer::ignoreTouch(const Touch& touch) {
    const auto it =
        std::find_if(_touches.begin(), _touches.end(), [&](const auto& t) { return t.get() == &touch; });
    if (it == _touches.end()) return;
    // The centroid is saved before the touch goes, so dropping the last touch keeps the location;
    // the dispatcher, when set, is told as well.
    _lastCentroid = centroidInWindow();
    _touches.erase(it);
    if (_dispatcher != nullptr) _dispatcher->forgetTouch(*this, touch);
}

void GestureRecognizer::removeFinishedTouches() {
    if (_touches.empty()) return;
    // The centroid still includes the lifted touches, so once the last finger lifts, location
    // reports where it lifted.
    _lastCentroid = centroidOf(_touches);
    std::erase_if(_touches, [](const std::shared_ptr<Touch>& t) { return isLifted(*t); });
}

// --- State.

void GestureRecognizer::setState(GestureRecognizerState state) {
    // During a delivery the request is handed to the dispatcher and is not applied here.
    if (_dispatcher != nullptr) {
        _dispatcher->requestState(*this, state);
        return;
    }
    // Not in a delivery (a recognizer driven by hand): the transitions apply as they are.
    if (isFinished(_state) || state == _state || state < GestureRecognizerStatePossible ||
        state > GestureRecognizerStateFailed)
        return;
    commitState(state);
    // Possible and Failed change state silently; any other state in range sends actions.
    if (state != GestureRecognizerStateFailed && state != GestureRecognizerStatePossible) sendActions();
}

void GestureRecognizer::commitState(GestureRecognizerState state) {
    _state = state;
}

void GestureRecognizer::sendActions() {
    const std::shared_ptr<View> view = _view.lock();
    // Holds the view strongly, with a HeldBranch on it when it still exists, for as long as the
    // actions run.
    const std::optional<HeldBranch> held = view ? std::optional<HeldBranch>(std::in_place, *view) : std::nullopt;
    _actions.send(*this, nullptr, 1);
}

void GestureRecognizer::reset() {}

void GestureRecognizer::resetForNextGesture() {
    // The centroid is saved before clearing; the subclass's reset runs last, so it sees the base
    // already back in Possible.
    if (!_touches.empty()) _lastCentroid = centroidOf(_touches);
    _touches.clear();
    _pendingState.reset();
    _pendingEnds = false;
    _dispatcher = nullptr;
    _state = GestureRecognizerStatePossible;
    reset();
}

} // namespace ui
