/*
 * Runs a state machine over the procedures it owns: lookup by type yields a pointer, and starting
 * or changing makes it current, with the leave and enter calls run inside the request itself.
 */
#include "framework/procedure/ProcedureManager.h"

#include "engine/core/Log.h"

#include <typeinfo>

namespace framework {

ProcedureManager::~ProcedureManager() {
    Shutdown();
}

void ProcedureManager::Initialize(std::vector<std::unique_ptr<ProcedureBase>> procedures) {
    procedures_ = std::move(procedures);
    for (auto& p : procedures_) p->OnInit(*this);
}

ProcedureBase* ProcedureManager::Find(const std::type_info& type) const {
    for (auto& p : procedures_) {
        const ProcedureBase& procedure = *p;  // typeid of a plain reference: no call inside it
        // Compares the exact dynamic type, so asking for a base class does not find a procedure
        // derived from it; among duplicates the first registered wins.
        if (typeid(procedure) == type) return p.get();
    }
    return nullptr;
}

void ProcedureManager::Start(ProcedureBase* p) {
    if (!p) {
        engine::Log::Error("The entrance procedure is not registered");
        return;
    }
    if (current_) {
        engine::Log::Error("The procedure manager has already started");
        return;
    }
    current_ = p;
    currentTime_ = 0;
    current_->OnEnter(*this);
}

void ProcedureManager::Change(ProcedureBase* p) {
    if (!p) {
        engine::Log::Error("Cannot change to a procedure that is not registered");
        return;
    }
    if (!current_) {
        Start(p);
        return;
    }
    // Changing to the procedure that is already current is a full restart: it is left, its time
    // goes back to 0 and it is entered again.
    ProcedureBase* old = current_;
    old->OnLeave(*this, false);
    current_ = p;
    currentTime_ = 0;
    current_->OnEnter(*this);
}

void ProcedureManager::Update(float elapseSeconds, float realElapseSeconds) {
    if (!current_) return;
    currentTime_ += elapseSeconds;
    current_->OnUpdate(*this, elapseSeconds, realElapseSeconds);
}

void ProcedureManager::Shutdown() {
    if (current_) {
        ProcedureBase* p = current_;
        // Cleared before OnLeave, so CurrentProcedure() is null during that call and the
        // destructor's later Shutdown does not leave the procedure twice.
        current_ = nullptr;
        p->OnLeave(*this, true);
    }
    for (auto& p : procedures_) p->OnDestroy(*this);
    procedures_.clear();
}

}  // namespace framework
