#include "app/curlwood/ViewAudit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/CommonUtility.h"
#include "game/entities/EntityLogic.h"
#include "game/level/LevelStreaming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace curlwood {

namespace {
using engine::Vector3;

// The camera's view volume as its eight corners, for an exact test against
// boxes (the renderer's own culling test lets a box off a corner pass, which
// is right for drawing and wrong for saying what is seen).
struct ViewVolume {
    std::array<Vector3, 8> corners;
    std::array<Vector3, 6> edges;  ///< the four side edges and the near plane's two

    explicit ViewVolume(const engine::Camera& camera) {
        int i = 0;
        for (float z : {camera.nearClipPlane, camera.farClipPlane})
            for (float y : {0.0f, 1.0f})
                for (float x : {0.0f, 1.0f}) corners[i++] = camera.ViewportToWorldPoint({x, y, z});
        for (int k = 0; k < 4; ++k) edges[k] = corners[k + 4] - corners[k];
        edges[4] = corners[1] - corners[0];
        edges[5] = corners[2] - corners[0];
    }

    /// Separating axes: the box's three, the volume's faces and the crossings of their edges.
    bool Meets(const engine::Bounds& b) const {
        const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        auto separated = [&](Vector3 a) {
            if (glm::dot(a, a) < 1e-12f) return false;
            float lo = 1e30f, hi = -1e30f;
            for (const Vector3& c : corners) {
                float d = glm::dot(c, a);
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            float center = glm::dot(b.center, a);
            float reach = std::fabs(a.x) * b.extents.x + std::fabs(a.y) * b.extents.y + std::fabs(a.z) * b.extents.z;
            return center + reach < lo || center - reach > hi;
        };
        for (const Vector3& a : axes)
            if (separated(a)) return false;
        // Faces: near/far share a normal; each side face holds a side edge and a near edge.
        if (separated(glm::cross(edges[4], edges[5]))) return false;
        const int sides[4][2] = {{0, 5}, {1, 5}, {0, 4}, {2, 4}};
        for (const auto& f : sides)
            if (separated(glm::cross(edges[f[0]], edges[f[1]]))) return false;
        for (const Vector3& a : axes)
            for (const Vector3& e : edges)
                if (separated(glm::cross(a, e))) return false;
        return true;
    }
};
}  // namespace

ViewAudit::ViewAudit() {
    game::LevelStreaming::observer = [this](game::EntityLogic& piece, std::string_view name, bool shown) {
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
    const ViewVolume view(*camera);
    const engine::Vector3 eye = camera->transform()->Position();
    for (const Piece& p : pending_) {
        (p.shown ? shown_ : hidden_)++;
        for (const engine::Bounds& b : p.boxes) {
            if (!view.Meets(b)) continue;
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
