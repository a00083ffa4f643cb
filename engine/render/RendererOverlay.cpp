// The renderer's screen-space pass: UI canvases and queued screen texts,
// drawn after every camera in screen pixels (bottom-left origin). Also the
// per-frame gathering of particle systems for the camera passes.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {
// The mode is part of what Command compares before merging, so glyph quads and textured quads end
// up in separate draws even if they share a texture id.
constexpr int kModeGlyph = 0, kModeTexture = 1;

// A point of the quad at normalised (u, v), bottom-left origin.
Vector2 Bilinear(const Vector2 c[4], float u, float v) {
    // The corners run bottom-left, top-left, top-right, bottom-right, so c[0] to c[3] is the
    // bottom edge and c[1] to c[2] the top one. Any rotation or scale already in the corners
    // carries over to the point.
    Vector2 bottom = c[0] + (c[3] - c[0]) * u;
    Vector2 top = c[1] + (c[2] - c[1]) * u;
    return bottom + (top - bottom) * v;
}
}  // namespace

void Renderer::CollectParticleSystems() {
    // Cleared before the engine check, so without an engine the list is empty rather than left
    // over from an earlier frame. It holds raw pointers and has to be gathered again once objects
    // may have been destroyed.
    particleSystems_.clear();
    Engine* e = Engine::Instance();
    if (!e) return;
    for (const auto& go : e->Objects()) {
        if (!go || !go->ActiveInHierarchy()) continue;
        for (const auto& c : go->Components())
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()))
                if (ps->IsActiveAndEnabled() && ps->ParticleCount() > 0) particleSystems_.push_back(ps);
    }
}

// A null entry in the cache means the load failed, and the lookup returns it like any other hit;
// callers must accept null.
std::shared_ptr<Texture> Renderer::Sprite(const std::string& assetPath) {
    auto it = sprites_cache_.find(assetPath);
    if (it != sprites_cache_.end()) return it->second;
    // Failures are remembered too, so a bad sprite logs once instead of every frame.
    std::string error;
    std::shared_ptr<Texture> tex = Texture::LoadSprite(assetPath, &error);
    if (!tex) Log::Error("UI sprite \"{}\": {}; drawing its colour only", assetPath, error);
    sprites_cache_.emplace(assetPath, tex);
    return tex;
}

void Renderer::ForgetMissingSprites() {
    // Only null entries go, so loaded textures stay cached and just the failed paths are tried
    // again.
    std::erase_if(sprites_cache_, [](const auto& entry) { return !entry.second; });
}

