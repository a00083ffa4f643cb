// SDL is opened the first time the game asks it for something, not when the
// program starts. The desktop library brings some fifty others with it (the
// sound servers, X11, Wayland, D-Bus, the codecs...), and mapping and binding
// them costs about 7 ms a process: most of what a headless run, which never
// opens a window, a sound card or a pad, spends before its first frame. The
// balance report starts hundreds of such runs.
//
// Each function the engine calls is defined here and forwards to the library's
// own, looked up once. Without the library every call fails the way SDL's own
// fails, and SDL_GetError says why, so the game goes on headless.
#include <SDL.h>

#include <dlfcn.h>

#include <string>

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Library {
    void* handle = nullptr;
    std::string error;
};

Library& Loaded() {
    static Library library = [] {
        Library l;
        l.handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* why = dlerror();
            l.error = std::string("cannot load ") + kLibrary + ": " + (why ? why : "unknown error");
        }
        return l;
    }();
    return library;
}

template <typename Fn>
Fn Resolve(const char* name) {
    Library& l = Loaded();
    if (!l.handle) return nullptr;
    void* symbol = dlsym(l.handle, name);
    if (!symbol) l.error = std::string(kLibrary) + " has no " + name;
    return reinterpret_cast<Fn>(symbol);
}

}  // namespace

// The first call of each looks the function up; a missing one answers `fallback`.
#define CURLWOOD_SDL_FORWARD(name, fallback, ...)                  \
    static const auto fn = Resolve<decltype(&name)>(#name);        \
    if (!fn) return fallback;                                      \
    return fn(__VA_ARGS__)

extern "C" {

const char* SDL_GetError(void) {
    static const auto fn = Resolve<decltype(&SDL_GetError)>("SDL_GetError");
    return fn ? fn() : Loaded().error.c_str();
}
int SDL_InitSubSystem(Uint32 flags) { CURLWOOD_SDL_FORWARD(SDL_InitSubSystem, -1, flags); }
void SDL_QuitSubSystem(Uint32 flags) { CURLWOOD_SDL_FORWARD(SDL_QuitSubSystem, , flags); }
Uint32 SDL_WasInit(Uint32 flags) { CURLWOOD_SDL_FORWARD(SDL_WasInit, 0, flags); }
SDL_bool SDL_SetHint(const char* name, const char* value) {
    CURLWOOD_SDL_FORWARD(SDL_SetHint, SDL_FALSE, name, value);
}
int SDL_PollEvent(SDL_Event* event) { CURLWOOD_SDL_FORWARD(SDL_PollEvent, 0, event); }
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    CURLWOOD_SDL_FORWARD(SDL_WaitEventTimeout, 0, event, timeout);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    CURLWOOD_SDL_FORWARD(SDL_CreateWindow, nullptr, title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) { CURLWOOD_SDL_FORWARD(SDL_DestroyWindow, , window); }
Uint32 SDL_GetWindowFlags(SDL_Window* window) { CURLWOOD_SDL_FORWARD(SDL_GetWindowFlags, 0, window); }
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    CURLWOOD_SDL_FORWARD(SDL_GetWindowSize, , window, w, h);
}
int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    CURLWOOD_SDL_FORWARD(SDL_SetWindowFullscreen, -1, window, flags);
}

int SDL_GL_LoadLibrary(const char* path) { CURLWOOD_SDL_FORWARD(SDL_GL_LoadLibrary, -1, path); }
int SDL_GL_SetAttribute(SDL_GLattr attr, int value) { CURLWOOD_SDL_FORWARD(SDL_GL_SetAttribute, -1, attr, value); }
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    CURLWOOD_SDL_FORWARD(SDL_GL_CreateContext, nullptr, window);
}
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    CURLWOOD_SDL_FORWARD(SDL_GL_MakeCurrent, -1, window, context);
}
void SDL_GL_DeleteContext(SDL_GLContext context) { CURLWOOD_SDL_FORWARD(SDL_GL_DeleteContext, , context); }
int SDL_GL_SetSwapInterval(int interval) { CURLWOOD_SDL_FORWARD(SDL_GL_SetSwapInterval, -1, interval); }
void SDL_GL_SwapWindow(SDL_Window* window) { CURLWOOD_SDL_FORWARD(SDL_GL_SwapWindow, , window); }
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    CURLWOOD_SDL_FORWARD(SDL_GL_GetDrawableSize, , window, w, h);
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes) {
    CURLWOOD_SDL_FORWARD(SDL_OpenAudioDevice, 0, device, iscapture, desired, obtained, allowed_changes);
}
void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
    CURLWOOD_SDL_FORWARD(SDL_PauseAudioDevice, , dev, pause_on);
}
void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) { CURLWOOD_SDL_FORWARD(SDL_CloseAudioDevice, , dev); }
const char* SDL_GetCurrentAudioDriver(void) { CURLWOOD_SDL_FORWARD(SDL_GetCurrentAudioDriver, nullptr); }

SDL_GameController* SDL_GameControllerOpen(int joystick_index) {
    CURLWOOD_SDL_FORWARD(SDL_GameControllerOpen, nullptr, joystick_index);
}
void SDL_GameControllerClose(SDL_GameController* controller) {
    CURLWOOD_SDL_FORWARD(SDL_GameControllerClose, , controller);
}
const char* SDL_GameControllerName(SDL_GameController* controller) {
    CURLWOOD_SDL_FORWARD(SDL_GameControllerName, nullptr, controller);
}
SDL_Joystick* SDL_GameControllerGetJoystick(SDL_GameController* controller) {
    CURLWOOD_SDL_FORWARD(SDL_GameControllerGetJoystick, nullptr, controller);
}
SDL_JoystickID SDL_JoystickInstanceID(SDL_Joystick* joystick) {
    CURLWOOD_SDL_FORWARD(SDL_JoystickInstanceID, -1, joystick);
}
SDL_JoystickID SDL_JoystickGetDeviceInstanceID(int device_index) {
    CURLWOOD_SDL_FORWARD(SDL_JoystickGetDeviceInstanceID, -1, device_index);
}

int SDL_NumHaptics(void) { CURLWOOD_SDL_FORWARD(SDL_NumHaptics, 0); }
SDL_Haptic* SDL_HapticOpen(int device_index) { CURLWOOD_SDL_FORWARD(SDL_HapticOpen, nullptr, device_index); }
void SDL_HapticClose(SDL_Haptic* haptic) { CURLWOOD_SDL_FORWARD(SDL_HapticClose, , haptic); }
int SDL_HapticRumbleSupported(SDL_Haptic* haptic) {
    CURLWOOD_SDL_FORWARD(SDL_HapticRumbleSupported, 0, haptic);
}
int SDL_HapticRumbleInit(SDL_Haptic* haptic) { CURLWOOD_SDL_FORWARD(SDL_HapticRumbleInit, -1, haptic); }
int SDL_HapticRumblePlay(SDL_Haptic* haptic, float strength, Uint32 length) {
    CURLWOOD_SDL_FORWARD(SDL_HapticRumblePlay, -1, haptic, strength, length);
}

}  // extern "C"
