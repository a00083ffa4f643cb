/*
 * Shows and hides entities by id and reuses their instances. ShowEntity only queues a request; a
 * later Update hands it to Load, highest priority first, which takes a hidden instance of the same
 * asset from the group or makes one from a template, lists it as shown and fires the success or
 * failure notice. Hide moves the instance back to its group's hidden list. Requests and instances
 * refer to groups and asset names by index, so entries of those two lists must keep their places.
 */
#include "framework/entity/EntityComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "framework/entity/EntityEventArgs.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/template/TemplateAssets.h"

#include <algorithm>

namespace framework {

EntityComponent::EntityComponent() {
    TemplateAssets::RegisterLoader();
}

// Returns false for an empty or already used name. Without a game object under this component the
// group gets no root, and Instantiate then passes a null parent.
bool EntityComponent::AddEntityGroup(const std::string& groupName) {
    if (groupName.empty() || FindGroup(groupName) >= 0) return false;
    Group g;
    g.name = groupName;
    if (gameObject()) g.root = engine::GameObject::Create("Entity Group - " + groupName, transform());
    groups.push_back(std::move(g));
    return true;
}

int EntityComponent::FindGroup(const std::string& name) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == name) return static_cast<int>(i);
    return -1;
}

// Names are appended once and looked up by a linear search, so an index handed out earlier stays
// valid and two requests for one asset compare as equal integers.
int EntityComponent::InternAsset(const std::string& name) {
    for (size_t i = 0; i < assetNames.size(); ++i)
        if (assetNames[i] == name) return static_cast<int>(i);
    assetNames.push_back(name);
    return static_cast<int>(assetNames.size() - 1);
}

int EntityComponent::FindShown(int id) const {
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].id == id) return static_cast<int>(i);
    return -1;
}

int EntityComponent::FindLoading(int id) const {
    for (size_t i = 0; i < loading.size(); ++i)
        if (loading[i].id == id) return static_cast<int>(i);
    return -1;
}

void EntityComponent::ShowEntity(int entityId, const std::string& entityAssetName,
                                 const std::string& entityGroupName, int priority, UserData userData) {
    // The user data moves into the request here, so the failure branch below has to take it from
    // there. Group 0 is a placeholder until the name has been found, and the frame number keeps
    // Update from loading the request in the frame that made it.
    Loading request{entityId, InternAsset(entityAssetName), 0, priority, std::move(userData),
                    engine::Time::FrameCount()};
    int g = FindGroup(entityGroupName);
    std::string error;
    if (g < 0)
        error = "there is no entity group '" + entityGroupName + "'";
    else if (FindShown(entityId) >= 0 || FindLoading(entityId) >= 0)
        error = "the id is already shown or loading";
    if (!error.empty()) {
        // Still answered in a later frame, like any other failure.
        auto* e = ReferencePool::Acquire<ShowEntityFailureEventArgs>();
        e->entityId = entityId;
        e->entityAssetName = entityAssetName;
        e->entityGroupName = entityGroupName;
        e->errorMessage = error;
        e->userData = std::move(request.userData);
        engine::Log::Error("Cannot show entity {} from '{}': {}", entityId, entityAssetName, error);
        EventComponent::FireNotice(e);
        return;
    }
    request.group = static_cast<size_t>(g);
    loading.push_back(std::move(request));
}

bool EntityComponent::IsLoadingEntity(int entityId) const {
    return FindLoading(entityId) >= 0;
}

bool EntityComponent::HasEntity(int entityId) const {
    return GetEntity(entityId) != nullptr;
}

// Null while the request is still loading, so HasEntity is false then too; IsLoadingEntity tells
// the two cases apart.
Entity* EntityComponent::GetEntity(int entityId) const {
    int i = FindShown(entityId);
    return i < 0 ? nullptr : shown[static_cast<size_t>(i)].instance.entity.Get();
}

void EntityComponent::HideEntity(int entityId, const UserData& userData) {
    int l = FindLoading(entityId);
    if (l >= 0) {
        // Cancelled: the request is dropped, so nothing is made or announced for it.
        loading.erase(loading.begin() + l);
        return;
    }
    int s = FindShown(entityId);
    if (s < 0) {
        engine::Log::Error("Cannot hide entity {}: it is neither loading nor shown", entityId);
        return;
    }
    Hide(static_cast<size_t>(s), userData);
}

