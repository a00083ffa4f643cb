// The Framework accessor's lookups: the framework components and the game's
// own components on the framework root, found by type when the accessor starts.
#include "game/core/Framework.h"

#include "framework/core/BaseComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/services/AdvertisementComponent.h"
#include "game/services/AttributionComponent.h"
#include "game/services/ReportEventComponent.h"
#include "game/sound/SoundComponent.h"

namespace game {

// Plain pointers to components owned elsewhere, null until Start has run. Adding a component takes
// three edits: a definition here, a lookup in CacheComponents and a reset in OnDestroy.
framework::BaseComponent* Framework::base = nullptr;
framework::SceneComponent* Framework::scene = nullptr;
framework::EntityComponent* Framework::entity = nullptr;
framework::UIComponent* Framework::ui = nullptr;
framework::EventComponent* Framework::event = nullptr;
framework::ProcedureComponent* Framework::procedure = nullptr;
framework::ResourceComponent* Framework::resource = nullptr;
AttributionComponent* Framework::attribution = nullptr;
ReportEventComponent* Framework::reportEvent = nullptr;
AdvertisementComponent* Framework::advertisement = nullptr;
SoundComponent* Framework::sound = nullptr;

// Looks each component up once by its type and keeps the result, so later accessor calls cost only
// a pointer read. A component registered after this has run is not seen until it runs again.
void Framework::CacheComponents() {
    using framework::FrameworkEntry;
    base = FrameworkEntry::GetComponent<framework::BaseComponent>();
    scene = FrameworkEntry::GetComponent<framework::SceneComponent>();
    entity = FrameworkEntry::GetComponent<framework::EntityComponent>();
    ui = FrameworkEntry::GetComponent<framework::UIComponent>();
    event = FrameworkEntry::GetComponent<framework::EventComponent>();
    procedure = FrameworkEntry::GetComponent<framework::ProcedureComponent>();
    resource = FrameworkEntry::GetComponent<framework::ResourceComponent>();
    attribution = FrameworkEntry::GetComponent<AttributionComponent>();
    reportEvent = FrameworkEntry::GetComponent<ReportEventComponent>();
    advertisement = FrameworkEntry::GetComponent<AdvertisementComponent>();
    sound = FrameworkEntry::GetComponent<SoundComponent>();
}

// The components must be registered by now, since nothing else here repeats the lookup.
void Framework::Start() {
    CacheComponents();
}

// Only forgets the pointers and deletes nothing. Callers test them for null, so a system removed
// after this point, such as EntitySystem in its OnRemove, skips its unsubscribe instead of calling
// a component that may be gone.
void Framework::OnDestroy() {
    base = nullptr;
    scene = nullptr;
    entity = nullptr;
    ui = nullptr;
    event = nullptr;
    procedure = nullptr;
    resource = nullptr;
    attribution = nullptr;
    reportEvent = nullptr;
    advertisement = nullptr;
    sound = nullptr;
}

}  // namespace game
