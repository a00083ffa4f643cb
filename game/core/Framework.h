// The game's one door to the framework: the framework components it talks
// to, and the game's own components on the framework root (attribution,
// reporting, advertisements), looked up by type once when this behaviour
// starts (before the first procedure is entered) and kept for the rest of
// the program.
//
// Every subsystem reads these references, so the declaration lives with the
// base; the lookup reaches into the game's service components, so its
// definition lives in game/flow/Framework.cpp, above the subsystems.
#pragma once

#include "engine/core/Component.h"

namespace framework {
class BaseComponent;
class EntityComponent;
class EventComponent;
class ProcedureComponent;
class SceneComponent;
class ResourceComponent;
}  // namespace framework

namespace game {

class AttributionComponent;
class ReportEventComponent;
class AdvertisementComponent;

class Framework : public engine::Behaviour {
public:
    static framework::BaseComponent* Base() { return base; }
    static framework::SceneComponent* Scene() { return scene; }
    static framework::ResourceComponent* Resource() { return resource; }
    static framework::EventComponent* Event() { return event; }
    static framework::EntityComponent* Entity() { return entity; }
    // The UI form manager joins here once it exists (forms go through UISystem until then).
    static framework::ProcedureComponent* Procedure() { return procedure; }
    static AttributionComponent* Attribution() { return attribution; }
    static ReportEventComponent* ReportEvent() { return reportEvent; }
    static AdvertisementComponent* Advertisement() { return advertisement; }

    void Start() override;
    void OnDestroy() override;

    /// Looks the components up now (tests and tools that skip the frame).
    static void CacheComponents();

private:
    static framework::BaseComponent* base;
    static framework::SceneComponent* scene;
    static framework::EventComponent* event;
    static framework::EntityComponent* entity;
    static framework::ProcedureComponent* procedure;
    static framework::ResourceComponent* resource;
    static AttributionComponent* attribution;
    static ReportEventComponent* reportEvent;
    static AdvertisementComponent* advertisement;
};

}  // namespace game
