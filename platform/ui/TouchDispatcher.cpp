/*
 * Routes raw finger inputs to gesture recognizers and views, and arbitrates among the recognizers.
 * A touch that begins is hit-tested and collects the enabled recognizers of the hit view and its
 * ancestors. Each event then goes to the recognizers first, grouped by phase, and to the views
 * afterwards, unless a recognizer holds the touch back or claims it. Recognizers report state
 * changes through requestState, which checks failure requirements, exclusion and delegates before
 * committing a state and sending actions. After each event, deadline or request the dispatcher
 * settles: it stops recognizers left without view or touches, resets finished ones, releases held
 * touches and drops spent records.
 */
#include "platform/ui/TouchDispatcher.h"

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ui {

namespace {

using State = GestureRecognizerState;

// Ended, cancelled and failed are final: such a recognizer takes no new touch and is reset in the
// next settling round.
bool isFinished(State s) {
    return s == GestureRecognizerStateEnded || s == GestureRecognizerStateCancelled ||
           s == GestureRecognizerStateFailed;
}

bool isInProgress(State s) {
    return s == GestureRecognizerStateBegan || s == GestureRecognizerStateChanged;
}

// A location with a NaN or infinite coordinate is ignored: a began input with it is dropped, and
// other phases keep the touch's last location.
bool isFinite(gfx::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Membership by pointer identity, so a list of shared pointers can be searched with a raw pointer.
template <class T> bool holds(const std::vector<std::shared_ptr<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::shared_ptr<T>& p) { return p.get() == item; });
}

// A strong reference to an object owned by shared pointers (null when it is not).
template <class T> std::shared_ptr<T> retain(T* object) {
    if (object == nullptr) return nullptr;
    // weak_from_this is empty for an object not owned by a shared pointer, so the lock answers
    // null instead of throwing.
    return std::static_pointer_cast<T>(object->weak_from_this().lock());
}

} // namespace

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    // Recognizers still tied to this dispatcher are reset so that none keeps pointing at it once
    // it is gone.
    for (const auto& r : _recognizers)
        if (r->_dispatcher == this) r->resetForNextGesture();
}

// --- Entry points.

void TouchDispatcher::runOrQueue(std::function<void()> work) {
    // Work is queued even when it can run now. A call made while a job runs (depth above 0) only
    // queues, and the loop below still reaches it because it rereads the size on each pass, so
    // jobs run in arrival order and never nested.
    _queued.push_back(std::move(work));
    if (_depth > 0) return;
    ++_depth;
    for (std::size_t i = 0; i < _queued.size(); ++i) {
        // The job is moved out before it runs because the job's own pushes may reallocate the
        // vector, which would invalidate a reference into it.
        const std::function<void()> job = std::move(_queued[i]);
        job();
    }
    _queued.clear();
    --_depth;
}

void TouchDispatcher::dispatch(View& root, const std::vector<TouchInput>& touches) {
    // The root is retained while the job waits in the queue; processEvent takes the raw pointer.
    const std::shared_ptr<View> keep = retain(&root);
    View* rootView = &root;
    runOrQueue([this, keep, rootView, touches] {
        std::vector<TouchInput> event;
        for (const TouchInput& input : touches) {
            // A batch that names one finger twice is split at the repeat. For example, [1 began, 2
            // began, 1 ended] becomes the events [1 began, 2 began] and [1 ended], so a finger
            // never has two phases in one event.
            const bool repeated = std::any_of(event.begin(), event.end(),
                                              [&](const TouchInput& other) { return other.id == input.id; });
            if (repeated) {
                processEvent(rootView, event);
                event.clear();
            }
            event.push_back(input);
        }
        if (!event.empty()) processEvent(rootView, event);
    });
}

void TouchDispatcher::advanceTime(double timestamp) {
    // A non-finite time would spoil every deadline comparison, so it is ignored.
    if (!std::isfinite(timestamp)) return;
    runOrQueue([this, timestamp] {
        // Deadlines due by the new time fire first. Here the clock only moves forward, so an older
        // timestamp still fires due deadlines without setting time back.
        fireDeadlines(timestamp);
        _now = std::max(_now, timestamp);
        settle();
    });
}

