/*
 * Registers the two score text entities under the names templates use, each with a reader that
 * copies template fields into the component.
 */
#include "game/rules/RulesTemplateComponents.h"

#include "engine/render/TextMesh.h"
#include "engine/template/ComponentRegistry.h"
#include "game/rules/BreakScoreTextEntity.h"
#include "game/rules/ScoreMultipleTextEntity.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterRulesTemplateComponents() {
    ComponentRegistry::Register<ScoreMultipleTextEntity>("ScoreMultipleTextEntity",
                                                         [](ScoreMultipleTextEntity& c, FieldReader& f) {
                                                             f.Ref("multipleText", c.multipleText);
                                                             f.Float("liftUpDistance", c.liftUpDistance);
                                                         });
    ComponentRegistry::Register<BreakScoreTextEntity>(
        "BreakScoreTextEntity", [](BreakScoreTextEntity& c, FieldReader& f) {
            f.Ref("scoreText", c.scoreText);
            f.Float("floatingUpDistance", c.floatingUpDistance);
            // The range is checked only when Float returns true. The negated comparison also
            // catches NaN, which fails every ordered comparison: -1 and NaN are both reported and
            // replaced by 2 seconds, while 0 is kept.
            if (f.Float("floatingDuration", c.floatingDuration) && !(c.floatingDuration >= 0)) {
                f.Error("floatingDuration", "expected seconds, 0 or more");
                c.floatingDuration = 2.0f;
            }
        });
}

}  // namespace game
