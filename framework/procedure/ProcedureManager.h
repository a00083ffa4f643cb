// Owns the procedures and runs the current one. Procedures are registered
// once (Initialize), the entrance one is entered by StartProcedure, and from
// then on exactly one is current until Shutdown leaves it.
#pragma once

#include "framework/procedure/ProcedureBase.h"

#include <memory>
#include <vector>

namespace framework {

class ProcedureManager {
public:
    ProcedureManager() = default;
    ~ProcedureManager();
    ProcedureManager(const ProcedureManager&) = delete;
    ProcedureManager& operator=(const ProcedureManager&) = delete;

    /// Takes the procedures and calls OnInit on each, in order.
    void Initialize(std::vector<std::unique_ptr<ProcedureBase>> procedures);

    template <typename T>
    void StartProcedure() {
        Start(Find(typeid(T)));
    }
    template <typename T>
    void ChangeProcedure() {
        Change(Find(typeid(T)));
    }
    template <typename T>
    T* GetProcedure() const {
        return dynamic_cast<T*>(Find(typeid(T)));
    }
    template <typename T>
    bool HasProcedure() const {
        return Find(typeid(T)) != nullptr;
    }

    ProcedureBase* CurrentProcedure() const { return current_; }
    /// Scaled seconds since the current procedure was entered.
    float CurrentProcedureTime() const { return currentTime_; }

    void Update(float elapseSeconds, float realElapseSeconds);
    /// Leaves the current procedure (isShutdown = true) and destroys all.
    void Shutdown();

private:
    ProcedureBase* Find(const std::type_info& type) const;
    void Start(ProcedureBase* p);
    void Change(ProcedureBase* p);

    std::vector<std::unique_ptr<ProcedureBase>> procedures_;
    ProcedureBase* current_ = nullptr;
    float currentTime_ = 0;
};

template <typename T>
void ProcedureBase::ChangeProcedure(ProcedureManager& owner) {
    owner.ChangeProcedure<T>();
}

}  // namespace framework
