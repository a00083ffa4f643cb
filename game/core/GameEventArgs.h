// The records of the game events. Each comes from the reference pool through
// Create(...), carries its event's data while its handlers run, and is
// cleared when the pool takes it back; a handler never keeps one. A queued
// record is read a frame after it was fired, when what it names may be gone:
// so records name objects by handle, never by raw pointer.
// (Seventeen small records in one header: they are read together.)
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/core/ReferencePool.h"
#include "framework/event/EventArgs.h"
#include "game/core/GameEventID.h"

namespace framework {
// Forward declarations are enough in this header because the records only store, copy and reset
// handles to these classes. Code that follows a handle to the object needs the full class
// definition.
class UIFormLogic;
}

namespace game {

class RollMeshGenerator;
class Roll;
class ShovelEntity;

/// Base of the records without fields.
template <typename Self, int EventId>
class EmptyGameEventArgs : public framework::GameEventArgs {
public:
    // The constant lets code name the event without holding a record, while Id() gives the same
    // number through a base pointer. It differs from the template parameter EventId only in the
    // case of the last letter.
    static constexpr int EventID = EventId;
    int Id() const override { return EventId; }
    // Self is the derived record, so the pool hands out the concrete type and callers need no
    // cast.
    static Self* Create() { return framework::ReferencePool::Acquire<Self>(); }
    // Nothing to reset without fields. A derived record that gains a field must override this, or
    // the old value stays in the record when it goes back to the pool.
    void Clear() override {}
};

// Carries the form's number beside the handle, so a handler that runs after the form is gone can
// still tell which one it was.
class OnFormOpenedEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnFormOpened;
    engine::Handle<framework::UIFormLogic> openedForm;
    int openedFormID = 0;
    int Id() const override { return EventID; }
    static OnFormOpenedEventArgs* Create(engine::Handle<framework::UIFormLogic> openedForm,
                                         int openedFormID) {
        // The record may have been used before, so Create sets every field. A new field has to be
        // added here and in Clear.
        auto* e = framework::ReferencePool::Acquire<OnFormOpenedEventArgs>();
        e->openedForm = openedForm;
        e->openedFormID = openedFormID;
        return e;
    }
    void Clear() override {
        openedForm.Reset();
        openedFormID = 0;
    }
};

// Names the form by number only, so a handler has no way to reach the form object from this
// record.
class OnFormClosedEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnFormClosed;
    int closedFormId = 0;
    int Id() const override { return EventID; }
    static OnFormClosedEventArgs* Create(int closedFormID) {
        auto* e = framework::ReferencePool::Acquire<OnFormClosedEventArgs>();
        e->closedFormId = closedFormID;
        return e;
    }
    void Clear() override { closedFormId = 0; }
};

// The two touch records carry no position, so a handler learns only which of the two events
// happened, by id 3 or 4.
class OnPlayerTouchDownEventArgs : public EmptyGameEventArgs<OnPlayerTouchDownEventArgs, GameEventID::OnPlayerTouchDown> {};
class OnPlayerTouchUpEventArgs : public EmptyGameEventArgs<OnPlayerTouchUpEventArgs, GameEventID::OnPlayerTouchUp> {};

class OnRollStartGenerateEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnRollStartGenerate;
    engine::Handle<RollMeshGenerator> rollMeshGenerator;
    int Id() const override { return EventID; }
    static OnRollStartGenerateEventArgs* Create(engine::Handle<RollMeshGenerator> meshGenerator) {
        auto* e = framework::ReferencePool::Acquire<OnRollStartGenerateEventArgs>();
        // The parameter is called meshGenerator but fills rollMeshGenerator; a handler must check
        // the handle before use, as the generator may be gone by then.
        e->rollMeshGenerator = meshGenerator;
        return e;
    }
    void Clear() override { rollMeshGenerator.Reset(); }
};

class OnRollGeneratedEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnRollGenerated;
    engine::Handle<Roll> roll;
    int Id() const override { return EventID; }
    static OnRollGeneratedEventArgs* Create(engine::Handle<Roll> roll) {
        auto* e = framework::ReferencePool::Acquire<OnRollGeneratedEventArgs>();
        // The parameter hides the field of the same name, so the field is reached through e.
        e->roll = roll;
        return e;
    }
    void Clear() override { roll.Reset(); }
};

class OnShovelBrokenEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnShovelBroken;
    engine::Handle<ShovelEntity> shovelEntity;
    int Id() const override { return EventID; }
    static OnShovelBrokenEventArgs* Create(engine::Handle<ShovelEntity> shovelEntity) {
        auto* e = framework::ReferencePool::Acquire<OnShovelBrokenEventArgs>();
        e->shovelEntity = shovelEntity;
        return e;
    }
    void Clear() override { shovelEntity.Reset(); }
};

// Has the same layout as OnShovelBrokenEventArgs but is an unrelated type with id 8 instead of 7,
// so a handler shared by both events must check Id() before it casts.
class OnShovelRepairEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnShovelRepair;
    engine::Handle<ShovelEntity> shovelEntity;
    int Id() const override { return EventID; }
    static OnShovelRepairEventArgs* Create(engine::Handle<ShovelEntity> shovelEntity) {
        auto* e = framework::ReferencePool::Acquire<OnShovelRepairEventArgs>();
        e->shovelEntity = shovelEntity;
        return e;
    }
    void Clear() override { shovelEntity.Reset(); }
};

// Unlike the broken and repair records, this one holds no shovel handle; a handler that needs the
// shovel has to look it up, for instance through CommonUtility::GetCurrentShovelEntity().
class OnShovelReachLevelEndPointEventArgs
    : public EmptyGameEventArgs<OnShovelReachLevelEndPointEventArgs, GameEventID::OnShovelReachLevelEndPoint> {};
class OnGameReadyEventArgs : public EmptyGameEventArgs<OnGameReadyEventArgs, GameEventID::OnGameReady> {};
class OnGameStartedEventArgs : public EmptyGameEventArgs<OnGameStartedEventArgs, GameEventID::OnGameStarted> {};
// Carries no amount, unlike the bonus box record below.
class OnPickCoinEventArgs : public EmptyGameEventArgs<OnPickCoinEventArgs, GameEventID::OnPickCoin> {};

class OnPickCoinFromBonusBoxEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnPickCoinFromBonusBox;
    int coinCount = 0;  ///< coins in the opened box
    int Id() const override { return EventID; }
    static OnPickCoinFromBonusBoxEventArgs* Create(int coinCount) {
        auto* e = framework::ReferencePool::Acquire<OnPickCoinFromBonusBoxEventArgs>();
        e->coinCount = coinCount;
        return e;
    }
    void Clear() override { coinCount = 0; }
};

// Its coinCount is a total, while the bonus box record's field of the same name is an amount: if a
// box of 5 brings the player to 45, that record holds 5 and this one 45.
class OnCoinCountUpdatedEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnCoinCountUpdated;
    int coinCount = 0;  ///< the player's new coin total
    int Id() const override { return EventID; }
    static OnCoinCountUpdatedEventArgs* Create(int coinCount) {
        auto* e = framework::ReferencePool::Acquire<OnCoinCountUpdatedEventArgs>();
        e->coinCount = coinCount;
        return e;
    }
    void Clear() override { coinCount = 0; }
};

class OnScoreUpdatedEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnScoreUpdated;
    int scoreThisRoll = 0;
    int totalScore = 0;
    int Id() const override { return EventID; }
    // Both arguments are ints, so swapping them compiles: Create(30, 120) means 30 for this roll
    // and 120 in total.
    static OnScoreUpdatedEventArgs* Create(int thisRound, int total) {
        auto* e = framework::ReferencePool::Acquire<OnScoreUpdatedEventArgs>();
        e->scoreThisRoll = thisRound;
        e->totalScore = total;
        return e;
    }
    void Clear() override {
        scoreThisRoll = 0;
        totalScore = 0;
    }
};

class OnBlockBrokenEventArgs : public framework::GameEventArgs {
public:
    static constexpr int EventID = GameEventID::OnBlockBroken;
    // Held by value rather than through a handle to the block, so it stays readable after the
    // block is gone.
    engine::Vector3 blockPosition{0, 0, 0};  ///< world position of the broken block
    int Id() const override { return EventID; }
    static OnBlockBrokenEventArgs* Create(engine::Vector3 blockPosition) {
        auto* e = framework::ReferencePool::Acquire<OnBlockBrokenEventArgs>();
        e->blockPosition = blockPosition;
        return e;
    }
    // The origin is also a possible position, so zeros do not mark a record as empty.
    void Clear() override { blockPosition = {0, 0, 0}; }
};

// Carries no level number; a handler that needs one must ask elsewhere.
class OnLevelPassedEventArgs : public EmptyGameEventArgs<OnLevelPassedEventArgs, GameEventID::OnLevelPassed> {};

}  // namespace game
