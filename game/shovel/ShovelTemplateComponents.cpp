/*
 * Registers a reader with the engine's component registry that fills a ShovelModel's object
 * references, and its particle list, from template fields.
 */
#include "game/shovel/ShovelTemplateComponents.h"

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/template/ComponentRegistry.h"
#include "game/shovel/ShovelModel.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterShovelTemplateComponents() {
    ComponentRegistry::Register<ShovelModel>("ShovelModel", [](ShovelModel& c, FieldReader& f) {
        // Each string is a key into template data: a member can be renamed freely, a string only
        // together with the templates.
        f.Ref("shovelAnimator", c.shovelAnimator);
        f.Ref("breakPiecesRootObject", c.breakPiecesRootObject);
        f.Ref("viewRootObject", c.viewRootObject);
        f.RefList("paringParticles", c.paringParticles);
        f.Ref("invincibleCueObject", c.invincibleCueObject);
    });
}

}  // namespace game
