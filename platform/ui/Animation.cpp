/*
 * Implements the basic, spring and keyframe property animations, each layer's list of animation
 * entries, the process-wide engine that advances those lists on every tick, and the implicit
 * animation made when a standalone layer's property changes. advanceAnimations bumps the frame
 * counter, posts the tasks queued with runAtNextTick, and advances each registered layer's
 * LayerAnimations, dropping layers that are gone or whose list has emptied. LayerAnimations::add
 * registers its layer with the engine once, guarded by the registered flag, which the tick clears
 * when it drops the layer. LayerAnimations::apply writes each entry's value into a LayerState in
 * entry order, so a later entry on the same path writes over an earlier one. Delegate callbacks
 * and completion-group releases are posted to the main queue rather than run in place.
 */
#include "platform/ui/Animation.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/MediaClock.h"
#include "platform/ui/detail/Interpolation.h"
#include "platform/ui/detail/LayerAccess.h"
#include "platform/ui/detail/LayerAnimations.h"

#include <algorithm>
#include <cmath>

namespace ui {

// --- Delegate defaults.

void AnimationDelegate::animationDidStart(Animation*) {}
void AnimationDelegate::animationDidStop(Animation*, bool) {}

// --- Animation.

double Animation::effectiveDuration() const {
    // A NaN, infinite, zero or negative duration falls back to defaultDuration; e.g. 0 and -2 both
    // give defaultDuration.
    return std::isfinite(_duration) && _duration > 0 ? _duration : defaultDuration;
}

double Animation::pace(double fraction) const {
    // A timing function gets the raw fraction unclamped; without one the fraction is clamped to
    // 0…1 and NaN reads as 0, so 1.3 paces as 1.
    if (_timingFunction) return _timingFunction->evaluate(fraction);
    return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
}

void PropertyAnimation::setKeyPath(std::string keyPath) {
    _keyPath = std::move(keyPath);
    // The parsed path is rebuilt on each change so it stays in step with the string.
    _path = detail::parseKeyPath(_keyPath);
}

// --- Basic.

std::shared_ptr<BasicAnimation> BasicAnimation::make(std::string keyPath) {
    std::shared_ptr<BasicAnimation> animation(new BasicAnimation());
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<Animation> BasicAnimation::copy() const {
    return std::shared_ptr<BasicAnimation>(new BasicAnimation(*this));
}

void BasicAnimation::apply(LayerState& state, double fraction) const {
    const std::optional<detail::KeyPath>& path = resolvedKeyPath();
    if (!path) return;
    // The value before this animation writes; it stands in for an end that is missing or does not
    // add up.
    const LayerValue under = detail::valueAt(state, *path);
    // An end that does not fit the path's property counts as not given.
    const bool hasFrom = detail::fits(*path, _from);
    const bool hasTo = detail::fits(*path, _to);
    const bool hasBy = detail::fits(*path, _by);
    // What `a + b` gives, or the underlying value when the kinds do not add up.
    auto sum = [&](const LayerValue& a, const LayerValue& b) {
        LayerValue s = detail::add(a, b);
        return std::holds_alternative<std::monostate>(s) ? under : s;
    };
    LayerValue from, to;
    // Ends are chosen in this priority: from+to, from+by, by+to, then any single one against the
    // underlying value; e.g. with only by = 10 over an underlying 5, the animation runs from 5 to
    // 15.
    if (hasFrom && hasTo) {
        from = _from, to = _to;
    } else if (hasFrom && hasBy) {
        from = _from, to = sum(_from, _by);
    } else if (hasBy && hasTo) {
        // The start is to − by; when those kinds cannot be subtracted the start falls back to the
        // underlying value.
        from = detail::subtract(_to, _by), to = _to;
        if (std::holds_alternative<std::monostate>(from)) from = under;
    } else if (hasFrom) {
        from = _from, to = under;
    } else if (hasTo) {
        from = under, to = _to;
    } else if (hasBy) {
        from = under, to = sum(under, _by);
    } else {
        // Nothing usable was given: the state is left untouched.
        return;
    }
    const double p = pace(fraction);
    const auto* a = std::get_if<gfx::Transform3D>(&from);
    const auto* b = std::get_if<gfx::Transform3D>(&to);
    if (a != nullptr && b != nullptr) {
        // Two transforms go through their decomposition instead of plain interpolation; the
        // decomposition is kept between calls and rebuilt only when either end differs from the
        // cached pair.
        if (!_decomposed || !(_decomposed->from == *a) || !(_decomposed->to == *b))
            _decomposed = detail::TransformPair::make(*a, *b);
        // When no decomposition could be made, the plain interpolation below is used.
        if (_decomposed) {
            detail::setValueAt(state, *path, _decomposed->at(p));
            return;
        }
    }
    detail::setValueAt(state, *path, detail::interpolate(from, to, p));
}

// --- Spring.

std::shared_ptr<SpringAnimation> SpringAnimation::make(std::string keyPath, double dampingRatio,
                                                       double initialVelocity) {
    std::shared_ptr<SpringAnimation> animation(new SpringAnimation());
    animation->setKeyPath(std::move(keyPath));
    // Damping ratio and initial velocity are stored as given, without range checks.
    animation->_dampingRatio = dampingRatio;
    animation->_initialVelocity = initialVelocity;
    return animation;
}

std::shared_ptr<Animation> SpringAnimation::copy() const {
    return std::shared_ptr<SpringAnimation>(new SpringAnimation(*this));
}

double SpringAnimation::pace(double fraction) const {
    const double duration = effectiveDuration();
    // The spring curve is rebuilt only when the damping ratio, initial velocity or effective
    // duration differs from the cached one. This override ignores the timing function and hands
    // the fraction to the curve unclamped.
    if (!_curve || _curve->dampingRatio != _dampingRatio || _curve->initialVelocity != _initialVelocity ||
        _curve->duration != duration)
        _curve = std::make_shared<const CurveCache>(
            CurveCache{_dampingRatio, _initialVelocity, duration,
                       SpringCurve(_dampingRatio, _initialVelocity, duration)});
    return _curve->curve.evaluate(fraction);
}

// --- Keyframes.

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::make(std::string keyPath) {
    std::shared_ptr<KeyframeAnimation> animation(new KeyframeAnimation());
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<Animation> KeyframeAnimation::copy() const {
    return std::shared_ptr<KeyframeAnimation>(new KeyframeAnimation(*this));
}

namespace {

// The key times to use: the given ones when there is one per value, each finite, within
// 0…1 and none below its predecessor; else evenly spread.
std::vector<double> keyTimesFor(const std::vector<double>& given, std::size_t count) {
    // E.g. count 3 with times {0, 0.8, 0.5} fails the order check and gives {0, 0.5, 1}; count 1
    // gives {0}; count 0 gives an empty vector.
    bool valid = given.size() == count;
    for (std::size_t i = 0; valid && i < given.size(); ++i)
        valid =
            std::isfinite(given[i]) && given[i] >= 0 && given[i] <= 1 && (i == 0 || given[i] >= given[i - 1]);
    if (valid) return given;
    std::vector<double> even(count);
    for (std::size_t i = 0; i < count; ++i)
        even[i] = count > 1 ? double(i) / double(count - 1) : 0;
    return even;
}

// The smooth curve through the values at the times, at segment `i` and local progress `u`;
// nullopt when the values are not all numbers of one kind.
std::optional<LayerValue> cubicValue(const std::vector<LayerValue>& values, const std::vector<double>& times,
                                     std::size_t i, double u) {
    const std::size_t n = values.size();
    std::vector<std::vector<double>> points;
    points.reserve(n);
    for (const LayerValue& v : values) {
        // Every value must hold the same alternative and give components of the same length;
        // otherwise there is no curve.
        if (v.index() != values.front().index()) return std::nullopt;
        std::optional<std::vector<double>> c = detail::components(v);
        if (!c || (!points.empty() && c->size() != points.front().size())) return std::nullopt;
        points.push_back(std::move(*c));
    }
    // Rotations of a transform: keep each quaternion on the side of its predecessor, so that
    // the curve takes the short way round.
    if (std::holds_alternative<gfx::Transform3D>(values.front())) {
        for (std::size_t k = 1; k < n; ++k) {
            double dot = 0;
            // Components 13 to 16 of a transform are its quaternion; negating a whole quaternion
            // leaves the rotation unchanged, so the flip changes only the path the curve takes.
            for (std::size_t q = 13; q < 17; ++q)
                dot += points[k][q] * points[k - 1][q];
            if (dot < 0)
                for (std::size_t q = 13; q < 17; ++q)
                    points[k][q] = -points[k][q];
        }
    }
    const std::size_t dims = points.front().size();
    // Tangent of component c at knot k, per unit of time.
    auto tangent = [&](std::size_t k, std::size_t c) {
        // An end knot uses the slope of its only neighbouring segment; a zero-length segment gives
        // a flat tangent.
        if (k == 0 || k + 1 == n) {
            const std::size_t a = k == 0 ? 0 : k - 1;
            const double dt = times[a + 1] - times[a];
            return dt > 0 ? (points[a + 1][c] - points[a][c]) / dt : 0.0;
        }
        const double before = points[k][c] - points[k - 1][c];
        const double after = points[k + 1][c] - points[k][c];
        const double dt = times[k + 1] - times[k - 1];
        // An interior knot takes the centred slope, but gets a zero tangent when either
        // neighbouring segment is flat in that component, so a segment between two equal values
        // stays exactly level; a NaN or zero dt is also flat.
        if (before == 0 || after == 0 || !(dt > 0)) return 0.0;
        return (points[k + 1][c] - points[k - 1][c]) / dt;
    };
    const double dt = times[i + 1] - times[i];
    const double u2 = u * u, u3 = u2 * u;
    // Cubic Hermite basis: at u = 0 only h00 is 1, so the curve passes through points[i], and at u
    // = 1 only h01 is 1. Tangents are per unit of time, so they are scaled by the segment's
    // duration dt.
    const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    std::vector<double> out(dims);
    for (std::size_t c = 0; c < dims; ++c)
        out[c] = h00 * points[i][c] + h10 * dt * tangent(i, c) + h01 * points[i + 1][c] +
                 h11 * dt * tangent(i + 1, c);
    // The blended components are rebuilt into a value of the first value's kind.
    return detail::fromComponents(values.front(), out);
}

} // namespace

void KeyframeAnimation::apply(LayerState& state, double fraction) const {
    const std::optional<detail::KeyPath>& path = resolvedKeyPath();
    // Without a path or any values nothing is written.
    if (!path || _values.empty()) return;
    // Values of the wrong kind stand for the underlying value.
    const LayerValue under = detail::valueAt(state, *path);
    // A local copy, so substituting the underlying value leaves _values as it is.
    std::vector<LayerValue> values = _values;
    for (LayerValue& v : values)
        if (!detail::fits(*path, v)) v = under;
    const std::size_t n = values.size();
    const std::vector<double> times = keyTimesFor(_keyTimes, n);
    const double t = pace(fraction);
    // With one value, or before the first key time, the first value holds; e.g. key times {0.2, 1}
    // and t = 0.1 show values[0].
    if (n == 1 || t <= times.front()) {
        detail::setValueAt(state, *path, values.front());
        return;
    }
    if (t >= times.back()) {
        detail::setValueAt(state, *path, values.back());
        return;
    }
    // The last knot at or before t: at a repeated time the later value holds.
    std::size_t i = 0;
    // i never passes n − 2, so i + 1 is always a knot; e.g. times {0, 0.5, 0.5, 1} with t = 0.5
    // ends at i = 2 with u = 0, showing values[2].
    while (i + 2 < n && times[i + 1] <= t)
        ++i;
    const double span = times[i + 1] - times[i];
    double u = span > 0 ? (t - times[i]) / span : 1;
    // A per-segment timing function reshapes u; segments beyond the supplied functions keep u as
    // it is.
    if (i < _timingFunctions.size()) u = _timingFunctions[i].evaluate(u);
    LayerValue value;
    switch (_mode) {
    case CalculationMode::discrete:
        // Discrete mode holds the segment's start value for the whole segment.
        value = values[i];
        break;
    case CalculationMode::cubic:
    case CalculationMode::cubicPaced:
        if (std::optional<LayerValue> smooth = cubicValue(values, times, i, u)) {
            value = *smooth;
            break;
        }
        // When the values allow no smooth curve, the cubic modes fall through to linear
        // interpolation between the segment's ends.
        [[fallthrough]];
    default:
        value = detail::interpolate(values[i], values[i + 1], u);
        break;
    }
    detail::setValueAt(state, *path, value);
}

// --- The engine.

namespace {

struct Engine {
    // Weak, so the engine keeps no layer alive; a layer that is gone is dropped at the next tick.
    std::vector<std::weak_ptr<Layer>> layers;
    std::vector<std::function<void()>> nextTick;
    // Counts ticks; implicitLayerAction compares it with the frame a layer was made in.
    unsigned long frame = 0;
};

Engine& engine() {
    // Created on first use and shared by every caller in the process.
    static Engine e;
    return e;
}

void post(std::function<void()> task) {
    fnd::dispatchAsync(fnd::mainQueue(), std::move(task));
}

} // namespace

void advanceAnimations() {
    Engine& e = engine();
    ++e.frame;
    const double now = currentMediaTime();
    // The queue is taken out before posting, so a task that calls runAtNextTick lands in the next
    // tick, not this one.
    for (auto& task : std::exchange(e.nextTick, {}))
        post(std::move(task));
    // A tick moves what animated layers show (and may end their animations).
    if (!e.layers.empty()) detail::LayerAccess::noteTreeChange();
    // Only posting happens in here: no delegate runs while the list is walked.
    std::erase_if(e.layers, [now](const std::weak_ptr<Layer>& weak) {
        const std::shared_ptr<Layer> layer = weak.lock();
        detail::LayerAnimations* animations = layer ? detail::AnimationAccess::animations(*layer) : nullptr;
        // A layer that is gone, or has no animation list, is unregistered.
        if (animations == nullptr) return true;
        animations->advance(now);
        if (!animations->empty()) return false;
        // An emptied list is unregistered and its flag cleared, so the next add registers the
        // layer again; ended entries kept after completion keep the layer registered.
        animations->registered = false;
        return true;
    });
}

bool AnimationEngine::hasRunningAnimations() {
    const Engine& e = engine();
    // Tasks waiting for the next tick count as running animation work.
    if (!e.nextTick.empty()) return true;
    return std::any_of(e.layers.begin(), e.layers.end(), [](const std::weak_ptr<Layer>& weak) {
        const std::shared_ptr<Layer> layer = weak.lock();
        const detail::LayerAnimations* animations =
            layer ? detail::AnimationAccess::animations(*layer) : nullptr;
        // A layer whose entries have all ended but are kept stays registered without counting as
        // running.
        return animations != nullptr && animations->running();
    });
}

bool AnimationEngine::hasAnimatedLayers() {
    return !engine().layers.empty();
}

unsigned long AnimationEngine::frameCount() {
    return engine().frame;
}

namespace detail {

void runAtNextTick(std::function<void()> task) {
    // Empty functions are ignored.
    if (task) engine().nextTick.push_back(std::move(task));
}

LayerAnimations& AnimationAccess::makeAnimations(Layer& layer) {
    // Created on first use and owned by the layer.
    if (!layer._animations) layer._animations = std::make_unique<LayerAnimations>();
    return *layer._animations;
}

// --- A layer's animations.

LayerAnimations::~LayerAnimations() {
    // Entries still running are stopped as unfinished, so their delegates still hear
    // animationDidStop with false and their groups are released.
    for (Entry& entry : _entries)
        if (!entry.ended) stop(entry, false);
}

void LayerAnimations::stop(Entry& entry, bool finished) {
    // Marked ended first, so advance skips the entry and apply shows only its forwards fill from
    // now on.
    entry.ended = true;
    std::shared_ptr<Animation> animation = entry.animation;
    // Moved out of the entry; the group is held until the posted task resets it.
    std::shared_ptr<Transaction::CompletionGroup> group = std::move(entry.transactionGroup);
    if (!animation->delegate() && !group) return;
    post([animation, group, finished]() mutable {
        if (const std::shared_ptr<AnimationDelegate> delegate = animation->delegate())
            delegate->animationDidStop(animation.get(), finished);
        // The delegate is released only after animationDidStop has run.
        AnimationAccess::releaseDelegate(*animation);
        group.reset();
    });
}

void LayerAnimations::add(Layer& layer, std::shared_ptr<Animation> animation, std::string key) {
    const double now = currentMediaTime();
    double begin = animation->beginTime();
    // A begin of 0 or a non-finite one means now; e.g. added at media time 12.5 with a 0.25 s
    // duration, the entry spans 12.5 to 12.75.
    if (begin == 0 || !std::isfinite(begin)) begin = now;
    // The copy records when it really begins, as the delegate may want to know.
    animation->setBeginTime(begin);
    // An entry with the same non-empty key is stopped as unfinished and replaced; keyless entries
    // never replace one another.
    if (!key.empty()) remove(key);
    // The end is fixed here from the effective duration; a later change of the animation's
    // duration does not move it.
    _entries.push_back(Entry{std::move(key), animation, begin, begin + animation->effectiveDuration(), false,
                             false, Transaction::currentCompletionGroup()});
    // A layer is pushed onto the engine's list at most once while its list stays registered.
    if (!registered) {
        registered = true;
        engine().layers.push_back(rt::weakFrom(&layer));
    }
}

std::shared_ptr<const Animation> LayerAnimations::find(std::string_view key) const {
    // An empty key never matches, so keyless entries cannot be found.
    if (key.empty()) return nullptr;
    for (const Entry& entry : _entries)
        if (entry.key == key) return entry.animation;
    return nullptr;
}

void LayerAnimations::remove(std::string_view key) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == _entries.end()) return;
    // The entry leaves the list before it is stopped.
    Entry entry = std::move(*it);
    _entries.erase(it);
    if (!entry.ended) stop(entry, false);
}

void LayerAnimations::removeAll() {
    // The list is swapped out first, so the layer holds no entries while the removed ones are
    // stopped.
    std::vector<Entry> entries = std::exchange(_entries, {});
    for (Entry& entry : entries)
        if (!entry.ended) stop(entry, false);
}

std::vector<std::string> LayerAnimations::keys() const {
    std::vector<std::string> keys;
    for (const Entry& entry : _entries)
        if (!entry.key.empty()) keys.push_back(entry.key);
    return keys;
}

bool LayerAnimations::running() const {
    return std::any_of(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.ended; });
}

bool LayerAnimations::animates(Property property) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) {
        // Only property animations that have not ended count, matched on the parsed path's
        // property whatever its component.
        const auto* animation = dynamic_cast<const PropertyAnimation*>(e.animation.get());
        return !e.ended && animation != nullptr && animation->resolvedKeyPath() &&
               animation->resolvedKeyPath()->property == property;
    });
}

