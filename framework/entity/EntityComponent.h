// The entity manager. Entities are template instances shown into named
// groups under caller-chosen ids. A show is answered in a later frame with a
// success or failure notice through the main event pool, carrying the
// caller's user data.
//
// Life of an instance: created from its template (roots inactive, two-pass
// instantiation) → OnInit once → OnShow on every show → OnUpdate every frame
// while shown → OnHide on hide, after which it waits in its group's hidden
// list and the next show of the same asset into that group reuses it, back at
// the root pose it had when it was new. Hiding
// an id that is still loading cancels it: nothing is shown and no notice is
// sent. Groups live under this component's object, so entities survive
// scene changes.
#pragma once

#include "engine/core/GameObject.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/entity/EntityLogicBase.h"

#include <string>
#include <vector>

namespace framework {

class EntityComponent : public FrameworkComponent {
public:
    EntityComponent();

    /// False (and nothing changes) when the group exists.
    bool AddEntityGroup(const std::string& groupName);

    /// `priority` orders requests of the same frame (higher first).
    void ShowEntity(int entityId, const std::string& entityAssetName, const std::string& entityGroupName,
                    int priority = 0, UserData userData = {});
    bool IsLoadingEntity(int entityId) const;
    bool HasEntity(int entityId) const;
    Entity* GetEntity(int entityId) const;

    /// A shown entity is hidden; a loading one is cancelled; anything else is refused with an error.
    void HideEntity(int entityId, const UserData& userData = {});
    void HideEntity(Entity* entity, const UserData& userData = {});

    // Introspection for tests and tools.
    int ShownCount(const std::string& groupName) const;
    int HiddenCount(const std::string& groupName) const;
    /// Destroys the hidden instances made from `assetName` (its template
    /// changed): the next show makes a new one. Shown ones are left alone.
    void DropHidden(const std::string& assetName);
    int LoadingCount() const { return static_cast<int>(loading.size()); }

    void Update() override;
    void OnDestroy() override;

private:
    struct Instance {
        engine::Ref<engine::GameObject> object;
        engine::Ref<Entity> entity;
        engine::Ref<EntityLogicBase> logic;
        int asset = -1;  ///< index in assetNames
        // The root's local pose as a new instance has it: a reused instance
        // gets it back, so it shows where a new one would, not where it was hidden.
        engine::Vector3 startPosition;
        engine::Quaternion startRotation;
        engine::Vector3 startScale{1, 1, 1};
    };
    struct Group {
        std::string name;
        engine::Ref<engine::GameObject> root;
        std::vector<Instance> hidden;
    };
    struct Shown {
        int id;
        size_t group;
        Instance instance;
    };
    struct Loading {
        int id;
        int asset;  ///< index in assetNames
        size_t group;
        int priority;
        UserData userData;
        uint64_t frame;
    };

    int FindGroup(const std::string& name) const;
    /// The index of an asset name, added the first time it is asked for.
    int InternAsset(const std::string& name);
    const std::string& AssetName(int asset) const { return assetNames[static_cast<size_t>(asset)]; }
    int FindShown(int id) const;
    int FindLoading(int id) const;
    void Load(Loading& request);
    bool Instantiate(const Loading& request, Instance& out, std::string& error);
    void Fail(const Loading& request, const std::string& error);
    void Hide(size_t shownIndex, const UserData& userData);

    std::vector<Group> groups;
    /// Every asset name asked for so far: requests and instances refer to
    /// them by index, so showing and hiding copy no strings.
    std::vector<std::string> assetNames;
    std::vector<Shown> shown;
    std::vector<Loading> loading;
    std::vector<Loading> due;                            ///< reused each frame
    std::vector<engine::Ref<EntityLogicBase>> updating;  ///< reused each frame
};

}  // namespace framework