void EntityComponent::HideEntity(Entity* entity, const UserData& userData) {
    if (!entity) {
        engine::Log::Error("Cannot hide a null entity");
        return;
    }
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].instance.entity == entity) {
            Hide(i, userData);
            return;
        }
    engine::Log::Error("Cannot hide entity {}: it is not shown", entity->Id());
}

// The entry leaves the shown list before OnHide runs, so the hook may show or hide other entities
// without upsetting the index, and the id no longer counts as shown. Indices into the shown list
// taken before this call are stale afterwards.
void EntityComponent::Hide(size_t shownIndex, const UserData& userData) {
    Shown s = std::move(shown[shownIndex]);
    shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(shownIndex));
    if (EntityLogicBase* logic = s.instance.logic.Get())
        engine::detail::Guarded("Entity OnHide", [&] { logic->OnHide(false, userData); });
    // Id 0 marks the entity as hidden; Update relies on it to skip entities hidden during its own
    // loop.
    if (Entity* e = s.instance.entity.Get()) e->Setup(0, e->EntityAssetName(), e->GroupName());
    // An instance whose object is gone is dropped instead of being kept for reuse.
    if (s.instance.object) groups[s.group].hidden.push_back(std::move(s.instance));
}

int EntityComponent::ShownCount(const std::string& groupName) const {
    int g = FindGroup(groupName);
    if (g < 0) return 0;
    return static_cast<int>(std::count_if(shown.begin(), shown.end(),
                                          [g](const Shown& s) { return s.group == static_cast<size_t>(g); }));
}

// Instances destroyed while hidden may still be counted, as they are removed only when Load or
// DropHidden comes across them.
int EntityComponent::HiddenCount(const std::string& groupName) const {
    int g = FindGroup(groupName);
    return g < 0 ? 0 : static_cast<int>(groups[static_cast<size_t>(g)].hidden.size());
}

void EntityComponent::Update() {
    // Loads requested in earlier frames; their callbacks may request more.
    if (!loading.empty()) {
        uint64_t frame = engine::Time::FrameCount();
        due.clear();
        for (auto it = loading.begin(); it != loading.end();) {
            // A request made in frame 7 stays queued through frame 7 and is taken in frame 8. The
            // due ones move to a separate list because hooks run by Load may append to the loading
            // list, which would invalidate an iteration over it.
            if (it->frame < frame) {
                due.push_back(std::move(*it));
                it = loading.erase(it);
            } else {
                ++it;
            }
        }
        // Checked first: stable_sort takes a heap buffer even when the requests are in order.
        auto higher = [](const Loading& a, const Loading& b) { return a.priority > b.priority; };
        // Stable, so equal priorities keep their request order: priorities 0, 5, 5 load as the
        // first 5, the second 5, then 0.
        if (!std::is_sorted(due.begin(), due.end(), higher)) std::stable_sort(due.begin(), due.end(), higher);
        for (Loading& r : due) Load(r);
        due.clear();
    }

    // Shown entities. A snapshot, since hooks may show and hide entities.
    updating.clear();
    for (auto it = shown.begin(); it != shown.end();) {
        // Such an entry is dropped without OnHide or a notice, and its id becomes free again.
        if (!it->instance.object || !it->instance.logic) {
            it = shown.erase(it);  // destroyed behind the manager's back
            continue;
        }
        // Entities loaded above are already in the shown list, so they get their first OnUpdate in
        // the same frame as OnShow.
        updating.push_back(it->instance.logic);
        ++it;
    }
    float dt = engine::Time::DeltaTime();
    float real = engine::Time::UnscaledDeltaTime();
    for (auto& ref : updating) {
        EntityLogicBase* logic = ref.Get();
        // The snapshot holds references, not raw pointers, so a behaviour destroyed by an earlier
        // hook in this loop reads as null here.
        if (!logic) continue;
        Entity* e = logic->GetEntity();
        if (!e || e->Id() == 0) continue;  // hidden by an earlier update this frame
        engine::detail::Guarded("Entity OnUpdate", [&] { logic->OnUpdate(dt, real); });
    }
    updating.clear();
}

