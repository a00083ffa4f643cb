// What the autoplay bot sees in one frame: see BotView.h.
#include "app/curlwood/BotView.h"

#include <cstddef>

namespace curlwood {

bool BotView::AddObstacle(const Obstacle& o) {
    if (obstacleCount >= kMaxObstacles) return false;
    int i = obstacleCount++;
    // Nearest first; equal distances keep their arrival order.
    while (i > 0 && obstacles[static_cast<size_t>(i - 1)].nearZ > o.nearZ) {
        obstacles[static_cast<size_t>(i)] = obstacles[static_cast<size_t>(i - 1)];
        --i;
    }
    obstacles[static_cast<size_t>(i)] = o;
    return true;
}

}  // namespace curlwood