std::optional<double> TouchDispatcher::nextDeadline() const {
    std::optional<double> earliest;
    for (const auto& r : _recognizers) {
        // Only recognizers tied to this dispatcher and not finished count. Non-finite deadlines
        // are skipped, and nullopt means no active deadline.
        if (!isActive(*r)) continue;
        const std::optional<double> d = r->deadline();
        if (d && std::isfinite(*d) && (!earliest || *d < *earliest)) earliest = d;
    }
    return earliest;
}

void TouchDispatcher::cancelAllTouches(double timestamp) {
    runOrQueue([this, timestamp] {
        std::vector<TouchInput> inputs;
        // Each finger still down is cancelled where it last was, all in one event. The root is
        // null because no touch begins here.
        for (const auto& rec : _records)
            if (!rec->finished)
                inputs.push_back({rec->id, TouchPhaseCancelled, rec->touch->locationInWindow(), timestamp});
        processEvent(nullptr, inputs);
    });
}

std::size_t TouchDispatcher::touchCount() const {
    return static_cast<std::size_t>(
        std::count_if(_records.begin(), _records.end(), [](const auto& rec) { return !rec->finished; }));
}

bool TouchDispatcher::isIdle() const {
    // Records include finished ones kept for held deliveries, so a lingering record keeps the
    // dispatcher busy.
    return _records.empty() && _recognizers.empty();
}

// --- One event.

TouchDispatcher::Record* TouchDispatcher::findDown(long id) {
    // Only a finger still down matches. A finished record kept for held deliveries may share its
    // id with a later touch and must be passed over.
    for (const auto& rec : _records)
        if (rec->id == id && !rec->finished) return rec.get();
    return nullptr;
}

void TouchDispatcher::processEvent(View* root, const std::vector<TouchInput>& inputs) {
    // The event time is the latest finite input timestamp, or the current time when there is none.
    // For example, inputs at 2.0 and 2.1 give an event at 2.1.
    double timestamp = -std::numeric_limits<double>::infinity();
    for (const TouchInput& input : inputs)
        if (std::isfinite(input.timestamp)) timestamp = std::max(timestamp, input.timestamp);
    if (!std::isfinite(timestamp)) timestamp = _now;
    // Deadlines due before this event fire first, so a recognizer whose pause ran out decides
    // before it sees later touches.
    fireDeadlines(timestamp);
    _now = timestamp;

    const std::shared_ptr<Event> event = Event::make(timestamp);
    // During delivery currentEvent answers this event, so deliveries started from handlers share
    // it.
    _event = event;
    std::vector<Record*> records;
    for (const TouchInput& input : inputs) {
        if (input.phase < TouchPhaseBegan || input.phase > TouchPhaseCancelled) continue;
        if (input.phase == TouchPhaseBegan) {
            if (!isFinite(input.location) || root == nullptr) continue;
            // A began for a finger already down means its end was lost. The old touch is cancelled
            // in place and goes out in this same event, ahead of the new one.
            if (Record* old = findDown(input.id)) {
                old->touch->moveTo(old->touch->locationInWindow(), timestamp);
                old->touch->setPhase(TouchPhaseCancelled);
                old->finished = true;
                records.push_back(old);
            }
            records.push_back(beginTouch(*root, input, timestamp, *event));
            continue;
        }
        Record* rec = findDown(input.id);
        if (rec == nullptr) continue;
        rec->touch->moveTo(isFinite(input.location) ? input.location : rec->touch->locationInWindow(),
                           timestamp);
        rec->touch->setPhase(input.phase);
        // Ended or cancelled finishes the record, which may still linger for a held delivery.
        if (input.phase == TouchPhaseEnded || input.phase == TouchPhaseCancelled) rec->finished = true;
        // Each lift is kept with its time, place, view and tap count, for counting the taps of the
        // next touch in beginTouch.
        if (input.phase == TouchPhaseEnded)
            _lastTap = {timestamp, rec->touch->locationInWindow(), rec->touch->view(),
                        rec->touch->tapCount()};
        records.push_back(rec);
    }

    if (!records.empty()) {
        // allTouches holds the fingers still down plus those that finished in this event, so the
        // lifting finger appears in the event that lifts it.
        TouchSet all;
        for (const auto& rec : _records)
            if (!rec->finished || std::find(records.begin(), records.end(), rec.get()) != records.end())
                all.push_back(rec->touch);
        event->setAllTouches(std::move(all));
        // Recognizers hear the event before views, so one that recognizes now can claim or hold
        // the touches before the views get them.
        deliverToRecognizers(records, event.get());
        deliverToViews(records, event.get());
    }
    settle();
    _event.reset();
}

