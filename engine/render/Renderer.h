// The forward renderer. Needs a current OpenGL 3.3 core context (the window
// provides one); it knows nothing of SDL.
//
// Per frame, for each enabled camera by depth:
//   1. shadow map   depth from the first directional light, fitted around
//                   the part of the view near the camera; casters outside
//                   the light's box are skipped (not those outside the view:
//                   their shadows may fall into it)
//   2. opaque       lit and unlit meshes; back faces culled, fronts clockwise;
//                   objects whose world box lies outside the view are skipped
//   3. transparent  blended meshes and 3D texts, back to front
//   4. particles    camera-facing quads of every visible ParticleDrawList
// then the UI: root canvases from the lowest sorting order up, each tree in
// hierarchy order (images with colour, sprite and fill; texts), and last the
// screen-space texts queued with DrawScreenText, over everything.
//
// Mesh buffers are re-uploaded only when Mesh::Version() changed, and then
// only the vertices and indices the mesh's change record names (a growing
// roll sends its new end, not the whole roll); a buffer is re-made, with
// room to grow, only when the mesh outgrows it. Textures upload when
// Texture::Version() changed. Entries unused for a while are freed. Once
// warmed up a frame allocates nothing.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class GameObject;
class Image;
class Mesh;
class ParticleSystem;
class Text;
class Texture;
class Material;

/// Counts of the last frame (cachedMeshes: at its end).
struct RenderStats {
    int drawCalls = 0;
    int meshUploads = 0;  ///< meshes whose buffers were written
    int textureUploads = 0;
    int cachedMeshes = 0;
    /// Mesh renderers drawn by the cameras, and those skipped as outside the view.
    int objectsDrawn = 0;
    int objectsCulled = 0;
    /// Mesh renderers drawn into the shadow map, and those outside the light's box.
    int shadowCastersDrawn = 0;
    int shadowCastersCulled = 0;
    /// Vertex and index bytes sent for meshes.
    size_t meshUploadBytes = 0;
    /// What sending the same meshes whole would have cost.
    size_t meshWholeBytes = 0;
    /// Mesh buffers re-made larger (they are then filled whole).
    int meshBuffersGrown = 0;
    /// Bytes of texts, particles and UI quads, and of texture pixels.
    size_t spriteUploadBytes = 0;
    size_t textureUploadBytes = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles shaders and makes the shadow map. Needs a current context.
    bool Init(std::string* error);

    /// Draws every camera into the renderer's own `width` x `height` target
    /// (kept for ReadPixels), then copies it to the default framebuffer at
    /// the presentation's place.
    void RenderFrame(int width, int height);
    /// Where frames go on the default framebuffer: at (x, y) pixels from its
    /// bottom-left corner, on a surface of that size whose rest is cleared
    /// black. A surface of 0 x 0 (the default) is the frame's own size.
    void SetPresentation(int x, int y, int surfaceWidth, int surfaceHeight);

    /// Queues UTF-8 `text` for this frame's overlay. `position` is in pixels
    /// from the bottom-left; `pixelSize` is the line height in pixels; the
    /// block's first line sits with its baseline on position.y, aligned about
    /// position.x. Characters missing from the font are skipped.
    void DrawScreenText(std::string_view text, Vector2 position, float pixelSize, Color color,
                        TextAlignment alignment = TextAlignment::Left);

    /// Queues a quad for this frame's overlay: centred on `center` (pixels
    /// from the bottom-left), `size` pixels, turned `rotationDegrees`
    /// anticlockwise, showing `texture` tinted by `color` (null: plain
    /// colour). `overUi` draws it over the forms, else between the scene
    /// and the forms.
    void DrawScreenQuad(Vector2 center, Vector2 size, float rotationDegrees, Color color,
                        const std::shared_ptr<Texture>& texture, bool overUi);
    /// The same, centred where `world` projects in the camera that drew the
    /// scene (as it stands when the frame is drawn), moved by `offset`
    /// pixels; nothing when the point is behind that camera.
    void DrawWorldQuad(Vector3 world, Vector2 offset, Vector2 size, float rotationDegrees, Color color,
                       const std::shared_ptr<Texture>& texture, bool overUi);

    /// Reads the last frame as RGBA rows from the top; false before the first frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height) const;

    /// The renderer of the open window; null in headless runs.
    static Renderer* Active() { return active_; }

    /// UI sprites that could not be read are remembered, so a missing one is
    /// reported once. Content that arrives later (the page fetches what the
    /// first level does not show after it starts) is read on its next draw.
    void ForgetMissingSprites();

    /// Prepares the listed shader variants ("lit", "unlit", "lit+texture",
    /// "unlit+texture", "transparent") by drawing each once with its state into
    /// an empty scissor box, so the driver finishes building them before the
    /// game needs them rather than on the first frame that shows one. Names it
    /// does not know go to `unknown`. Returns how many were prepared.
    int WarmUp(const std::vector<std::string>& variants, std::vector<std::string>& unknown);

    const RenderStats& Stats() const { return stats_; }

