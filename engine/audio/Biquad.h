// A second-order filter section (the usual audio "cookbook" forms), for
// shaping noise and tones at synthesis time. Coefficients may be changed
// between samples, so a sweep is a SetBandPass per sample or per block.
#pragma once

namespace engine {

class Biquad {
public:
    /// Passes a band around `hz`; a higher `q` is narrower.
    void SetBandPass(float hz, float q, int sampleRate);
    void SetLowPass(float hz, float q, int sampleRate);
    void SetHighPass(float hz, float q, int sampleRate);
    float Process(float x) {
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    void Reset() { x1_ = x2_ = y1_ = y2_ = 0; }

private:
    void Set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace engine