// Makes a new instance for the request. On failure it returns false with the reason in `error` and
// leaves `out` untouched. OnInit runs here only, so once per instance and not again on reuse.
bool EntityComponent::Instantiate(const Loading& request, Instance& out, std::string& error) {
    std::string file;
    engine::Transform* parent =
        groups[request.group].root ? groups[request.group].root->transform() : nullptr;
    engine::GameObject* go =
        TemplateAssets::InstantiateSingleRoot(AssetName(request.asset), parent, "an entity", file, error);
    if (!go) return false;
    auto* logic = go->GetComponent<EntityLogicBase>();
    if (!logic) {
        error = file + ": $: the root object carries no entity behaviour";
        engine::Object::Destroy(go);
        return false;
    }
    auto* entity = go->AddComponent<Entity>();
    // Set up before OnInit, so the hook can already read the id, asset and group.
    entity->Setup(request.id, AssetName(request.asset), groups[request.group].name);
    out.object = go;
    out.entity = entity;
    out.logic = logic;
    out.asset = request.asset;
    engine::detail::Guarded("Entity OnInit", [&] { logic->OnInit(request.userData); });
    engine::Transform* root = go->transform();
    // Recorded after OnInit, so a pose the hook sets becomes the one Load restores: if OnInit
    // scales the root to 2, each reuse starts at 2.
    out.startPosition = root->LocalPosition();
    out.startRotation = root->LocalRotation();
    out.startScale = root->LocalScale();
    return true;
}

void EntityComponent::Fail(const Loading& request, const std::string& error) {
    engine::Log::Error("Cannot show entity {} from '{}': {}", request.id, AssetName(request.asset), error);
    auto* e = ReferencePool::Acquire<ShowEntityFailureEventArgs>();
    e->entityId = request.id;
    e->entityAssetName = AssetName(request.asset);
    e->entityGroupName = groups[request.group].name;
    e->errorMessage = error;
    e->userData = request.userData;
    EventComponent::FireNotice(e);
}

// Touches hidden instances only; shown ones of the asset carry on and join the hidden list as
// usual when they are hidden.
void EntityComponent::DropHidden(const std::string& assetName) {
    for (Group& group : groups)
        std::erase_if(group.hidden, [this, &assetName](Instance& i) {
            if (i.asset < 0 || AssetName(i.asset) != assetName) return false;
            if (i.object) engine::Object::Destroy(i.object.Get());
            return true;
        });
}

void EntityComponent::Load(Loading& request) {
    Group& group = groups[request.group];
    Instance instance;
    // A hidden instance of the same asset is shown again before a new one is made.
    for (auto it = group.hidden.begin(); it != group.hidden.end();) {
        // Instances destroyed while hidden are weeded out as the search passes them. Hide appends
        // at the end, so the match found first is the one hidden longest.
        if (!it->object || !it->logic || !it->entity) {
            it = group.hidden.erase(it);
            continue;
        }
        if (it->asset == request.asset) {
            instance = std::move(*it);
            group.hidden.erase(it);
            break;
        }
        ++it;
    }
    if (instance.object) {
        // Reuse gives the instance the new request's id in place of 0 and undoes any movement or
        // scaling of the root from its last showing. Other state is left for OnShow to reset.
        instance.entity->Setup(request.id, AssetName(request.asset), group.name);
        engine::Transform* t = instance.object->transform();
        t->SetLocalPositionAndRotation(instance.startPosition, instance.startRotation);
        t->SetLocalScale(instance.startScale);
    } else {
        std::string error;
        if (!Instantiate(request, instance, error)) {
            Fail(request, error);
            return;
        }
    }
    // Copied out because the instance is moved into the shown list next, and OnShow may change
    // that list, so neither an index nor a reference into it would hold.
    engine::Ref<EntityLogicBase> logicRef = instance.logic;
    engine::Ref<Entity> entityRef = instance.entity;
    // Listed before OnShow runs, so the hook can already find or hide its own entity by id.
    shown.push_back({request.id, request.group, std::move(instance)});
    if (EntityLogicBase* logic = logicRef.Get())
        engine::detail::Guarded("Entity OnShow", [&] { logic->OnShow(request.userData); });
    auto* e = ReferencePool::Acquire<ShowEntitySuccessEventArgs>();
    e->entity = entityRef;
    // Moved only now, since OnShow above still reads it.
    e->userData = std::move(request.userData);
    EventComponent::FireNotice(e);
}

// Drops all records without running OnHide, and requests still loading get no notice.
void EntityComponent::OnDestroy() {
    shown.clear();
    loading.clear();
    groups.clear();
    FrameworkComponent::OnDestroy();
}

}  // namespace framework
