// The game's one door to the framework: the framework components it talks
// to, and the game's own components on the framework root (attribution,
// reporting, advertisements, sound), looked up by type once when this behaviour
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
class UIComponent;
}  // namespace framework

namespace game {

class AttributionComponent;
class ReportEventComponent;
class AdvertisementComponent;
class SoundComponent;

class Framework : public engine::Behaviour {
public:
    static framework::BaseComponent* Base() { return base; }
    static framework::SceneComponent* Scene() { return scene; }
    static framework::ResourceComponent* Resource() { return resource; }
    static framework::EventComponent* Event() { return event; }
    static framework::EntityComponent* Entity() { return entity; }
    /// The UI form manager; the game opens forms through UISystem, never here.
    static framework::UIComponent* UI() { return ui; }
    static framework::ProcedureComponent* Procedure() { return procedure; }
    static AttributionComponent* Attribution() { return attribution; }
    static ReportEventComponent* ReportEvent() { return reportEvent; }
    static AdvertisementComponent* Advertisement() { return advertisement; }
    /// Null when the program plays no sound (most tests).
    static SoundComponent* Sound() { return sound; }

    void Start() override;
    void OnDestroy() override;

    /// Looks the components up now (tests and tools that skip the frame).
    static void CacheComponents();

private:
    static framework::BaseComponent* base;
    static framework::SceneComponent* scene;
    static framework::EventComponent* event;
    static framework::EntityComponent* entity;
    static framework::UIComponent* ui;
    static framework::ProcedureComponent* procedure;
    static framework::ResourceComponent* resource;
    static AttributionComponent* attribution;
    static ReportEventComponent* reportEvent;
    static AdvertisementComponent* advertisement;
    static SoundComponent* sound;
};

}  // namespace game