    /// Reads back what the GPU holds for `mesh`: 8 floats per vertex
    /// (position, normal, uv) and the indices, as many as its last upload
    /// had. False when the mesh was never uploaded. For tests and tools.
    bool ReadMeshBuffers(const Mesh& mesh, std::vector<float>& vertices, std::vector<int32_t>& indices) const;

    /// False sends every changed mesh whole (for comparison figures).
    bool partialUploads = true;

    Color ambientColor{0.38f, 0.40f, 0.48f, 1.0f};
    /// World units in front of the camera that the shadow map covers.
    float shadowDistance = 40.0f;

private:
    struct GpuMesh;
    struct GpuTexture;
    struct SpriteVertex {
        float x, y, z, u, v, r, g, b, a;
    };
    struct TransparentItem {
        float depth;
        int kind;  ///< 0 mesh renderer, 1 text mesh
        void* object;
        int first, count;  ///< sprite vertex range for texts
    };
    struct ScreenText {
        size_t offset, length;
        Vector2 position;
        float pixelSize;
        Color color;
        TextAlignment alignment;
    };

    struct ScreenQuad {
        Vector2 center, size;
        float rotation;
        Color color;
        std::shared_ptr<Texture> texture;
        bool overUi;
        bool anchored;
        Vector3 world;
    };

    struct UiCommand {
        int first, count;
        unsigned texture;
        int mode;
    };

    void RenderCamera(Camera& cam, bool clearColour);
    void CollectParticleSystems();
    void DrawOverlay(int width, int height);
    /// Fills the surface around the game's rectangle with its blurred, dimmed picture.
    void DrawBars(int width, int height);
    void AppendCanvas(Canvas& canvas);
    void AppendScreenQuads(bool overUi);
    void AppendOverlayTexts(int width, int height);
    void AppendImage(const Image& image, float scale);
    void AppendUiText(const Text& text, float scale);
    /// One quad in screen pixels; corners bottom-left, top-left, top-right, bottom-right.
    void AppendQuad(const Vector2 corners[4], Vector2 uvMin, Vector2 uvMax, Color c);
    void Command(int first, unsigned texture, int mode);
    std::shared_ptr<Texture> Sprite(const std::string& assetPath);
    void RenderShadowMap(Camera& cam, const Vector3& lightDir);
    void DrawMesh(Mesh& mesh, const Matrix4x4& model, const Material& mat, bool receiveShadows);
    GpuMesh* Upload(Mesh& mesh);
    /// Interleaves vertices [first, first + count) into scratch_ and sends them.
    void UploadVertices(const Mesh& mesh, size_t first, size_t count);
    static void BindMeshBuffers(const GpuMesh& g);
    /// A larger buffer in place of `buffer` (bound to `target`), holding its
    /// first `keptBytes` (copied on the GPU).
    static void GrowBuffer(unsigned target, unsigned& buffer, size_t& capacity, size_t newCapacity,
                           size_t keptBytes);
    unsigned TextureId(const std::shared_ptr<Texture>& tex);
    unsigned FontTexture();
    void AppendText(const Font& font, std::string_view text, TextAlignment align, const Matrix4x4& m,
                    Color color, float centerY);
    void DrawSprites(int first, int count, unsigned texture, int mode, const Matrix4x4& viewProj);
    void UploadSprites();
    void CollectGarbage();
    bool EnsureTarget(int width, int height);

    static Renderer* active_;

    unsigned meshProgram_ = 0, shadowProgram_ = 0, spriteProgram_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 1024;
    unsigned spriteVao_ = 0, spriteVbo_ = 0;
    size_t spriteVboCapacity_ = 0;
    unsigned fontTex_ = 0, whiteTex_ = 0;
    unsigned targetFbo_ = 0, targetColor_ = 0, targetDepth_ = 0;
    unsigned barsFbo_ = 0, barsColor_ = 0;
    int barsWidth_ = 0, barsHeight_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    int presentX_ = 0, presentY_ = 0, surfaceWidth_ = 0, surfaceHeight_ = 0;
    bool ready_ = false;
    bool glErrorLogged_ = false;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    std::vector<float> scratch_;
    std::vector<uint8_t> textureScratch_;
    std::vector<SpriteVertex> sprites_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<TransparentItem> transparent_;
    std::vector<ScreenText> screenTexts_;
    std::vector<ScreenQuad> screenQuads_;
    /// The camera that drew the scene this frame (overlay texts project with it).
    Camera* sceneCamera_ = nullptr;
    std::string screenChars_;
    std::shared_ptr<Material> fallback_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Canvas*> canvases_;
    std::vector<const GameObject*> uiStack_;
    std::vector<UiCommand> uiCommands_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> sprites_cache_;

    Matrix4x4 view_{1}, proj_{1}, viewProj_{1}, lightViewProj_{1};
    Vector3 cameraPos_{0, 0, 0};
    Quaternion cameraRot_{1, 0, 0, 0};
    bool shadowActive_ = false;
    float shadowStrength_ = 0;
    Vector3 lightDir_{0, -1, 0};
    Vector3 lightColor_{0, 0, 0};
    int pointCount_ = 0;
    float pointPos_[12] = {}, pointColor_[12] = {}, pointRange_[4] = {};
    uint64_t frame_ = 0;
    RenderStats stats_;
};

}  // namespace engine