TouchDispatcher::Record* TouchDispatcher::beginTouch(View& root, const TouchInput& input, double timestamp,
                                                     Event& event) {
    auto rec = std::make_unique<Record>();
    rec->id = input.id;
    rec->touch = Touch::make(input.location, timestamp);
    rec->touch->setPhase(TouchPhaseBegan);
    const std::shared_ptr<View> hit =
        retain(root.hitTest(root.convertPointFromView(input.location, nullptr), &event));
    rec->touch->setView(hit);

    long tapCount = 1;
    // The count grows only on the view of the last lift, no earlier than that lift, within
    // multipleTapInterval and multipleTapDistance of it; otherwise it is 1. A third quick tap on
    // one button thus gets 3.
    if (hit && _lastTap.count > 0 && _lastTap.view.lock() == hit && timestamp >= _lastTap.timestamp &&
        timestamp - _lastTap.timestamp <= multipleTapInterval &&
        std::hypot(input.location.x - _lastTap.location.x, input.location.y - _lastTap.location.y) <=
            multipleTapDistance)
        tapCount = _lastTap.count + 1;
    rec->touch->setTapCount(tapCount);

    // The recognizers of the hit view and of its ancestors, nearest first.
    for (View* v = hit.get(); v != nullptr; v = v->superview()) {
        // Copied because the delegate calls below may change the view's recognizers.
        const std::vector<std::shared_ptr<GestureRecognizer>> recognizers = v->gestureRecognizers();
        for (const auto& r : recognizers) {
            // Disabled, waiting and finished recognizers, and those busy with another dispatcher,
            // take no new touch; the delegate may also refuse it.
            if (!r->isEnabled() || r->isWaiting() || isFinished(r->state())) continue;
            if (r->_dispatcher != nullptr && r->_dispatcher != this) continue;
            if (const auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *rec->touch))
                continue;
            rec->recognizers.push_back(r);
            r->addTouch(rec->touch);
            // The first touch ties a recognizer to this dispatcher; later touches of the same
            // gesture only add to it.
            if (r->_dispatcher != this) {
                r->_dispatcher = this;
                _recognizers.push_back(r);
            }
        }
    }
    _records.push_back(std::move(rec));
    return _records.back().get();
}

void TouchDispatcher::deliverToRecognizers(const std::vector<Record*>& records, Event* event) {
    // Iterated over a copy because recognizer callbacks may fail, reset or add recognizers, which
    // changes _recognizers.
    const std::vector<std::shared_ptr<GestureRecognizer>> recognizers = _recognizers;
    for (const auto& r : recognizers) {
        std::array<TouchSet, 5> byPhase;
        for (Record* rec : records)
            if (holds(rec->recognizers, r.get()))
                byPhase[static_cast<std::size_t>(rec->touch->phase())].push_back(rec->touch);
        const auto deliver = [&](TouchPhase phase,
                                 void (GestureRecognizer::*method)(const TouchSet&, Event*)) {
            const TouchSet& touches = byPhase[static_cast<std::size_t>(phase)];
            // A recognizer taken off its view or disabled meanwhile hears no more; the
            // settling after the event stops it.
            if (!touches.empty() && r->_dispatcher == this && !isFinished(r->state()) && r->isEnabled() &&
                r->view() != nullptr)
                ((*r).*method)(touches, event);
        };
        deliver(TouchPhaseBegan, &GestureRecognizer::touchesBegan);
        deliver(TouchPhaseMoved, &GestureRecognizer::touchesMoved);
        deliver(TouchPhaseEnded, &GestureRecognizer::touchesEnded);
        deliver(TouchPhaseCancelled, &GestureRecognizer::touchesCancelled);
    }
}

