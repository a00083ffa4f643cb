// What --stats prints about the renderer: per interval of frames and for the
// whole run, the mesh bytes sent to the GPU per frame (beside what sending
// the same meshes whole would have cost) and the objects drawn and culled.
#pragma once

#include "engine/render/Renderer.h"

#include <cstddef>
#include <cstdio>

namespace curlwood {

class RenderReport {
public:
    /// A line every `intervalFrames` rendered frames (0: only the total).
    explicit RenderReport(int intervalFrames = 120, std::FILE* out = stdout)
        : intervalFrames_(intervalFrames), out_(out) {}

    /// Adds the frame just rendered; prints the interval's line when it is full.
    void Add(const engine::RenderStats& frame);
    /// Prints the whole run's line; nothing when no frame was rendered.
    void PrintTotal() const;

    /// Sums and maxima over some frames.
    struct Span {
        int frames = 0;
        size_t uploadBytes = 0, uploadMax = 0, wholeBytes = 0, spriteBytes = 0;
        long drawn = 0, culled = 0, shadowCasters = 0;
        int drawnMax = 0;
        void Add(const engine::RenderStats& s);
    };
    const Span& Total() const { return total_; }

private:
    void Print(const char* label, int firstFrame, const Span& span) const;

    int intervalFrames_;
    std::FILE* out_;
    Span interval_, total_;
};

}  // namespace curlwood
