// The sound card in the browser: a Web Audio context whose script processor
// pulls the mixer's output on the page's own thread, 2048 frames at a time.
// Browsers start a page's audio only after a gesture, so the context is
// made (or resumed) on the first touch, click or key; until then it does not pull, and
// the engine's silent pump keeps the mixer on the game's clock instead (see
// Pulling), so no sounds pile up to burst out at the first touch.
#include "engine/audio/AudioDevice.h"

#include "engine/audio/Mixer.h"

#include <emscripten/emscripten.h>

#include <vector>

namespace engine {

namespace {

constexpr int kBlockFrames = 2048;

struct WebAudioState {
    Mixer* mixer = nullptr;
    std::vector<float> block = std::vector<float>(kBlockFrames * Mixer::kChannels);
};
WebAudioState gAudio;

// clang-format off
// Answers 0 when the page has no Web Audio. The context itself is made later:
// a browser's first one starts its audio service, a quarter of a second the
// page would spend before its first frame, and nothing can be heard before
// the player's first touch anyway. It is made at that touch, or earlier when
// the page asks (Module.curlwoodStartAudio, once the game is ready). The
// processor asks the mixer for interleaved frames in the wasm heap and splits
// them into the two channels.
EM_JS(int, StartWebAudio, (int sampleRate, int blockFrames, float* block), {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    var audio = { context: null, node: null, tried: false };
    Module["curlwoodAudio"] = audio;
    var make = function() {
        if (audio.tried) return;  // one try: a refusal is said once
        audio.tried = true;
        var ctx;
        try {
            ctx = new AudioContextType({ sampleRate: sampleRate });
        } catch (e) {
            console.warn("curlwood: no audio context at " + sampleRate + " Hz: " + e);
            return;
        }
        var node = ctx.createScriptProcessor(blockFrames, 0, 2);
        node.onaudioprocess = function(e) {
            var left = e.outputBuffer.getChannelData(0);
            var right = e.outputBuffer.getChannelData(1);
            var frames = left.length;
            Module["_WebAudioMix"](frames);
            var base = block >> 2;
            var heap = HEAPF32;
            for (var i = 0; i < frames; ++i) {
                left[i] = heap[base + 2 * i];
                right[i] = heap[base + 2 * i + 1];
            }
        };
        node.connect(ctx.destination);
        audio.context = ctx;
        audio.node = node;
    };
    Module["curlwoodStartAudio"] = make;
    var resume = function() {
        make();
        if (audio.context && audio.context.state !== "running") audio.context.resume();
    };
    ["pointerdown", "pointerup", "touchend", "mousedown", "keydown"].forEach(function(type) {
        document.addEventListener(type, resume, true);
    });
    return 1;
});

EM_JS(int, WebAudioRunning, (), {
    var a = Module["curlwoodAudio"];
    return a && a.context && a.context.state === "running" ? 1 : 0;
});

EM_JS(void, StopWebAudio, (), {
    var a = Module["curlwoodAudio"];
    if (!a) return;
    a.tried = true;  // a stopped device makes no context any more
    if (a.context) {
        a.node.onaudioprocess = null;
        a.node.disconnect();
        a.context.close();
    }
    Module["curlwoodAudio"] = null;
});
// clang-format on

}  // namespace

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void WebAudioMix(int frames) {
    using engine::gAudio;
    if (frames > engine::kBlockFrames) frames = engine::kBlockFrames;
    if (gAudio.mixer)
        gAudio.mixer->Mix(gAudio.block.data(), frames);
    else
        std::fill(gAudio.block.begin(), gAudio.block.end(), 0.0f);
}

namespace engine {

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string* why) {
    if (gAudio.mixer) {
        if (why) *why = "the page's audio is in use";
        return nullptr;
    }
    gAudio.mixer = &mixer;
    if (!StartWebAudio(mixer.SampleRate(), kBlockFrames, gAudio.block.data())) {
        gAudio.mixer = nullptr;
        if (why) *why = "this browser has no Web Audio at the mixer's rate";
        return nullptr;
    }
    return std::make_unique<AudioDevice>(PassKey{}, 1u, "Web Audio");
}

AudioDevice::AudioDevice(PassKey, uint32_t device, std::string driver)
    : device_(device), driver_(std::move(driver)) {}

AudioDevice::~AudioDevice() {
    if (device_ != 0) StopWebAudio();  // the page's one context
    gAudio.mixer = nullptr;
}

bool AudioDevice::Pulling() const {
    return WebAudioRunning() != 0;
}

void AudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

}  // namespace engine