void TouchDispatcher::deliverToViews(const std::vector<Record*>& records, Event* event) {
    Delivery delivery;
    for (Record* rec : records) {
        // A touch without a view, or whose view part is over (claimed, cancelled or ended), is
        // skipped.
        if (!rec->touch->view() || rec->viewDone) continue;
        const TouchPhase phase = rec->touch->phase();
        if (phase == TouchPhaseBegan) {
            // A touch that joins a gesture already recognized never reaches its view.
            const bool claimed =
                std::any_of(rec->recognizers.begin(), rec->recognizers.end(), [&](const auto& r) {
                    return r->_dispatcher == this && isInProgress(r->state()) && r->cancelsTouchesInView();
                });
            if (claimed) {
                rec->viewDone = true;
            } else if (holdsBegan(*rec)) {
                rec->beganHeld = true;
            } else {
                rec->beganDelivered = true;
                delivery.emplace_back(rec, TouchPhaseBegan);
            }
        } else if (phase == TouchPhaseMoved) {
            // A move only follows a delivered began; moves made during a held began are not
            // replayed later.
            if (rec->beganDelivered) delivery.emplace_back(rec, TouchPhaseMoved);
        } else if (phase == TouchPhaseEnded || phase == TouchPhaseCancelled) {
            // An end is held while a recognizer delays ends or while the began is still held, so a
            // view never sees an end before its began. A cancel is never held.
            if (phase == TouchPhaseEnded && (holdsEnd(*rec) || rec->beganHeld)) {
                rec->endHeld = true;
                continue;
            }
            rec->viewDone = true;
            if (rec->beganDelivered) delivery.emplace_back(rec, phase);
        }
    }
    sendToViews(delivery, event);
}

void TouchDispatcher::sendToViews(const Delivery& delivery, Event* event) {
    if (delivery.empty()) return;
    // The event is retained across handlers that may drop its other references.
    const std::shared_ptr<Event> keepEvent = retain(event);
    // Phases go in fixed order and, within a phase, each view gets one call with all its touches,
    // in the order the views first appear.
    for (const TouchPhase phase : {TouchPhaseBegan, TouchPhaseMoved, TouchPhaseEnded, TouchPhaseCancelled}) {
        std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;
        for (const auto& [rec, p] : delivery) {
            if (p != phase) continue;
            const std::shared_ptr<View>& view = rec->touch->view();
            auto group =
                std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == view; });
            if (group == groups.end()) group = groups.insert(groups.end(), {view, {}});
            group->second.push_back(rec->touch);
        }
        for (const auto& [view, touches] : groups) {
            const HeldBranch held(*view);
            switch (phase) {
            case TouchPhaseBegan:
                view->touchesBegan(touches, event);
                break;
            case TouchPhaseMoved:
                view->touchesMoved(touches, event);
                break;
            case TouchPhaseEnded:
                view->touchesEnded(touches, event);
                break;
            default:
                view->touchesCancelled(touches, event);
                break;
            }
        }
    }
}

bool TouchDispatcher::holdsBegan(const Record& record) const {
    return isHeldBy(record, &GestureRecognizer::delaysTouchesBegan);
}

bool TouchDispatcher::holdsEnd(const Record& record) const {
    return isHeldBy(record, &GestureRecognizer::delaysTouchesEnded);
}

bool TouchDispatcher::isHeldBy(const Record& record, bool (GestureRecognizer::*delays)() const) const {
    // Held while a recognizer that delays it may still recognize.
    return std::any_of(record.recognizers.begin(), record.recognizers.end(), [&](const auto& r) {
        // The hold lasts only while the delaying recognizer is still possible; once it recognizes,
        // fails or leaves this dispatcher, the hold ends.
        return r->_dispatcher == this && ((*r).*delays)() && r->state() == GestureRecognizerStatePossible;
    });
}

