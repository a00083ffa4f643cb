/*
 * Numbers engine objects and passes their ending to the running engine: Destroy and Recycle mark,
 * DestroyImmediate acts at once. With no engine, the first two log an error and the last destroys
 * nothing.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : instanceId_(nextInstanceId++) {}

Object::~Object() = default;

void Object::Destroy(Object* obj) {
    if (!obj) return;
    if (Engine* e = Engine::Instance())
        e->MarkForDestroy(obj);
    else
        Log::Error("Destroy called with no engine running");
}

void Object::Recycle(GameObject* obj) {
    if (!obj) return;
    if (Engine* e = Engine::Instance())
        e->MarkForRecycle(obj);
    else
        Log::Error("Recycle called with no engine running");
}

// Needs no engine. Components already marked as destroying are renewed too, and the recursion
// covers inactive children.
void Object::RenewHandles(GameObject* obj) {
    if (!obj) return;
    obj->life_.Renew();
    for (const auto& c : obj->Components()) c->life_.Renew();
    for (Transform* child : obj->transform()->Children()) RenewHandles(child->gameObject());
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    obj->recycling_ = false;  // destroyed, not kept
    if (Engine* e = Engine::Instance()) e->DestroyNow(obj);
}

}  // namespace engine
