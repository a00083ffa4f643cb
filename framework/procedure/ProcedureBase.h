// A procedure is one state of the application's top-level state machine.
// Changing procedure leaves the current one and enters the next at once.
#pragma once

#include <typeindex>

namespace framework {

class ProcedureManager;

class ProcedureBase {
public:
    virtual ~ProcedureBase() = default;

    virtual void OnInit(ProcedureManager& /*owner*/) {}
    virtual void OnEnter(ProcedureManager& /*owner*/) {}
    /// Seconds of scaled and of real time since the last frame.
    virtual void OnUpdate(ProcedureManager& /*owner*/, float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    virtual void OnLeave(ProcedureManager& /*owner*/, bool /*isShutdown*/) {}
    virtual void OnDestroy(ProcedureManager& /*owner*/) {}

protected:
    template <typename T>
    void ChangeProcedure(ProcedureManager& owner);
};

}  // namespace framework