bool TouchDispatcher::isActive(const GestureRecognizer& recognizer) const {
    return recognizer._dispatcher == this && !isFinished(recognizer.state());
}

std::shared_ptr<Event> TouchDispatcher::currentEvent() {
    // Outside an event (after a deadline or a state request), a fresh event at the current time
    // carries the fingers still down.
    if (_event) return _event;
    TouchSet touches;
    for (const auto& rec : _records)
        if (!rec->finished) touches.push_back(rec->touch);
    return Event::make(_now, std::move(touches));
}

// --- Time.

void TouchDispatcher::fireDeadlines(double timestamp) {
    // Each recognizer fires at most once per call, so one that sets another due deadline cannot
    // loop. Due ones go earliest deadline first, each told the call's timestamp. A NaN deadline is
    // never due.
    std::vector<const GestureRecognizer*> fired;
    for (;;) {
        std::shared_ptr<GestureRecognizer> next;
        double earliest = 0;
        for (const auto& r : _recognizers) {
            if (!isActive(*r) || std::find(fired.begin(), fired.end(), r.get()) != fired.end()) continue;
            const std::optional<double> d = r->deadline();
            if (!d || !(*d <= timestamp)) continue;
            if (!next || *d < earliest) {
                next = r;
                earliest = *d;
            }
        }
        if (!next) break;
        fired.push_back(next.get());
        next->deadlineReached(timestamp);
    }
    // A deadline may fail a recognizer or release waiters, so the results are settled here.
    if (!fired.empty()) settle();
}

// --- Settling after a change.

void TouchDispatcher::settle() {
    // Each round may deliver touches to views whose handlers change recognizers again; the
    // rounds stop when nothing moves (a few at most in practice).
    for (int round = 0; round < 32 && settleOnce(); ++round) {
    }
}

bool TouchDispatcher::settleOnce() {
    bool changed = false;
    // A copy again: fail, commitAndSend and resets change _recognizers while the loops below run.
    const std::vector<std::shared_ptr<GestureRecognizer>> recognizers = _recognizers;
    for (const auto& r : recognizers)
        if (r->_dispatcher == this) r->removeFinishedTouches();

    // Recognizers that were disabled or detached, or that lost their touches without
    // deciding, stop here.
    bool anyLive = false;
    for (const auto& r : recognizers) {
        if (r->_dispatcher != this) continue;
        const State s = r->state();
        const bool gone = !r->isEnabled() || r->view() == nullptr;
        if (s == GestureRecognizerStatePossible && !r->isWaiting()) {
            // A possible recognizer with no touches survives only while it has a deadline, for
            // example a multi-tap recognizer waiting between taps.
            if (gone || (r->numberOfTouches() == 0 && !r->deadline())) {
                fail(*r);
                changed = true;
            } else {
                anyLive = true;
            }
        } else if (isInProgress(s)) {
            // A recognized gesture whose fingers all left without an end, or whose recognizer lost
            // its view or was disabled, is cancelled and sends its actions once more.
            if (gone || r->numberOfTouches() == 0) {
                commitAndSend(*r, GestureRecognizerStateCancelled);
                changed = true;
            } else {
                anyLive = true;
            }
        }
    }
    // Recognizers that wait for others which can no longer decide (a cycle of requirements,
    // or nothing left that could fail) give up.
    if (!anyLive) {
        // Waiters fail only when no other recognizer is still possible or in progress, because
        // while one is, its outcome may still release them.
        for (const auto& r : recognizers) {
            if (r->_dispatcher == this && r->isWaiting() && r->state() == GestureRecognizerStatePossible) {
                fail(*r);
                changed = true;
            }
        }
    }

    for (const auto& r : recognizers) {
        if (r->_dispatcher != this || !isFinished(r->state())) continue;
        // Finished recognizers leave every touch record and are reset. The erase below then drops
        // any recognizer no longer tied to this dispatcher.
        for (const auto& rec : _records)
            std::erase_if(rec->recognizers, [&](const auto& other) { return other == r; });
        r->resetForNextGesture();
        changed = true;
    }
    std::erase_if(_recognizers, [&](const auto& r) { return r->_dispatcher != this; });

    if (flushHeldTouches()) changed = true;
    // A record stays while its view may still get a delivery: it goes once its finger is finished,
    // its view part is over or it has no view, and nothing is held.
    std::erase_if(_records, [](const std::unique_ptr<Record>& rec) {
        return rec->finished && (rec->viewDone || !rec->touch->view()) && !rec->beganHeld && !rec->endHeld;
    });
    // True makes settle run another round.
    return changed;
}

