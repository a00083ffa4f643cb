// Base classes of pooled event records. BaseEventArgs is what any event pool
// carries; GameEventArgs is the base of the records travelling through the
// framework's main event pool (the game's events and the framework's own
// load and show notices).
#pragma once

#include "framework/core/ReferencePool.h"

namespace framework {

class BaseEventArgs : public IReference {
public:
    /// The event id the record is delivered under.
    virtual int Id() const = 0;
};

class GameEventArgs : public BaseEventArgs {};

}  // namespace framework
