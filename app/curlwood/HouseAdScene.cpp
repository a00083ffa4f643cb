/*
 * Sets up a camera, an event system and a local ad network, then keeps rewarded advertisements
 * coming. The builder configures and starts the network and hands it to HouseAdLoop through a Ref.
 * From then on Update polls it each frame, waits while it is starting or showing, and otherwise
 * shows a ready ad or requests one.
 */
#include "app/curlwood/HouseAdScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "sdk/ads/LocalAdNetwork.h"

namespace curlwood {

using namespace engine;

namespace {

constexpr const char* kUnit = "house-ad-viewer";

// Keeps one rewarded advertisement on screen: load, show, and again after a close.
class HouseAdLoop : public Behaviour {
public:
    Ref<sdk::LocalAdNetwork> network;
    bool loading = false;
    void Update() override {
        sdk::LocalAdNetwork* n = network.Get();
        if (!n || !n->IsInitialised() || n->Showing()) return;
        if (n->IsRewardedReady(kUnit)) {
            loading = false;
            n->ShowRewarded(kUnit);
        } else if (!loading) {
            // Set before the request, so the frames spent waiting for the load don't ask again. It
            // is cleared once an ad is ready.
            loading = true;
            n->LoadRewarded(kUnit);
        }
    }
};

}  // namespace

void BuildHouseAdScene() {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color(0.55f, 0.72f, 0.90f, 1);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    sdk::LocalAdNetworkConfig config;
    config.loadDelay = 0.2f;
    config.initialiseDelay = 0.1f;
    sdk::LocalAdNetwork* network = sdk::LocalAdNetwork::Create(config);
    network->SetSdkKey("house-ad-viewer");
    network->Initialise();
    network->Notifications().rewardedReceivedReward.AddListener(
        [](const std::string&, const sdk::AdReward& r) {
            Log::Info("Reward earned: {} x{}", r.label, r.amount);
        });
    GameObject::Create("HouseAdLoop")->AddComponent<HouseAdLoop>()->network = network;
}

}  // namespace curlwood
