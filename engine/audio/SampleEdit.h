// Edits on a synthesised sample buffer before it becomes a Sound: fades at
// the ends (no clicks), peak normalising, and a seamless loop.
#pragma once

#include <vector>

namespace engine {

class SampleEdit {
public:
    /// Frames in `seconds` at `sampleRate`.
    static int Frames(float seconds, int sampleRate);
    /// Raised-cosine fade in over `inSeconds` and out over `outSeconds`, so
    /// the buffer starts and ends at silence.
    static void FadeEdges(std::vector<float>& samples, float inSeconds, float outSeconds, int sampleRate);
    /// Scales so the largest magnitude is `peak` (silence stays silence).
    static void Normalize(std::vector<float>& samples, float peak);
    /// Crossfades the last `seconds` into the start and drops them, so the
    /// buffer loops without a seam.
    static void MakeLoop(std::vector<float>& samples, float seconds, int sampleRate);
    static float Peak(const std::vector<float>& samples);
};

}  // namespace engine