// Call this after appending the vertices: the count is whatever sprites_ has gained since `first`.
// With a last command of 0 to 6, a call with first 6 and 12 vertices in the list stretches it to
// 12 instead of adding a draw.
void Renderer::Command(int first, unsigned texture, int mode) {
    int count = static_cast<int>(sprites_.size()) - first;
    if (count <= 0) return;
    if (!uiCommands_.empty()) {
        UiCommand& last = uiCommands_.back();
        // Only the last command may grow. Joining an earlier one would paint these vertices
        // beneath whatever was queued in between.
        if (last.texture == texture && last.mode == mode && last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    uiCommands_.push_back({first, count, texture, mode});
}

void Renderer::AppendQuad(const Vector2 c[4], Vector2 uvMin, Vector2 uvMax, Color col) {
    const Vector2 t[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six vertices
    // because sprites are drawn without indices.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order) sprites_.push_back({c[k].x, c[k].y, 0, t[k].x, t[k].y, col.r, col.g, col.b, col.a});
}

void Renderer::AppendImage(const Image& image, float scale) {
    Vector2 c[4];
    if (!image.GetRectTransform()->GetCanvasCorners(c)) return;
    for (Vector2& p : c) p *= scale;
    Color col = image.DrawColor();
    if (col.a <= 0) return;
    // Reached only when the tint is visible, so a fully transparent image does not load its
    // sprite. An image with zero fill still does, as that test comes later.
    std::shared_ptr<Texture> tex = image.sprite.empty() ? nullptr : Sprite(image.sprite);
    unsigned texId = TextureId(tex);
    const int first = static_cast<int>(sprites_.size());
    const float fill = image.type == Image::Type::Filled ? image.FillAmount() : 1.0f;
    if (fill <= 0) return;

    if (fill >= 1) {
        AppendQuad(c, {0, 0}, {1, 1}, col);
    } else if (image.fillMethod == Image::FillMethod::Horizontal) {
        // The same rectangle selects both the part of the quad and the part of the sprite, so the
        // picture is cut off, not squeezed. A width of 0.25 from x = 0 shows the left quarter in
        // its usual place.
        Rect r = image.FilledUvRect();
        Vector2 q[4] = {Bilinear(c, r.x, r.y), Bilinear(c, r.x, r.y + r.height),
                        Bilinear(c, r.x + r.width, r.y + r.height), Bilinear(c, r.x + r.width, r.y)};
        AppendQuad(q, {r.x, r.y}, {r.x + r.width, r.y + r.height}, col);
    } else {
        // Radial: a fan from the centre; each spoke ends on the rect's edge.
        float start = 0, sweep = 0;
        image.RadialArc(start, sweep);
        // Each triangle covers at most 5 degrees: a sweep of 90 gives 18 steps, one of 7 gives 2.
        // The absolute value lets the arc run either way round.
        int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 5.0f)));
        auto spoke = [&](float deg) {
            float a = deg * kDeg2Rad;
            Vector2 d{std::sin(a), std::cos(a)};  // clockwise from 12 o'clock
            // Stretches the direction until its larger component is 0.5, which puts the point on
            // the unit square's border: 0 degrees gives (0.5, 1), 45 gives the corner (1, 1). The
            // divisor cannot reach zero, since one component is always at least about 0.7.
            float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
            return Vector2(0.5f + d.x * k, 0.5f + d.y * k);
        };
        Vector2 centreUv{0.5f, 0.5f};
        Vector2 centre = Bilinear(c, 0.5f, 0.5f);
        Vector2 prevUv = spoke(start);
        for (int i = 1; i <= steps; ++i) {
            Vector2 uv = spoke(start + sweep * static_cast<float>(i) / steps);
            const Vector2 uvs[3] = {centreUv, prevUv, uv};
            for (const Vector2& t : uvs) {
                Vector2 p = t == centreUv ? centre : Bilinear(c, t.x, t.y);
                sprites_.push_back({p.x, p.y, 0, t.x, t.y, col.r, col.g, col.b, col.a});
            }
            prevUv = uv;
        }
    }
    Command(first, texId, kModeTexture);
}