bool TouchDispatcher::flushHeldTouches() {
    Delivery delivery;
    for (const auto& rec : _records) {
        // Once a touch's view part is over (claimed or cancelled), nothing held for it is
        // delivered.
        if (rec->viewDone) {
            rec->beganHeld = rec->endHeld = false;
            continue;
        }
        if (rec->beganHeld && !holdsBegan(*rec)) {
            rec->beganHeld = false;
            rec->beganDelivered = true;
            delivery.emplace_back(rec.get(), TouchPhaseBegan);
        }
        // An end waits until its began has gone. If the began never reached the view, the end is
        // not sent either; only viewDone is set.
        if (rec->endHeld && !rec->beganHeld && !holdsEnd(*rec)) {
            rec->endHeld = false;
            rec->viewDone = true;
            if (rec->beganDelivered) delivery.emplace_back(rec.get(), rec->touch->phase());
        }
    }
    // Deliveries run view code that may change recognizers, so any delivery counts as a change for
    // settle.
    sendToViews(delivery, currentEvent().get());
    return !delivery.empty();
}

// --- Arbitration.

void TouchDispatcher::requestState(GestureRecognizer& recognizer, State state) {
    // Out-of-range states are ignored, as are requests for possible and any request to a finished
    // recognizer.
    if (state < GestureRecognizerStatePossible || state > GestureRecognizerStateFailed) return;
    // Held strongly because its actions or a failure cascade may release its last owner.
    const std::shared_ptr<GestureRecognizer> keep = retain(&recognizer);
    const State current = recognizer.state();
    if (isFinished(current) || state == GestureRecognizerStatePossible) return;
    if (current == GestureRecognizerStatePossible) {
        // From possible, cancelled is read as failed, and changed as began: a gesture that never
        // started can neither change nor be cancelled.
        if (state == GestureRecognizerStateCancelled || state == GestureRecognizerStateFailed) {
            fail(recognizer);
        } else {
            if (state == GestureRecognizerStateChanged) state = GestureRecognizerStateBegan;
            // A waiting recognizer keeps its pending state. An end asked after a pending began is
            // remembered, so the gesture begins and ends once released; other requests while
            // waiting are dropped.
            if (recognizer.isWaiting()) {
                // Already recognized, held back: remember that the gesture also ended.
                if (state == GestureRecognizerStateEnded &&
                    *recognizer._pendingState == GestureRecognizerStateBegan)
                    recognizer._pendingEnds = true;
            } else {
                attemptRecognition(recognizer, state);
            }
        }
    } else {
        // Once recognized, began becomes changed and failed becomes cancelled, and the state is
        // committed and sent without arbitration.
        if (state == GestureRecognizerStateBegan) state = GestureRecognizerStateChanged;
        if (state == GestureRecognizerStateFailed) state = GestureRecognizerStateCancelled;
        commitAndSend(recognizer, state);
    }
    // Outside dispatcher work the request settles at once through the queue; inside, the work
    // already under way settles when it ends.
    if (_depth == 0) runOrQueue([this] { settle(); });
}

