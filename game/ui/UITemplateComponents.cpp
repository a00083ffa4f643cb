/*
 * Ties each UI component class to the name templates use for it, with a reader that fills the
 * designer fields of the instance. Names and field keys are plain strings, so renaming one here
 * means changing the templates that spell it.
 */
#include "game/ui/UITemplateComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "framework/ui/UIFormLogic.h"
#include "game/ui/BlackBgForm.h"
#include "game/ui/EmptyButton.h"
#include "game/ui/LoadingForm.h"
#include "game/ui/MaskForm.h"
#include "game/ui/PropagateEventTrigger.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

// A class without designer fields is registered by name alone; the others add a reader taking the
// component and the field source.
void RegisterUITemplateComponents() {
    // A form with nothing to do of its own: it only shows what its template holds.
    ComponentRegistry::Register<framework::UIFormLogic>("UIFormLogic");

    ComponentRegistry::Register<LoadingForm>("LoadingForm", [](LoadingForm& c, FieldReader& f) {
        f.Ref("loadingProgressImage", c.loadingProgressImage);
    });
    ComponentRegistry::Register<MaskForm>("MaskForm", [](MaskForm& c, FieldReader& f) {
        f.Ref("maskImage", c.maskImage);
        f.Ref("blockImage", c.blockImage);
    });
    ComponentRegistry::Register<BlackBgForm>("BlackBgForm", [](BlackBgForm& c, FieldReader& f) {
        f.Ref("bgImage", c.bgImage);
        // The reader works on a Vector4, so the current colour is packed into one and copied back,
        // x to r through w to a, when the read reports success.
        engine::Vector4 v{c.blackColor.r, c.blackColor.g, c.blackColor.b, c.blackColor.a};
        if (f.Color("blackColor", v)) c.blackColor = engine::Color(v.x, v.y, v.z, v.w);
        // Written as a negated comparison so that NaN is caught too, since comparing it with 0 is
        // false: -0.5 and NaN are reported, 0 passes.
        if (f.Float("fadeInTime", c.fadeInTime) && !(c.fadeInTime >= 0))
            f.Error("fadeInTime", "expected seconds of 0 or more");
    });

    ComponentRegistry::Register<PropagateEventTrigger>(
        "PropagateEventTrigger", [](PropagateEventTrigger& c, FieldReader& f) {
            f.Bool("isStopAllEventPropagate", c.isStopAllEventPropagate);
        });
    ComponentRegistry::Register<EmptyButton>(
        "EmptyButton", [](EmptyButton& c, FieldReader& f) { f.Bool("raycastTarget", c.raycastTarget); });
}

}  // namespace game
