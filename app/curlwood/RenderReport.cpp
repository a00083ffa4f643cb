/*
 * Sums up the figures of rendered frames twice, for the current interval and for the whole run,
 * and prints each sum as averages per frame beside the peaks.
 */
#include "app/curlwood/RenderReport.h"

#include <algorithm>

namespace curlwood {

void RenderReport::Span::Add(const engine::RenderStats& s) {
    ++frames;
    uploadBytes += s.meshUploadBytes;
    uploadMax = std::max(uploadMax, s.meshUploadBytes);
    wholeBytes += s.meshWholeBytes;
    spriteBytes += s.spriteUploadBytes;
    drawn += s.objectsDrawn;
    drawnMax = std::max(drawnMax, s.objectsDrawn);
    culled += s.objectsCulled;
    shadowCasters += s.shadowCastersDrawn;
}

void RenderReport::Add(const engine::RenderStats& frame) {
    interval_.Add(frame);
    total_.Add(frame);
    if (intervalFrames_ > 0 && interval_.frames >= intervalFrames_) {
        // The total already counts this frame: at frame 240 with intervals of 120, 240 - 120 + 1
        // gives 121, so the line reads 121-240.
        Print("frames", total_.frames - interval_.frames + 1, interval_);
        interval_ = {};
    }
}

void RenderReport::PrintTotal() const {
    // Without a frame, Print would divide by zero.
    if (total_.frames > 0) Print("all frames", 1, total_);
}

void RenderReport::Print(const char* label, int firstFrame, const Span& s) const {
    // A double keeps the fractions that dividing the integer sums would drop.
    const double n = s.frames;
    std::fprintf(
        out_,
        "render %s %d-%d: mesh upload %.0f B/frame (max %zu; whole meshes would be %.0f), "
        "sprites %.0f B/frame; objects drawn %.1f/frame (max %d), culled %.1f, shadow casters %.1f\n",
        label, firstFrame, firstFrame + s.frames - 1, s.uploadBytes / n, s.uploadMax, s.wholeBytes / n,
        s.spriteBytes / n, s.drawn / n, s.drawnMax, s.culled / n, s.shadowCasters / n);
    std::fflush(out_);
}

}  // namespace curlwood
