// Handles to running tweens. A handle is an index and a serial: once its
// tween is finished or killed the serial no longer matches, so a stale
// handle reads as inactive and every call on it does nothing.
//
// Settings are chained on the handle right after creation:
//   tween::DOLocalMoveY(t, 2.0f, 1.0f).SetEase(tween::Ease::OutCubic).OnComplete([] { ... });
// A tween starts on its own (after its delay) at the next tween update.
#pragma once

#include "tween/Ease.h"

#include <cstdint>
#include <functional>

namespace engine {
class Object;
}

namespace tween {

enum class LoopType {
    Restart,  ///< each loop starts again from the start value
    Yoyo,     ///< every other loop runs backwards (tweens only; sequences always restart)
};

/// What every handle can do. Calls on a stale or null handle are harmless no-ops.
class TweenRef {
public:
    TweenRef() = default;

    /// Alive: not finished, not killed.
    bool IsActive() const;
    /// Alive and not paused.
    bool IsPlaying() const;
    /// Stops the tween. complete = true first jumps to the end value and fires on-complete;
    /// for a sequence the rest of its timeline runs at once (callbacks fire, tweens land on
    /// their ends). A tween inside a sequence is killed with its sequence, not alone.
    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;
    /// One loop, delay excluded (for a sequence: its whole timeline).
    float Duration() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenRef& o) const { return index_ == o.index_ && serial_ == o.serial_; }

    uint32_t Index() const { return index_; }
    uint32_t Serial() const { return serial_; }  ///< 0 for the null handle

protected:
    friend class Tweens;
    TweenRef(uint32_t index, uint32_t serial) : index_(index), serial_(serial) {}
    void DoSetEase(Ease ease) const;
    void DoSetLoops(int loops, LoopType type) const;
    void DoSetDelay(float seconds) const;
    void DoSetTarget(const void* target) const;
    void DoSetId(int id) const;
    void DoSetLink(engine::Object* lifetime) const;
    void DoSetUnscaled(bool unscaled) const;
    void DoSetRelative(bool relative) const;
    void DoOnComplete(std::function<void()> f) const;
    void DoOnUpdate(std::function<void()> f) const;

    uint32_t index_ = 0;
    uint32_t serial_ = 0;
};

/// The chained settings, returning the handle's own type.
template <typename Self>
class TweenChain : public TweenRef {
public:
    using TweenRef::TweenRef;
    Self& SetEase(Ease ease) {
        DoSetEase(ease);
        return Me();
    }
    /// loops < 0 repeats forever; 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        DoSetLoops(loops, type);
        return Me();
    }
    /// Seconds before the first loop starts; the start value is read when it ends.
    Self& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return Me();
    }
    /// Key for Tweens::Kill(target, ...): a pointer identity, never dereferenced.
    Self& SetTarget(const void* target) {
        DoSetTarget(target);
        return Me();
    }
    /// Key for Tweens::KillById.
    Self& SetId(int id) {
        DoSetId(id);
        return Me();
    }
    /// Stops the tween silently once `lifetime` is destroyed.
    Self& SetLink(engine::Object* lifetime) {
        DoSetLink(lifetime);
        return Me();
    }
    /// Runs on unscaled time (menus while the game is paused).
    Self& SetUnscaled(bool unscaled = true) {
        DoSetUnscaled(unscaled);
        return Me();
    }
    /// The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool relative = true) {
        DoSetRelative(relative);
        return Me();
    }
    /// Fires once: when the last loop ends, or on Kill(true).
    Self& OnComplete(std::function<void()> f) {
        DoOnComplete(std::move(f));
        return Me();
    }
    /// Fires after every update that moved the value.
    Self& OnUpdate(std::function<void()> f) {
        DoOnUpdate(std::move(f));
        return Me();
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

/// A single tween of a value.
class Tween : public TweenChain<Tween> {
public:
    Tween() = default;

private:
    friend class Tweens;
    friend class Sequence;
    using TweenChain<Tween>::TweenChain;
};

/// A timeline of tweens, intervals and callbacks; itself a tween (loops, kill,
/// on-complete). Build it before it starts: once it has run, changes are refused.
/// A tween put in a sequence is driven by it and cannot be controlled alone.
class Sequence : public TweenChain<Sequence> {
public:
    Sequence() = default;

    /// Places `t` at the end of the timeline.
    Sequence& Append(const TweenRef& t);
    /// Places `t` at the start time of the last tween placed.
    Sequence& Join(const TweenRef& t);
    /// Places `t` at `atSeconds` from the start of the timeline.
    Sequence& Insert(float atSeconds, const TweenRef& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float atSeconds, std::function<void()> f);

    operator Tween() const { return Tween(index_, serial_); }

private:
    friend class Tweens;
    using TweenChain<Sequence>::TweenChain;
};

}  // namespace tween
