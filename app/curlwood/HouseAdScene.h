// The house-ad viewer: the local ad network's rewarded advertisement on
// screen, as a player sees it when watching an ad to revive (--demo ad).
#pragma once

namespace curlwood {

/// Starts the local ad network, loads a rewarded advertisement and shows it
/// as soon as it is ready; closing it shows the next one.
void BuildHouseAdScene();

}  // namespace curlwood
