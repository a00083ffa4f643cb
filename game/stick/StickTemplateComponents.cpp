// Field readers of the stick's template components.
#include "game/stick/StickTemplateComponents.h"

#include "engine/render/Material.h"
#include "engine/template/ComponentRegistry.h"
#include "game/stick/StickCollidePart.h"
#include "game/stick/StickPattern.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterStickTemplateComponents() {
    ComponentRegistry::Register<StickPattern>("StickPattern", [](StickPattern& c, FieldReader& f) {
        f.Asset("rollGenerateSetting", c.rollGenerateSetting);
        f.Asset("grooveParedMaterial", c.grooveParedMaterial);
        f.Asset("grooveNormalMaterial", c.grooveNormalMaterial);
        // The numbers are read straight into the component, so a bad value is already in its field
        // when the checks below run; each failed check therefore puts the header's default back
        // after reporting.
        f.Float("grooveDepth", c.grooveDepth);
        f.Float("grooveWidth", c.grooveWidth);
        f.Ref("grooveMeshParent", c.grooveMeshParent);
        f.Float("patternLength", c.patternLength);
        // Keep the defaults rather than draw an inverted channel.
        if (!(c.grooveDepth > 0)) {
            f.Error("grooveDepth", "must be positive");
            c.grooveDepth = 2.159f;
        }
        // Written as a negated comparison so that NaN fails too; a plain "<= 0" test would let it
        // through.
        if (!(c.grooveWidth > 0)) {
            f.Error("grooveWidth", "must be positive");
            c.grooveWidth = 1.8f;
        }
        // Zero is accepted here, unlike depth and width, because it is also the default. Such a
        // pattern gets a lid running from 0 to 0.
        if (!(c.patternLength >= 0)) {
            f.Error("patternLength", "must not be negative");
            c.patternLength = 0;
        }
    });
    ComponentRegistry::Register<StickCollidePart>(
        "StickCollidePart",
        [](StickCollidePart& c, FieldReader& f) { f.Ref("ownerPattern", c.ownerPattern); });
}

}  // namespace game