void TouchDispatcher::attemptRecognition(GestureRecognizer& recognizer, State state) {
    // Failing here also releases any recognizers waiting on this one.
    if (!mayBegin(recognizer)) {
        fail(recognizer);
        return;
    }
    switch (requirementOf(recognizer)) {
    // A requirement already recognized makes this one fail. A requirement still possible makes it
    // wait, keeping the state it asked for.
    case Requirement::fail:
        fail(recognizer);
        return;
    case Requirement::wait:
        recognizer._pendingState = state;
        return;
    case Requirement::proceed:
        break;
    }
    recognizer._pendingState.reset();
    // Taken and cleared now so that a later attempt cannot end the gesture a second time.
    const bool endsAtOnce = std::exchange(recognizer._pendingEnds, false);

    const std::vector<std::shared_ptr<GestureRecognizer>> recognizers = _recognizers;
    for (const auto& other : recognizers) {
        if (other.get() == &recognizer || other->_dispatcher != this ||
            other->state() != GestureRecognizerStatePossible)
            continue;
        // Possible recognizers sharing a touch that this one excludes fail before it commits.
        // Their failure may in turn release waiters, through fail.
        if (shareTouches(recognizer, *other) && excludes(recognizer, *other)) fail(*other);
    }
    // Failing the others may have let a waiting recognizer go ahead, whose actions could
    // have changed this one.
    if (recognizer.state() != GestureRecognizerStatePossible || recognizer._dispatcher != this) return;

    recognizer.commitState(state);
    if (recognizer.cancelsTouchesInView()) cancelTouchesInViews(recognizer);
    recognizer.sendActions();

    // Recognizers waiting for this one to fail can no longer go ahead, so they fail.
    for (const auto& other : recognizers) {
        if (other.get() != &recognizer && other->_dispatcher == this && other->isWaiting() &&
            dependsOn(*other, recognizer))
            fail(*other);
    }
    // Example: a pan that waited for a swipe to fail and was lifted meanwhile begins and sends its
    // actions, then ends and sends them again.
    if (endsAtOnce && recognizer._dispatcher == this && recognizer.state() == GestureRecognizerStateBegan)
        commitAndSend(recognizer, GestureRecognizerStateEnded);
}

void TouchDispatcher::fail(GestureRecognizer& recognizer) {
    if (isFinished(recognizer.state())) return;
    recognizer._pendingState.reset();
    recognizer._pendingEnds = false;
    // Failure is committed before waiters retry, so requirementOf already sees this one as failed.
    recognizer.commitState(GestureRecognizerStateFailed);
    // Those that waited for this one may now recognize.
    const std::vector<std::shared_ptr<GestureRecognizer>> recognizers = _recognizers;
    for (const auto& other : recognizers) {
        if (other.get() == &recognizer || other->_dispatcher != this || !other->isWaiting() ||
            !dependsOn(*other, recognizer))
            continue;
        // Each waiter retries with the state it asked for. It may proceed, keep waiting on another
        // requirement, or fail.
        const State pending = *other->_pendingState;
        other->_pendingState.reset();
        attemptRecognition(*other, pending);
    }
}

void TouchDispatcher::commitAndSend(GestureRecognizer& recognizer, State state) {
    recognizer.commitState(state);
    recognizer.sendActions();
}

bool TouchDispatcher::mayBegin(GestureRecognizer& recognizer) {
    if (!recognizer.isEnabled() || recognizer.view() == nullptr) return false;
    // A control's own handling wins the gestures it overlaps (a button's tap).
    for (const auto& touch : recognizer._touches) {
        // A control under one of the recognizer's touches, other than the recognizer's own view,
        // may veto it.
        const auto* control = dynamic_cast<const Control*>(touch->view().get());
        if (control != nullptr && control != recognizer.view() &&
            control->preventsGestureRecognizer(recognizer))
            return false;
    }
    for (const auto& other : _recognizers) {
        if (other.get() == &recognizer || other->_dispatcher != this) continue;
        const State s = other->state();
        // A recognizer already in progress or ended on a shared touch blocks this one when it
        // excludes it.
        if ((isInProgress(s) || s == GestureRecognizerStateEnded) && shareTouches(recognizer, *other) &&
            excludes(*other, recognizer))
            return false;
    }
    const auto delegate = recognizer.delegate();
    return !delegate || delegate->gestureRecognizerShouldBegin(recognizer);
}