void LayerAnimations::apply(LayerState& state, double now) const {
    for (const Entry& entry : _entries) {
        const FillMode fill = entry.animation->fillMode();
        const double local = now - entry.begin;
        // Before begin only a backwards fill shows the start; after the end, or once stopped, only
        // a forwards fill shows the end; in between the fraction is elapsed over span, e.g. begin
        // 10, end 12, now 11 gives 0.5.
        if (local < 0) {
            if (fill == FillMode::backwards || fill == FillMode::both) entry.animation->apply(state, 0);
        } else if (entry.ended || now >= entry.end) {
            if (fill == FillMode::forwards || fill == FillMode::both) entry.animation->apply(state, 1);
        } else {
            entry.animation->apply(state, local / (entry.end - entry.begin));
        }
    }
}

void LayerAnimations::advance(double now) {
    // Indexed by hand because finished entries may be erased inside the loop.
    for (std::size_t i = 0; i < _entries.size();) {
        Entry& entry = _entries[i];
        if (entry.ended) {
            ++i;
            continue;
        }
        // The start is reported once, when the clock first reaches begin, and the delegate call is
        // posted.
        if (!entry.started && now >= entry.begin) {
            entry.started = true;
            if (entry.animation->delegate()) {
                std::shared_ptr<Animation> animation = entry.animation;
                post([animation] {
                    if (const std::shared_ptr<AnimationDelegate> delegate = animation->delegate())
                        delegate->animationDidStart(animation.get());
                });
            }
        }
        if (now < entry.end) {
            ++i;
            continue;
        }
        // Finished entries stop with finished = true; those not removed on completion stay as
        // ended entries, so apply keeps showing their forwards fill.
        stop(entry, true);
        if (entry.animation->isRemovedOnCompletion())
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// --- Default actions.

LayerValue startValue(const Layer& layer, const KeyPath& path, std::string_view key,
                      const LayerValue& oldValue, bool fromScreen) {
    const LayerAnimations* animations = AnimationAccess::animations(layer);
    // When an animation of the property is already running, the start is what the layer presents
    // now rather than oldValue, so a new animation picks up from what was shown.
    LayerValue from = fromScreen && animations != nullptr && animations->animates(path.property)
                          ? layer.presentationValueForKey(key)
                          : oldValue;
    // A colour appearing where there was none fades in (nil as a start would mean "not given").
    if (std::holds_alternative<std::monostate>(from)) {
        const LayerValue to = layer.valueForKey(key);
        // E.g. a colour appearing from nothing starts as the same colour with alpha 0.
        if (const auto* color = std::get_if<gfx::Color>(&to)) from = color->withAlpha(0);
    }
    return from;
}

namespace {

// The implicit animation of a standalone layer's property: from what was shown to the new
// model value, over the transaction's duration, under the property's name.
class ImplicitAnimationAction : public LayerAction {
public:
    void runActionForKey(std::string_view key, Layer& layer, const LayerValue& oldValue) override {
        // A zero transaction duration means no animation, not the default length.
        const double duration = Transaction::animationDuration();
        if (duration <= 0) return;
        const std::optional<KeyPath> path = parseKeyPath(key);
        if (!path) return;
        LayerValue to = layer.valueForKey(key);
        LayerValue from = startValue(layer, *path, key, oldValue, true);
        // An unchanged value makes no animation.
        if (from == to) return;
        auto animation = BasicAnimation::make(std::string(key));
        animation->setFromValue(std::move(from));
        animation->setToValue(std::move(to));
        animation->setDuration(duration);
        animation->setTimingFunction(TimingFunction::defaultCurve());
        layer.addAnimation(animation, std::string(key));
    }
};

} // namespace

LayerActionRef implicitLayerAction(Layer& layer, std::string_view key) {
    // A layer made in the current frame or later gets no implicit animation, so setting up a new
    // layer does not animate.
    if (AnimationAccess::madeInFrame(layer) >= AnimationEngine::frameCount()) return nullptr;
    const std::optional<KeyPath> path = parseKeyPath(key);
    // Only whole properties that blends accepts animate implicitly; components and other keys get
    // no action.
    if (!path || path->component != Component::whole || !blends(*path)) return nullptr;
    // One stateless action serves every layer and key.
    static const LayerActionRef action = std::make_shared<ImplicitAnimationAction>();
    return action;
}

} // namespace detail

} // namespace ui
