#include "app/curlwood/ViewAudit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/CommonUtility.h"
#include "game/entities/EntityLogic.h"
#include "game/level/LevelStreaming.h"

#include <cstdio>

namespace curlwood {

ViewAudit::ViewAudit() {
    game::LevelStreaming::observer = [this](game::EntityLogic& piece, const std::string& name, bool shown) {
        // Laid behind the loading form or a reload's black mask: nobody sees it.
        if (!game::CommonUtility::CanPlayStart()) return;
        Piece p;
        p.name = name;
        p.shown = shown;
        engine::Transform* root = piece.CachedTransform();
        p.z = root ? root->Position().z : 0;
        std::vector<engine::MeshRenderer*> renderers;
        if (root) root->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(renderers);
        for (engine::MeshRenderer* r : renderers) {
            engine::GameObject* go = r->gameObject();
            auto* mf = go->GetComponent<engine::MeshFilter>();
            if (!r->Enabled() || !go->ActiveInHierarchy() || !mf || !mf->mesh()) continue;
            p.boxes.push_back(mf->mesh()->GetBounds().Transformed(go->transform()->LocalToWorldMatrix()));
        }
        pending_.push_back(std::move(p));
    };
}

ViewAudit::~ViewAudit() {
    game::LevelStreaming::observer = nullptr;
}

void ViewAudit::Render() {
    if (pending_.empty()) return;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        pending_.clear();
        return;
    }
    const engine::Frustum view =
        engine::Frustum::FromViewProjection(camera->ProjectionMatrix() * camera->WorldToCameraMatrix());
    const engine::Vector3 eye = camera->transform()->Position();
    for (const Piece& p : pending_) {
        (p.shown ? shown_ : hidden_)++;
        for (const engine::Bounds& b : p.boxes) {
            if (!view.Intersects(b)) continue;
            ++inView_;
            engine::Log::Error("View audit: {} {} at z={} at frame {} while in view (a box at z {:.1f}..{:.1f}, "
                               "y {:.1f}..{:.1f}; camera at z={:.1f})",
                               p.name, p.shown ? "shown" : "hidden", p.z, engine::Time::FrameCount(),
                               b.center.z - b.extents.z, b.center.z + b.extents.z, b.center.y - b.extents.y,
                               b.center.y + b.extents.y, eye.z);
            break;
        }
    }
    pending_.clear();
}

void ViewAudit::Shutdown() {
    Report();
}

void ViewAudit::Report() {
    if (reported_) return;
    reported_ = true;
    std::printf("view audit: %d shown, %d hidden, %d in view\n", shown_, hidden_, inView_);
    std::fflush(stdout);
}

}  // namespace curlwood