TouchDispatcher::Requirement TouchDispatcher::requirementOf(GestureRecognizer& recognizer) {
    bool wait = false;
    const std::vector<std::shared_ptr<GestureRecognizer>> recognizers = _recognizers;
    for (const auto& other : recognizers) {
        if (other.get() == &recognizer || other->_dispatcher != this || !dependsOn(recognizer, *other))
            continue;
        const State s = other->state();
        // Example: with one requirement failed and another still possible the answer is wait; once
        // the second fails it is proceed. If either had recognized, the answer is fail at once. A
        // cancelled requirement counts as failed.
        if (s == GestureRecognizerStatePossible) wait = true;
        if (isInProgress(s) || s == GestureRecognizerStateEnded) return Requirement::fail;
    }
    return wait ? Requirement::wait : Requirement::proceed;
}

bool TouchDispatcher::dependsOn(GestureRecognizer& recognizer, GestureRecognizer& other) {
    // The dependency comes from the recognizer's own list of required failures, whose expired
    // entries never match, or from either delegate.
    for (const auto& w : recognizer._requiredToFail)
        if (w.lock().get() == &other) return true;
    if (const auto d = recognizer.delegate();
        d && d->gestureRecognizerShouldRequireFailureOfGestureRecognizer(recognizer, other))
        return true;
    const auto d = other.delegate();
    return d && d->gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(other, recognizer);
}

bool TouchDispatcher::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    // Either delegate may allow the pair, each asked with itself first.
    if (const auto d = a.delegate();
        d && d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b))
        return true;
    const auto d = b.delegate();
    return d && d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(b, a);
}

bool TouchDispatcher::excludes(GestureRecognizer& winner, GestureRecognizer& other) {
    // The winner must be able to prevent, the other must allow being prevented, and neither
    // delegate may allow them together.
    return winner.canPreventGestureRecognizer(other) && other.canBePreventedByGestureRecognizer(winner) &&
           !simultaneous(winner, other);
}

bool TouchDispatcher::shareTouches(const GestureRecognizer& a, const GestureRecognizer& b) {
    // Touches are shared when any touch object is tracked by both.
    return std::any_of(a._touches.begin(), a._touches.end(),
                       [&](const auto& t) { return holds(b._touches, t.get()); });
}

void TouchDispatcher::cancelTouchesInViews(GestureRecognizer& recognizer) {
    Delivery delivery;
    for (const auto& rec : _records) {
        // Only records this recognizer tracks and whose view part is not over are touched. Their
        // holds are dropped, and a view that never got the began gets no cancel.
        if (rec->viewDone || !holds(rec->recognizers, &recognizer)) continue;
        rec->viewDone = true;
        rec->beganHeld = rec->endHeld = false;
        if (rec->beganDelivered && rec->touch->view()) delivery.emplace_back(rec.get(), TouchPhaseCancelled);
    }
    sendToViews(delivery, currentEvent().get());
}

void TouchDispatcher::recognizerWasDisabled(GestureRecognizer& recognizer) {
    const std::shared_ptr<GestureRecognizer> keep = retain(&recognizer);
    // Stopping cancels a recognized gesture or fails a possible one, which releases its waiters.
    const auto stop = [this, keep] {
        if (!keep || keep->_dispatcher != this) return;
        if (isInProgress(keep->state()))
            commitAndSend(*keep, GestureRecognizerStateCancelled);
        else if (keep->state() == GestureRecognizerStatePossible)
            fail(*keep);
    };
    // Inside dispatcher work the recognizer stops at once and the running work settles it;
    // otherwise the stop and a settle run through the queue.
    if (_depth > 0) {
        stop();
        return;
    }
    runOrQueue([this, stop] {
        stop();
        settle();
    });
}

void TouchDispatcher::forgetTouch(GestureRecognizer& recognizer, const Touch& touch) {
    // Taking the recognizer off the touch's record stops further deliveries and holds of that
    // touch for it.
    for (const auto& rec : _records)
        if (rec->touch.get() == &touch)
            std::erase_if(rec->recognizers, [&](const auto& r) { return r.get() == &recognizer; });
}

} // namespace ui
