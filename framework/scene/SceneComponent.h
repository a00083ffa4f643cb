// The scene loader. A scene is a template of root objects; loading one
// replaces the objects of the scene before it, except those marked to
// survive scene changes (the framework root, the system registry, shown
// entities). A request is answered in a later frame: an update notice, then
// a success or failure notice, all through the main event pool with the
// caller's user data. A scene that fails to load leaves the previous one in
// place.
#pragma once

#include "framework/core/FrameworkComponent.h"
#include "framework/entity/EntityLogicBase.h"

#include <string>
#include <vector>

namespace framework {

class SceneComponent : public FrameworkComponent {
public:
    SceneComponent();

    /// `priority` orders requests of the same frame (higher first).
    void LoadScene(const std::string& sceneAssetName, int priority = 0, UserData userData = {});
    bool SceneIsLoading(const std::string& sceneAssetName) const;
    /// The scene loaded last, empty before the first.
    const std::string& CurrentScene() const { return currentScene; }

    void Update() override;

private:
    struct Request {
        std::string path;
        int priority;
        UserData userData;
        uint64_t frame;
    };
    void Load(Request& r);

    std::vector<Request> requests;
    std::string currentScene;
};

}  // namespace framework
