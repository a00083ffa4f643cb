// The roll viewer: the game's signature object on its own, a shaving grown
// through two full turns standing at the end of the groove it was pared from.
#pragma once

namespace curlwood {

/// Builds the roll scene into the running engine. The roll's look comes from
/// the shipped wood roll setting; when that file is missing or broken the
/// error is logged and plain wood colours stand in.
void BuildRollScene();

}  // namespace curlwood
