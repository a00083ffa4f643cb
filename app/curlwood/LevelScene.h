// The level viewer: the shipped segments laid end to end on the terrain,
// seen from the game's camera angle while it glides along the stick at the
// shovel's speed. For designers to look at the content without playing.
#pragma once

namespace curlwood {

/// Builds the level scene into the running engine (start-up scene, entity
/// system, physics, the segments and terrain as the game shows them).
void BuildLevelScene();

}  // namespace curlwood