// Glyphs are laid out in atlas pixels, scaled by `s` to the rect's local units, then carried by
// `ax` and `ay` to screen pixels, so the text turns and stretches with its rect.
void Renderer::AppendUiText(const Text& text, float scale) {
    Font* font = Font::Default();
    if (!font || text.text.empty() || text.fontSize <= 0) return;
    Color col = text.DrawColor();
    if (col.a <= 0) return;
    RectTransform* rt = text.GetRectTransform();
    Vector2 c[4];
    if (!rt->GetCanvasCorners(c)) return;
    for (Vector2& p : c) p *= scale;
    Rect lr = rt->LocalRect();
    // Axes of the rect in screen pixels per local unit (follows rotation and scale tweens).
    Vector2 ax = lr.width > 1e-6f ? (c[3] - c[0]) / lr.width : Vector2(scale, 0);
    // A rect with almost no height has no usable edge to divide by, so an upright axis at the
    // canvas scale stands in for it.
    Vector2 ay = lr.height > 1e-6f ? (c[1] - c[0]) / lr.height : Vector2(0, scale);

    // Relies on the alignment values running row by row through a 3 x 3 grid, top row first: value
    // 5 is column 2, row 1, meaning right and middle.
    int col3 = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    TextAlignment h = col3 == 0   ? TextAlignment::Left
                      : col3 == 1 ? TextAlignment::Center
                                  : TextAlignment::Right;
    Vector2 size = font->Layout(text.text, h, glyphs_);
    float s = text.fontSize / font->PixelHeight();  // local units per atlas pixel
    float blockHeight = size.y * s, ascent = font->Ascent() * s;
    float x0 = col3 == 0 ? 0 : col3 == 1 ? lr.width * 0.5f : lr.width;
    // The first line's baseline, measured up from the rect's bottom. With height 100, block height
    // 40 and ascent 15 it is 85 for top, 55 for middle and 25 for bottom.
    float y0 = row == 0   ? lr.height - ascent
               : row == 1 ? (lr.height + blockHeight) * 0.5f - ascent
                          : blockHeight - ascent;

    const int first = static_cast<int>(sprites_.size());
    for (const GlyphQuad& g : glyphs_) {
        auto at = [&](float gx, float gy) { return c[0] + ax * (x0 + gx * s) + ay * (y0 + gy * s); };
        Vector2 q[4] = {at(g.min.x, g.min.y), at(g.min.x, g.max.y), at(g.max.x, g.max.y),
                        at(g.max.x, g.min.y)};
        // Atlas rows run from the top: the glyph's bottom edge reads uvMax.y.
        const Vector2 t[4] = {
            {g.uvMin.x, g.uvMax.y}, {g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            sprites_.push_back({q[k].x, q[k].y, 0, t[k].x, t[k].y, col.r, col.g, col.b, col.a});
    }
    Command(first, FontTexture(), kModeGlyph);
}

void Renderer::AppendCanvas(Canvas& canvas) {
    // The root's factor serves the whole tree, including any nested canvases, which are reached
    // here as ordinary children.
    const float scale = canvas.ScaleFactor();
    // Depth first in hierarchy order: later siblings and children draw on top.
    uiStack_.clear();
    uiStack_.push_back(canvas.gameObject());
    while (!uiStack_.empty()) {
        const GameObject* go = uiStack_.back();
        uiStack_.pop_back();
        // Skipping before the children are pushed hides the whole subtree. That is why checking
        // the object's own flag is enough below the root.
        if (!go->ActiveSelf()) continue;
        for (const auto& comp : go->Components()) {
            auto* g = dynamic_cast<const Graphic*>(comp.get());
            if (!g || !g->IsActiveAndEnabled() || g->DrawsNothing()) continue;
            if (auto* img = dynamic_cast<const Image*>(g))
                AppendImage(*img, scale);
            else if (auto* txt = dynamic_cast<const Text*>(g))
                AppendUiText(*txt, scale);
        }
        const auto& children = go->transform()->Children();
        // Pushed in reverse so that the first child is popped, and drawn, first. The test before
        // the decrement also keeps the unsigned index from wrapping when there are no children.
        for (size_t i = children.size(); i-- > 0;) uiStack_.push_back(children[i]->gameObject());
    }
}

void Renderer::AppendScreenQuads(bool overUi) {
    for (const ScreenQuad& q : screenQuads_) {
        if (q.overUi != overUi) continue;
        Vector2 center = q.center;
        // For an anchored quad `center` is only the pixel offset; the projected point is added to
        // it. Without a scene camera there is nothing to project with, so it is dropped.
        if (q.anchored) {
            if (!sceneCamera_) continue;
            Vector3 sp = sceneCamera_->WorldToScreenPoint(q.world);
            if (sp.z <= sceneCamera_->nearClipPlane) continue;
            center += Vector2(sp.x, sp.y);
        }
        float a = q.rotation * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        // Half extents along the turned axes. A 100 x 40 quad turned 90 degrees gets ax = (0, 50)
        // and ay = (-20, 0).
        Vector2 ax = Vector2(cs, sn) * (q.size.x * 0.5f), ay = Vector2(-sn, cs) * (q.size.y * 0.5f);
        const Vector2 c[4] = {center - ax - ay, center - ax + ay, center + ax + ay, center + ax - ay};
        const int first = static_cast<int>(sprites_.size());
        AppendQuad(c, {0, 0}, {1, 1}, q.color);
        Command(first, TextureId(q.texture), kModeTexture);
    }
}

void Renderer::AppendOverlayTexts(int width, int height) {
    Font* font = Font::Default();
    if (!font || !sceneCamera_) return;
    // Offsets and sizes are relative to a frame 1080 pixels wide, so at a width of 540 both are
    // halved. Height plays no part.
    const float unit = static_cast<float>(width) / 1080.0f;
    for (TextMesh* t : TextMesh::All()) {
        const GameObject* go = t->gameObject();
        if (!t->overlay || !t->Enabled() || t->text.empty() || t->color.a <= 0 || !go ||
            !go->ActiveInHierarchy())
            continue;
        const Transform* tt = go->transform();
        Vector3 sp = sceneCamera_->WorldToScreenPoint(tt->Position());
        if (sp.z <= sceneCamera_->nearClipPlane) continue;
        Vector2 at = Vector2(sp.x, sp.y) + t->overlayOffset * unit;
        // The margin of a full screen on each side keeps texts whose anchor is outside the frame
        // but whose letters may still reach into it.
        if (at.x < -width || at.x > 2.0f * width || at.y < -height || at.y > 2.0f * height) continue;
        float scale = std::max(0.0f, tt->LocalScale().y);
        float pixels = t->overlaySize * unit * scale;
        if (pixels <= 0.5f) continue;
        // The roll about the view axis: local z of the text's own transform.
        Vector3 localUp = tt->LocalRotation() * vec3::up;
        // Turning by an angle takes up to (-sin, cos), so negating x recovers the angle: an up of
        // (-1, 0) is 90 degrees anticlockwise.
        float roll = std::atan2(-localUp.x, localUp.y);
        float s = pixels / font->LineHeight();
        Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(at, 0)) *
                      glm::rotate(Matrix4x4(1), roll, Vector3(0, 0, 1)) * glm::scale(Matrix4x4(1), Vector3(s, s, 1));
        const int first = static_cast<int>(sprites_.size());
        Color edge(0.12f, 0.07f, 0.03f, t->color.a * 0.85f);
        // The outline is 6% of the text size but at least 1.5 pixels: 3 for a 50 pixel text, 1.5
        // for a 20 pixel one.
        const float e = std::max(1.5f, pixels * 0.06f);
        const Vector2 around[8] = {{-e, 0}, {e, 0}, {0, -e}, {0, e}, {-e, -e}, {e, -e}, {-e, e}, {e, e}};
        // Eight shifted copies form the outline and must precede the text itself, which then
        // covers their middle. The shift multiplies from the left, so it stays in screen pixels
        // whatever the roll and scale.
        for (const Vector2& d : around)
            AppendText(*font, t->text, t->alignment, glm::translate(Matrix4x4(1), Vector3(d, 0)) * m, edge, 1.0f);
        AppendText(*font, t->text, t->alignment, m, t->color, 1.0f);
        Command(first, FontTexture(), kModeGlyph);
    }
    (void)height;
}

// With depth testing off, the order of appending is the order of painting. Everything is collected
// first, uploaded once, then drawn as ranges of that single buffer.
void Renderer::DrawOverlay(int width, int height) {
    sprites_.clear();
    uiCommands_.clear();

    // Root canvases, lowest first.
    canvases_.clear();
    for (Canvas* c : Canvas::ActiveCanvases())
        if (c && c->gameObject() && c->IsActiveAndEnabled() && c->IsRootCanvas()) canvases_.push_back(c);
    // An insertion sort works in place without allocating, and canvases that do not draw above one
    // another keep their order.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && Canvas::DrawsAbove(canvases_[j - 1], canvases_[j]); --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    AppendScreenQuads(false);
    for (Canvas* c : canvases_) AppendCanvas(*c);
    AppendScreenQuads(true);
    AppendOverlayTexts(width, height);

    Font* font = Font::Default();
    if (font) {
        const int first = static_cast<int>(sprites_.size());
        for (const ScreenText& st : screenTexts_) {
            float s = st.pixelSize / font->LineHeight();
            Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(st.position, 0)) *
                          glm::scale(Matrix4x4(1), Vector3(s, s, 1));
            // Queued texts are stored as offsets into one shared string, which stay valid when
            // that string grows and moves its characters.
            AppendText(*font, std::string_view(screenChars_).substr(st.offset, st.length), st.alignment, m,
                       st.color, 0);
        }
        Command(first, FontTexture(), kModeGlyph);
    }
    // Returns before any GL state is touched, so a frame without overlay leaves it as it was.
    if (uiCommands_.empty()) return;

    UploadSprites();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // Winding varies here, for example with the direction of a radial sweep, so culling would drop
    // some triangles.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Maps pixel (0, 0) to the bottom-left of clip space and (width, height) to the top-right; the
    // sprites' z of 0 lies midway between the planes.
    Matrix4x4 ortho =
        glm::orthoLH_NO(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    for (const UiCommand& cmd : uiCommands_) DrawSprites(cmd.first, cmd.count, cmd.texture, cmd.mode, ortho);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

}  // namespace engine
