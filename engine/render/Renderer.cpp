/*
 * Draws the scene with OpenGL into an off-screen target and then copies that target to the window
 * surface. Init builds the programs and fixed objects, and RenderFrame does nothing until it has
 * succeeded. Each frame, RenderFrame sorts the cameras and runs RenderCamera for each; that
 * gathers lights, fills the shadow map, draws opaque meshes, then blended ones, texts and
 * particles. Meshes and textures reach the GPU on first use through Upload and TextureId, which
 * cache by address and compare versions, and CollectGarbage drops what has gone unused. Texts,
 * particles and bars share one CPU list, sprites_, uploaded before its ranges are drawn.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlApi.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleDrawList.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace engine {

// Set by the last Init that succeeded and cleared when that same renderer is destroyed.
Renderer* Renderer::active_ = nullptr;

// GPU copy of one mesh, held in meshes_ under the mesh's address. The vertex and index buffers
// usually have spare room, so the counts say how much of them is valid.
struct Renderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    // Mesh version this copy matches; 0 means nothing has been uploaded yet.
    uint64_t version = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0;
    // Allocated sizes, which Upload compares with the bytes needed to decide on growth.
    size_t vboBytes = 0, eboBytes = 0;
    // Frame number of the last Upload call, changed or not; CollectGarbage measures age from it.
    uint64_t lastUsed = 0;
};

// GPU copy of one texture. The source handle tells whether the object at the cached address is
// still the one whose pixels were uploaded.
struct Renderer::GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    Handle<Texture> source;
    uint64_t lastUsed = 0;
};

namespace {

/// Position, normal, uv: 8 floats per vertex in the mesh buffers.
constexpr size_t kVertexBytes = 8 * sizeof(float);

// The world position is computed once and reused for the camera and the light projection, so
// lighting, shadow lookup and screen position agree. The uniforms split in two: the view and light
// matrices are set per camera, the model and normal matrices per draw.
const char* kMeshVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Unlit materials leave early with colour times texture. For lit ones the normal is flipped on
// back faces, so both sides of a surface shade properly. The shadow bias grows as light grazes the
// surface: ndotl 1 gives 0.0008, ndotl 0.5 gives 0.00125. Points outside the shadow map count as
// lit. Point lights fade with the square of the remaining range: at distance 2.5 with range 10 the
// factor is 0.75 squared, about 0.56. The point arrays hold 4 entries, so uPointCount must not
// exceed that.
const char* kMeshFs = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uShadow;
uniform float uShadowStrength;
uniform vec3 uLightDir;    // direction the light travels
uniform vec3 uLightColor;  // colour x intensity
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
out vec4 fragColor;

float ShadowFactor(float ndotl) {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - ndotl), 0.0008);
    // Linear comparison filtering: four compares blended by the sampler, one fetch here.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

void main() {
    vec4 base = uColor * texture(uTex, vUv);
    if (uLit == 0) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndotl = max(dot(n, -uLightDir), 0.0);
    float shadow = 1.0;
    if (uShadow != 0 && ndotl > 0.0) shadow = mix(1.0, ShadowFactor(ndotl), uShadowStrength);
    vec3 light = uAmbient + uLightColor * ndotl * shadow;
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i] - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fade * fade;
    }
    fragColor = vec4(base.rgb * light, base.a);
}
)";

// Depth-only pass: it reads just the position from the mesh layout and needs no normals or uvs.
const char* kShadowVs = R"(layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Writes no colour, because the shadow framebuffer has no colour attachment; depth is stored by
// the fixed pipeline.
const char* kShadowFs = R"(void main() {}
)";

// There is no model matrix: sprite vertices are already in their final world or screen space when
// they are put in the list, so many texts and particles can share one buffer.
const char* kSpriteVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Modes: 0 glyph coverage in the red channel, 1 rgba texture, 2 soft round dot.
const char* kSpriteFs = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
    if (uMode == 0) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    } else if (uMode == 1) {
        fragColor = vColor * texture(uTex, vUv);
    } else {
        float d = length(vUv - vec2(0.5)) * 2.0;
        fragColor = vec4(vColor.rgb, vColor.a * clamp(1.0 - d * d, 0.0, 1.0));
    }
    if (fragColor.a <= 0.002) discard;
}
)";

// Returns the shader name, or 0 with the driver's log in error when that is not null. A failed
// shader is deleted here, so the caller has nothing to release.
GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    // GL joins the two strings into one source. The embedded shaders carry no version line, so
    // anything that must stand first has to come from the prefix.
    const char* parts[2] = {kShaderPrefix, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two sources and returns 0 on failure, having released whatever was made on
// the way.
GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program, so no
    // shader names need to be kept.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Uniform locations, looked up once per call site: the names are literals, so
// their addresses identify them. Init empties the table (one renderer at a time).
struct UniformEntry {
    // Part of the key, since the same name can have different locations in different programs:
    // "uTex" is looked up for both the mesh and the sprite program.
    GLuint program;
    const char* name;
    GLint location;
};
// Entries are added in order of first use and not removed one by one; only resetting the count
// drops them.
UniformEntry gUniforms[64];
int gUniformCount = 0;

// Linear search by pointer, not by characters, so pass string literals only: a temporary buffer
// could reuse an address and get another uniform's location. A location of -1 for a missing
// uniform is cached as well, and GL ignores writes to it.
GLint U(GLuint program, const char* name) {
    for (int i = 0; i < gUniformCount; ++i)
        if (gUniforms[i].name == name && gUniforms[i].program == program) return gUniforms[i].location;
    GLint loc = glGetUniformLocation(program, name);
    // With the table full the lookup still works, but asks GL again on each call.
    if (gUniformCount < 64) gUniforms[gUniformCount++] = {program, name, loc};
    return loc;
}

// Bit n of the mask stands for layer n: layer 3 passes mask 0b1000 and fails 0b0111. The layer
// must be below 32 for the shift to be defined. A null object is not drawable.
bool DrawableLayer(const GameObject* go, uint32_t mask) {
    return go && go->ActiveInHierarchy() && ((mask >> go->Layer()) & 1u);
}

Matrix4x4 ModelMatrix(const Transform* t) {
    return t->LocalToWorldMatrix();
}

}  // namespace

// Makes no GL objects itself; that is left to Init. The fallback material is used for mesh
// renderers that have none of their own.
Renderer::Renderer() {
    fallback_ = Material::Fallback();
}

// The GL context must still be current here, since the deletes below go to it. Objects made on
// demand, such as the font texture, may still be 0, which GL's delete calls ignore.
Renderer::~Renderer() {
    if (active_ == this) active_ = nullptr;
    if (!ready_) return;
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ebo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t->id);
    glDeleteTextures(1, &fontTex_);
    glDeleteTextures(1, &whiteTex_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteFramebuffers(1, &targetFbo_);
    glDeleteRenderbuffers(1, &targetColor_);
    glDeleteRenderbuffers(1, &targetDepth_);
    if (barsFbo_) glDeleteFramebuffers(1, &barsFbo_);
    if (barsColor_) glDeleteRenderbuffers(1, &barsColor_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(spriteProgram_);
}

// Needs a current GL context. Returns false with a message in error if a program or the shadow
// framebuffer cannot be made; ready_ then stays unset, so RenderFrame returns at once.
bool Renderer::Init(std::string* error) {
    // A new context may hand out the same program numbers again, so locations remembered from an
    // earlier renderer must go first.
    gUniformCount = 0;
    meshProgram_ = Link(kMeshVs, kMeshFs, error);
    shadowProgram_ = Link(kShadowVs, kShadowFs, error);
    spriteProgram_ = Link(kSpriteVs, kSpriteFs, error);
    if (!meshProgram_ || !shadowProgram_ || !spriteProgram_) return false;

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // GLES pairs a 24-bit depth format with unsigned ints only; desktop GL takes them too.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // With depth comparison on, linear filtering blends the results of the comparisons and not the
    // depths, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes sampler2DShadow return a comparison instead of a depth: 1 where the tested depth is
    // less than or equal to the stored one, meaning nothing nearer to the light covers the point.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth only. Draw and read buffers must be none, or desktop GL may call
    // it incomplete for lack of a colour image.
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        if (error) *error = "shadow framebuffer incomplete";
        return false;
    }

    // One white texel, the neutral value when multiplied with a colour. It is bound where no
    // texture is given, so the shaders need no untextured branch.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; with just one level the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // A sprite vertex is nine floats: position at byte 0, uv at 12, colour at 20, 36 bytes in all.
    // The layout is recorded once here and stays valid because UploadSprites gives the same buffer
    // new storage and does not replace the buffer.
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    // Colour textures live on unit 0 and the shadow map on unit 1. The two sampler types must not
    // share a unit, or draws are invalid. A program has to be current while its uniforms are set.
    glUseProgram(meshProgram_);
    glUniform1i(U(meshProgram_, "uTex"), 0);
    glUniform1i(U(meshProgram_, "uShadowMap"), 1);
    glUseProgram(spriteProgram_);
    glUniform1i(U(spriteProgram_, "uTex"), 0);
    glUseProgram(0);

    sprites_.reserve(4096);
    transparent_.reserve(256);
    // Set last, once everything the frame code relies on exists.
    ready_ = true;
    active_ = this;
    return true;
}

// Returns the GPU copy of a mesh, brought up to date. An unchanged mesh costs one map lookup;
// otherwise only the changed ranges are sent when the mesh can name them. The entry may have
// indexCount 0, which callers check before drawing. Both the shadow pass and DrawMesh come through
// here, so whichever is first in a frame does the upload.
Renderer::GpuMesh* Renderer::Upload(Mesh& mesh) {
    auto& slot = meshes_[&mesh];
    if (!slot) {
        // A new entry has version 0 and buffers without storage, so its first filling goes through
        // the growth branch below.
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ebo);
        glBindVertexArray(slot->vao);
        BindMeshBuffers(*slot);
        glBindVertexArray(0);
    }
    GpuMesh* g = slot.get();
    // Stamped before the early return, so that a mesh that does not change still counts as in use.
    g->lastUsed = frame_;
    if (g->version == mesh.Version()) return g;

    // What changed since this buffer's copy; a new buffer, or a record that
    // does not reach back to it, takes everything.
    const size_t vcount = static_cast<size_t>(mesh.VertexCount());
    auto tris = mesh.Triangles();
    const size_t icount = tris.size();
    // Start from the whole mesh; the ranges are narrowed only if the mesh can tell what changed.
    MeshRange vr{0, vcount}, ir{0, icount};
    MeshRange changedV, changedI;
    const bool partial =
        partialUploads && g->version != 0 && mesh.ChangesSince(g->version, changedV, changedI);
    if (partial) {
        vr = changedV;
        ir = changedI;
    }
    const size_t vbytes = vcount * kVertexBytes, ibytes = icount * sizeof(int32_t);
    // The index buffer binding belongs to the vertex array, so binding the array makes index
    // writes land in this mesh's buffer. The vertex buffer binding does not, hence the separate
    // bind.
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    // A growing mesh outgrows its buffers now and then (the headroom keeps
    // that rare). The new buffer takes what the old one held on the GPU, so
    // only the changes cross the bus, as on any other frame; a buffer whose
    // copy is not known to be current is filled whole.
    if (vbytes > g->vboBytes || ibytes > g->eboBytes) {
        // Only a partial update carries old contents over. For example, 100 vertices were first
        // given 4800 bytes, room for 150. Growing to 160 needs 5120, so 7680 are allocated, the
        // old 100 vertices (3200 bytes) are copied on the GPU, and just the changed range is sent.
        const bool carry = partial;
        const size_t keptV = carry ? std::min(g->vertexCount, vcount) * kVertexBytes : 0;
        const size_t keptI =
            carry ? std::min(static_cast<size_t>(g->indexCount), icount) * sizeof(int32_t) : 0;
        // Each buffer grows on its own, to one and a half times the need, so adding vertices need
        // not replace the index buffer or the other way round.
        if (vbytes > g->vboBytes) {
            GrowBuffer(GL_ARRAY_BUFFER, g->vbo, g->vboBytes, vbytes + vbytes / 2, keptV);
            if (!carry) vr = {0, vcount};
        }
        if (ibytes > g->eboBytes) {
            GrowBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo, g->eboBytes, ibytes + ibytes / 2, keptI);
            if (!carry) ir = {0, icount};
        }
        BindMeshBuffers(*g);  // the vertex array keeps the buffers it was set up with
        ++stats_.meshBuffersGrown;
    }
    // Comes after any growth, since the write goes to the buffer now bound and that must be the
    // new one.
    if (!vr.Empty()) UploadVertices(mesh, vr.begin, vr.Size());
    if (!ir.Empty()) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(ir.begin * sizeof(int32_t)),
                        static_cast<GLsizeiptr>(ir.Size() * sizeof(int32_t)), tris.data() + ir.begin);
        stats_.meshUploadBytes += ir.Size() * sizeof(int32_t);
    }
    glBindVertexArray(0);
    // The counts serve the draw call and also tell the next growth how much old data is worth
    // copying.
    g->indexCount = static_cast<GLsizei>(icount);
    g->vertexCount = vcount;
    // Recorded only after the data is written; from here on the same version returns early.
    g->version = mesh.Version();
    mesh.ChangesTaken();
    // Counts what full uploads would have cost, to set against meshUploadBytes, which counts what
    // was sent.
    stats_.meshWholeBytes += vbytes + ibytes;
    ++stats_.meshUploads;
    return g;
}

// Attribute pointers remember the buffer that is bound when they are set, so this must run again
// whenever GrowBuffer has replaced a buffer. Otherwise the vertex array would go on using the
// deleted one.
void Renderer::BindMeshBuffers(const GpuMesh& g) {
    // With the mesh's vertex array bound: its buffers and the interleaved layout.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Stored in the bound vertex array, which is why draws need no index buffer bind of their own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const GLsizei stride = kVertexBytes;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
}

// Replaces a buffer by a larger one and keeps its first keptBytes. Both buffer and capacity are
// updated in place. Everything past keptBytes is undefined until the caller writes it, and
// keptBytes must not exceed the old capacity.
void Renderer::GrowBuffer(unsigned target, unsigned& buffer, size_t& capacity, size_t newCapacity,
                          size_t keptBytes) {
    unsigned fresh = 0;
    glGenBuffers(1, &fresh);
    // WebGL fixes a buffer's kind (indices or anything else) at its first
    // binding, so the new buffer is first bound where it serves. The mesh's
    // vertex array is bound: an index buffer lands in it at once.
    glBindBuffer(target, fresh);
    // Null data allocates storage without sending anything.
    glBufferData(target, static_cast<GLsizeiptr>(newCapacity), nullptr, GL_DYNAMIC_DRAW);
    // The old buffer is bound to the copy-read point, so the new one stays bound at target, ready
    // for the caller's writes.
    if (keptBytes > 0) {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, target, 0, 0, static_cast<GLsizeiptr>(keptBytes));
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    // Only after the copy, which still reads from the old buffer.
    glDeleteBuffers(1, &buffer);
    buffer = fresh;
    capacity = newCapacity;
}

// Writes count vertices, starting at first, into the vertex buffer that the caller has bound. The
// range must lie inside the vertex list, which is read without a check. With first 10 and count 5,
// bytes 320 to 479 are written.
void Renderer::UploadVertices(const Mesh& mesh, size_t first, size_t count) {
    // Interleave position, normal, uv; lists shorter than the vertex list read as zero.
    auto v = mesh.Vertices();
    auto n = mesh.Normals();
    auto uv = mesh.Uvs();
    // The scratch list is kept between calls, so repeated uploads of similar size do not allocate.
    scratch_.resize(count * 8);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = first + k;
        float* o = &scratch_[k * 8];
        o[0] = v[i].x, o[1] = v[i].y, o[2] = v[i].z;
        Vector3 nn = i < n.size() ? n[i] : Vector3(0, 0, 0);
        o[3] = nn.x, o[4] = nn.y, o[5] = nn.z;
        Vector2 t = i < uv.size() ? uv[i] : Vector2(0, 0);
        o[6] = t.x, o[7] = t.y;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * kVertexBytes),
                    static_cast<GLsizeiptr>(count * kVertexBytes), scratch_.data());
    stats_.meshUploadBytes += count * kVertexBytes;
}

// Reads a mesh's GPU copy back, eight floats per vertex, sized by the valid counts and not by the
// buffers' spare capacity. Returns false if the mesh has not been uploaded. It shows the state of
// the last upload, which may be behind the mesh itself.
bool Renderer::ReadMeshBuffers(const Mesh& mesh, std::vector<float>& vertices,
                               std::vector<int32_t>& indices) const {
    // Uses find, since indexing the map would add an empty entry for an unknown mesh.
    auto it = meshes_.find(&mesh);
    if (!ready_ || it == meshes_.end() || it->second->version == 0) return false;
    const GpuMesh& g = *it->second;
    vertices.resize(g.vertexCount * 8);
    indices.resize(static_cast<size_t>(g.indexCount));
    // The vertex array keeps the element buffer binding; bind through it.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    if (!vertices.empty())
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                           vertices.data());
    if (!indices.empty())
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                           static_cast<GLsizeiptr>(indices.size() * sizeof(int32_t)), indices.data());
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// Returns the GL name for a texture and uploads its pixels if they are new or changed; null gives
// the white texel. An upload binds to whichever texture unit is active, so select the unit before
// calling. The caller still has to bind the result, because an unchanged texture is not bound
// here.
unsigned Renderer::TextureId(const std::shared_ptr<Texture>& tex) {
    if (!tex) return whiteTex_;
    auto& slot = textures_[tex.get()];
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        glGenTextures(1, &slot->id);
    }
    GpuTexture* g = slot.get();
    g->lastUsed = frame_;
    // A freed texture whose address was reused must not show the old pixels.
    if (g->source.Get() != tex.get()) g->version = 0;
    // The handle is stored along with the upload, so later calls and CollectGarbage can tell whose
    // pixels these are.
    if (g->version != tex->Version()) {
        g->source = tex.get();
        glBindTexture(GL_TEXTURE_2D, g->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Image rows run from the top; uv (0, 0) is the bottom-left corner, so upload bottom row first.
        const size_t row = static_cast<size_t>(tex->Width()) * 4;
        textureScratch_.resize(tex->Pixels().size());
        // Copies rows in reverse order: with a height of 4, destination row 0 takes source row 3.
        for (int y = 0; y < tex->Height(); ++y)
            std::copy_n(tex->Pixels().data() + (tex->Height() - 1 - y) * row, row,
                        textureScratch_.data() + y * row);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->Width(), tex->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     textureScratch_.data());
        // Must follow the upload of level 0, from which the smaller levels are made; the minifying
        // filter set next reads them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        g->version = tex->Version();
        ++stats_.textureUploads;
        stats_.textureUploadBytes += tex->Pixels().size();
    }
    return g->id;
}

// Uploads the default font's atlas on the first call and returns the same texture afterwards, so
// later changes to the atlas pixels are not picked up. Without a font it returns 0 and tries again
// next time. Unlike TextureId it does not flip the rows; AppendText swaps the v coordinates
// instead.
unsigned Renderer::FontTexture() {
    if (fontTex_) return fontTex_;
    Font* font = Font::Default();
    if (!font) return 0;
    glGenTextures(1, &fontTex_);
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    // The atlas has one byte per pixel. With GL's default alignment of 4, a width that is not a
    // multiple of 4 would skew the rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->AtlasWidth(), font->AtlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font->AtlasPixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return fontTex_;
}

// Queues a text for this frame; nothing is drawn yet. RenderFrame empties the queue after the
// overlay, so a lasting text has to be queued every frame.
void Renderer::DrawScreenText(std::string_view text, Vector2 position, float pixelSize, Color color,
                              TextAlignment alignment) {
    if (text.empty() || pixelSize <= 0) return;
    // The characters go into one shared string and the entry keeps offset and length, since a
    // pointer would break when the string reallocates. The offset is read before appending:
    // "Score" then "Lives" give offsets 0 and 5, both with length 5.
    screenTexts_.push_back({screenChars_.size(), text.size(), position, pixelSize, color, alignment});
    screenChars_.append(text);
}

// Queues a quad placed directly on the screen, for this frame only. Fully transparent or empty
// quads are dropped here.
void Renderer::DrawScreenQuad(Vector2 center, Vector2 size, float rotationDegrees, Color color,
                              const std::shared_ptr<Texture>& texture, bool overUi) {
    if (color.a <= 0 || size.x <= 0 || size.y <= 0) return;
    screenQuads_.push_back({center, size, rotationDegrees, color, texture, overUi, false, {0, 0, 0}});
}

// Uses the same queue as DrawScreenQuad, but the flag is true: the quad is anchored at a world
// point, and the first field holds an offset where the other kind holds its centre.
void Renderer::DrawWorldQuad(Vector3 world, Vector2 offset, Vector2 size, float rotationDegrees, Color color,
                             const std::shared_ptr<Texture>& texture, bool overUi) {
    if (color.a <= 0 || size.x <= 0 || size.y <= 0) return;
    screenQuads_.push_back({offset, size, rotationDegrees, color, texture, overUi, true, world});
}

void Renderer::DrawBars(int width, int height) {
    // The scene, shrunk to a few cells (the blur), stretched back over the
    // whole surface (cropped to cover it) and dimmed: calm, and of the game.
    const int cw = 24, ch = std::max(1, 24 * height / std::max(width, 1));
    if (!barsFbo_) {
        glGenFramebuffers(1, &barsFbo_);
        glGenRenderbuffers(1, &barsColor_);
    }
    // Storage is made again only when the row count changes, that is, when the picture's aspect
    // does.
    if (barsWidth_ != cw || barsHeight_ != ch) {
        glBindRenderbuffer(GL_RENDERBUFFER, barsColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, cw, ch);
        glBindFramebuffer(GL_FRAMEBUFFER, barsFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, barsColor_);
        barsWidth_ = cw;
        barsHeight_ = ch;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, barsFbo_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, cw, ch, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The larger ratio makes the picture cover the surface on both axes. For a 1920 by 1080
    // picture on a 1920 by 1200 surface cover is about 1.11, so about 21.6 of the 24 columns are
    // needed; rounding outwards takes columns 1 to 23.
    const float cover = std::max(static_cast<float>(surfaceWidth_) / width, static_cast<float>(surfaceHeight_) / height);
    const float spanX = surfaceWidth_ / cover * cw / width, spanY = surfaceHeight_ / cover * ch / height;
    const int sx0 = static_cast<int>(std::floor((cw - spanX) * 0.5f)), sy0 = static_cast<int>(std::floor((ch - spanY) * 0.5f));
    const int sx1 = static_cast<int>(std::ceil((cw + spanX) * 0.5f)), sy1 = static_cast<int>(std::ceil((ch + spanY) * 0.5f));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, barsFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(sx0, sy0, sx1, sy1, 0, 0, surfaceWidth_, surfaceHeight_, GL_COLOR_BUFFER_BIT, GL_LINEAR);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The list can be reused here because cameras and overlay have already been drawn.
    sprites_.clear();
    const Vector2 c[4] = {{0, 0},
                          {0, static_cast<float>(surfaceHeight_)},
                          {static_cast<float>(surfaceWidth_), static_cast<float>(surfaceHeight_)},
                          {static_cast<float>(surfaceWidth_), 0}};
    const Vector2 t[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // A black quad with alpha 0.6 over the whole surface, which leaves 40 percent of the blurred
    // picture's brightness.
    for (int k : order) sprites_.push_back({c[k].x, c[k].y, 0, t[k].x, t[k].y, 0, 0, 0, 0.6f});
    UploadSprites();
    glViewport(0, 0, surfaceWidth_, surfaceHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Matrix4x4 ortho = glm::orthoLH_NO(0.0f, static_cast<float>(surfaceWidth_), 0.0f,
                                      static_cast<float>(surfaceHeight_), -1.0f, 1.0f);
    DrawSprites(0, 6, whiteTex_, 1, ortho);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Makes the off-screen colour and depth buffers match the given size. The GL objects are created
// once and only their storage is replaced. Sizes must be positive, which RenderFrame checks before
// calling.
bool Renderer::EnsureTarget(int width, int height) {
    if (targetFbo_ && width == targetWidth_ && height == targetHeight_) return true;
    if (!targetFbo_) {
        glGenFramebuffers(1, &targetFbo_);
        glGenRenderbuffers(1, &targetColor_);
        glGenRenderbuffers(1, &targetDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("render target {}x{} incomplete", width, height);
        return false;
    }
    // The size is recorded only on success, so asking again for a size that failed makes a new
    // attempt.
    targetWidth_ = width;
    targetHeight_ = height;
    return true;
}

// Copies the last rendered picture as RGBA with the top row first. It reads the off-screen target,
// so bars and surface size have no influence. Returns false before the first target exists; width
// and height may be null.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height) const {
    if (!targetFbo_ || targetWidth_ <= 0) return false;
    const int w = targetWidth_, h = targetHeight_;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom; images start at the top.
    const size_t row = static_cast<size_t>(w) * 4;
    // Swaps rows in place from the outside in. With 5 rows, 0 and 4 change places, then 1 and 3,
    // and the middle row stays.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                         rgba.begin() + (h - 1 - y) * row);
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

// Lays out a text and adds six vertices per glyph to sprites_, already transformed by m. Callers
// note the list size before and after to know their range.
void Renderer::AppendText(const Font& font, std::string_view text, TextAlignment align, const Matrix4x4& m,
                          Color color, float centerY) {
    Vector2 size = font.Layout(text, align, glyphs_);
    // First baseline at 0; shifting by centerY x block height centres the block on the origin.
    float shift = centerY > 0 ? (size.y * 0.5f - font.Ascent()) : 0.0f;
    for (const GlyphQuad& q : glyphs_) {
        Vector3 c[4] = {{q.min.x, q.min.y + shift, 0},
                        {q.max.x, q.min.y + shift, 0},
                        {q.max.x, q.max.y + shift, 0},
                        {q.min.x, q.max.y + shift, 0}};
        // Atlas rows run from the top, so the lower corners take uvMax.y and the upper ones
        // uvMin.y.
        Vector2 t[4] = {
            {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMin.x, q.uvMin.y}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
            // There is no division by w, so m must be a plain transform and not a projection.
            Vector4 p = m * Vector4(c[k], 1.0f);
            sprites_.push_back({p.x, p.y, p.z, t[k].x, t[k].y, color.r, color.g, color.b, color.a});
        }
    }
}

// Sends the whole list at once. Call it after the last sprite is added and before DrawSprites,
// whose ranges index into this buffer. An empty list sends nothing, and its ranges have count 0.
void Renderer::UploadSprites() {
    const size_t bytes = sprites_.size() * sizeof(SpriteVertex);
    if (!bytes) return;
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    if (bytes > spriteVboCapacity_) {
        // Twice the need, so a slowly growing list seldom allocates again.
        spriteVboCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sprites_.data());
    stats_.spriteUploadBytes += bytes;
}

// Draws a vertex range of the uploaded list with the given shader mode; texture 0 is replaced by
// the white texel. Blending, culling and depth state are the caller's business. It leaves the
// sprite program current, so mesh drawing has to select its own again.
void Renderer::DrawSprites(int first, int count, unsigned texture, int mode, const Matrix4x4& viewProj) {
    if (count <= 0) return;
    glUseProgram(spriteProgram_);
    glUniformMatrix4fv(U(spriteProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(U(spriteProgram_, "uMode"), mode);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTex_);
    glBindVertexArray(spriteVao_);
    glDrawArrays(GL_TRIANGLES, first, count);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

// Makes one invisible draw per named variant, because drivers often finish compiling a program for
// a given state only at its first draw and would otherwise stall mid-game. Returns how many were
// drawn and adds names it does not know to unknown.
int Renderer::WarmUp(const std::vector<std::string>& variants, std::vector<std::string>& unknown) {
    struct Variant {
        const char* name;
        bool lit, textured, blended;
    };
    static constexpr Variant kVariants[] = {
        {"lit", true, false, false},         {"unlit", false, false, false},
        {"lit+texture", true, true, false},  {"unlit+texture", false, true, false},
        {"transparent", false, false, true},
    };
    int prepared = 0;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);  // every fragment discarded: nothing on screen changes
    glUseProgram(meshProgram_);
    // A core profile context needs some vertex array bound to draw at all; what it contains does
    // not matter as no pixel is written.
    glBindVertexArray(spriteVao_);
    glActiveTexture(GL_TEXTURE0);
    for (const std::string& name : variants) {
        const Variant* v = nullptr;
        for (const Variant& k : kVariants)
            if (name == k.name) v = &k;
        if (!v) {
            unknown.push_back(name);
            continue;
        }
        glUniform1i(U(meshProgram_, "uLit"), v->lit ? 1 : 0);
        glUniform1i(U(meshProgram_, "uShadow"), 0);
        glBindTexture(GL_TEXTURE_2D, whiteTex_);
        if (v->blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if (v->blended) glDisable(GL_BLEND);
        ++prepared;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    return prepared;
}

// Sets the per-object uniforms and draws one mesh. Camera, light and shadow uniforms must already
// be in the mesh program, where RenderCamera puts them once per camera. Blending and depth writes
// are also left as the caller set them.
void Renderer::DrawMesh(Mesh& mesh, const Matrix4x4& model, const Material& mat, bool receiveShadows) {
    GpuMesh* g = Upload(mesh);
    if (g->indexCount == 0) return;
    ++stats_.objectsDrawn;
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(U(meshProgram_, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
    // Inverse transpose, so normals stay perpendicular under uneven scale: stretching x by 2
    // multiplies a normal's x by 0.5. The shader normalizes the result.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(U(meshProgram_, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4f(U(meshProgram_, "uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform1i(U(meshProgram_, "uLit"), mat.shading == Shading::Lit ? 1 : 0);
    glUniform1i(U(meshProgram_, "uShadow"), shadowActive_ && receiveShadows ? 1 : 0);
    // Unit 0 is selected before TextureId runs, because an upload there binds to the active unit
    // and would otherwise displace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(mat.texture));
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

// Fills the shadow map for one camera and leaves the matrix in lightViewProj_ for the mesh pass.
// It runs per camera, since the box follows the view. It changes program, viewport and cull state,
// and RenderCamera sets what it needs again afterwards.
void Renderer::RenderShadowMap(Camera& cam, const Vector3& lightDir) {
    // An orthographic box around the near part of the view, looking along the light.
    const Transform* ct = cam.transform();
    // Half the shadow distance, with the centre that far ahead, so the box reaches along the view
    // from the camera to shadowDistance.
    float radius = shadowDistance * 0.5f;
    Vector3 centre = ct->Position() + ct->Forward() * radius;
    // An up vector nearly parallel to the light would leave the rotation undefined, so a steep
    // light uses forward instead.
    Vector3 up = std::abs(lightDir.y) > 0.99f ? vec3::forward : vec3::up;
    Quaternion rot = LookRotation(lightDir, up);
    // Snap the centre to whole shadow texels across the light so edges do not
    // crawl while the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(shadowSize_);
    Vector3 local = glm::conjugate(rot) * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = rot * local;
    // The eye sits three radii back and the box is six deep, so casters up to three radii before
    // or behind the centre are caught.
    Vector3 eye = centre - lightDir * (radius * 3.0f);
    Matrix4x4 view = glm::translate(glm::mat4_cast(glm::conjugate(rot)), -eye);
    Matrix4x4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 6.0f);
    lightViewProj_ = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // Its own depth state: on the very first frame nothing has set it yet
    // (the map came out empty and the first picture had no shadows).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(U(shadowProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    // Pushes stored depths slightly away from the light, more on steep faces, so surfaces do not
    // shadow themselves. The shader's bias adds to this.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glDisable(GL_CULL_FACE);  // thin and open meshes (shavings) must cast too
    // Against the light's box, not the view: a caster behind the camera or
    // beside the view still throws its shadow into it.
    const Frustum lightBox = Frustum::FromViewProjection(lightViewProj_);
    for (MeshRenderer* r : MeshRenderer::All()) {
        GameObject* go = r->gameObject();
        if (!r->Enabled() || !r->castShadows || !DrawableLayer(go, cam.cullingMask)) continue;
        const Material* mat = r->material() ? r->material() : fallback_.get();
        // Blended meshes cast no shadow, as the map can only store full cover.
        if (mat->transparent) continue;
        auto* mf = go->GetComponent<MeshFilter>();
        if (!mf || !mf->mesh()) continue;
        Matrix4x4 model = ModelMatrix(go->transform());
        if (!lightBox.Intersects(mf->mesh()->GetBounds().Transformed(model))) {
            ++stats_.shadowCastersCulled;
            continue;
        }
        GpuMesh* g = Upload(*mf->mesh());
        if (g->indexCount == 0) continue;
        ++stats_.shadowCastersDrawn;
        glUniformMatrix4fv(U(shadowProgram_, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    // Back to the picture target, into which RenderCamera goes on drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
}

// Renders one camera into the bound target. The order matters: the shadow pass comes before the
// camera's viewport and uniforms, opaque meshes fill the depth buffer before blended items test
// against it, and all sprites are built before their single upload.
void Renderer::RenderCamera(Camera& cam, bool clearColour) {
    const Transform* ct = cam.transform();
    cameraPos_ = ct->Position();
    cameraRot_ = ct->Rotation();
    // The jitter is applied after the world-to-camera step, so it moves the view along the
    // camera's own axes. cameraPos_ stays without it.
    view_ = glm::translate(Matrix4x4(1), -cam.viewJitter) * cam.WorldToCameraMatrix();
    proj_ = cam.ProjectionMatrix();
    viewProj_ = proj_ * view_;

    // Lights.
    Light* sun = nullptr;
    pointCount_ = 0;
    for (Light* l : Light::All()) {
        if (!l->gameObject() || !l->IsActiveAndEnabled()) continue;
        if (l->type == LightType::Directional) {
            // The first active directional light in creation order wins; further ones are ignored.
            if (!sun) sun = l;
        } else if (pointCount_ < Light::kMaxPointLights) {
            Vector3 p = l->transform()->Position();
            pointPos_[pointCount_ * 3 + 0] = p.x, pointPos_[pointCount_ * 3 + 1] = p.y,
                                        pointPos_[pointCount_ * 3 + 2] = p.z;
            pointColor_[pointCount_ * 3 + 0] = l->color.r * l->intensity;
            pointColor_[pointCount_ * 3 + 1] = l->color.g * l->intensity;
            pointColor_[pointCount_ * 3 + 2] = l->color.b * l->intensity;
            // The shader divides by the range, so it is kept above zero.
            pointRange_[pointCount_] = std::max(l->range, 1e-3f);
            ++pointCount_;
        }
    }
    // Reset for each camera. Without a sun the old light direction stays in place, but a black
    // colour makes it add nothing.
    lightColor_ = {0, 0, 0};
    shadowActive_ = false;
    if (sun) {
        lightDir_ = Normalized(sun->transform()->Forward());
        lightColor_ = Vector3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
        if (sun->shadows && sun->shadowStrength > 0) {
            RenderShadowMap(cam, lightDir_);
            shadowActive_ = true;
            shadowStrength_ = Clamp01(sun->shadowStrength);
        }
    }

    const int w = cam.PixelWidth(), h = cam.PixelHeight();
    // The shadow pass left its own viewport, so this must come after it.
    glViewport(0, 0, w, h);
    // Clearing depth obeys the write mask; with writes off the clear would do nothing.
    glDepthMask(GL_TRUE);
    if (clearColour) {
        const Color& bg = cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Later cameras draw over the earlier picture, with fresh depth so nothing already there
        // hides them.
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    glUseProgram(meshProgram_);
    // Shared by all mesh draws of this camera, including the blended ones after other programs
    // have run, since uniforms stay with their program.
    glUniformMatrix4fv(U(meshProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniformMatrix4fv(U(meshProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    glUniform3f(U(meshProgram_, "uLightDir"), lightDir_.x, lightDir_.y, lightDir_.z);
    glUniform3f(U(meshProgram_, "uLightColor"), lightColor_.x, lightColor_.y, lightColor_.z);
    glUniform3f(U(meshProgram_, "uAmbient"), ambientColor.r, ambientColor.g, ambientColor.b);
    glUniform1f(U(meshProgram_, "uShadowStrength"), shadowStrength_);
    glUniform1i(U(meshProgram_, "uPointCount"), pointCount_);
    if (pointCount_) {
        glUniform3fv(U(meshProgram_, "uPointPos"), pointCount_, pointPos_);
        glUniform3fv(U(meshProgram_, "uPointColor"), pointCount_, pointColor_);
        glUniform1fv(U(meshProgram_, "uPointRange"), pointCount_, pointRange_);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Meshes wind clockwise seen from outside, the opposite of GL's default.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // Opaque meshes; transparent ones wait for the sorted pass.
    transparent_.clear();
    const Vector3 fwd = ct->Forward();
    const Frustum view = Frustum::FromViewProjection(viewProj_);
    for (MeshRenderer* r : MeshRenderer::All()) {
        GameObject* go = r->gameObject();
        if (!r->Enabled() || !DrawableLayer(go, cam.cullingMask)) continue;
        auto* mf = go->GetComponent<MeshFilter>();
        if (!mf || !mf->mesh()) continue;
        const Material* mat = r->material() ? r->material() : fallback_.get();
        Matrix4x4 model = ModelMatrix(go->transform());
        // Outside the view: not drawn, not uploaded (its changes wait in the
        // mesh's record until it comes into view).
        if (!view.Intersects(mf->mesh()->GetBounds().Transformed(model))) {
            ++stats_.objectsCulled;
            continue;
        }
        if (mat->transparent) {
            // Sorted by the distance of the bounds' centre along the view direction, not the
            // straight distance to the eye. The second field is the kind: 0 for a mesh, 1 for a
            // text with its vertex range.
            Vector3 c = Vector3(model * Vector4(mf->mesh()->GetBounds().center, 1.0f));
            transparent_.push_back({Dot(c - cameraPos_, fwd), 0, r, 0, 0});
            continue;
        }
        DrawMesh(*mf->mesh(), model, *mat, r->receiveShadows);
    }

    // Texts join the transparent list; their quads are built now and uploaded once.
    sprites_.clear();
    Font* font = Font::Default();
    if (font)
        for (TextMesh* t : TextMesh::All()) {
            GameObject* go = t->gameObject();
            if (!t->Enabled() || t->overlay || t->text.empty() || t->color.a <= 0 ||
                !DrawableLayer(go, cam.cullingMask))
                continue;
            const Transform* tt = go->transform();
            Matrix4x4 m = ModelMatrix(tt);
            if (t->billboard)
                m = glm::translate(Matrix4x4(1), tt->Position()) * glm::mat4_cast(cameraRot_) *
                    glm::scale(Matrix4x4(1), tt->LossyScale());
            // Brings layout units to world size; being the rightmost factor, it applies to the
            // glyphs before the object's own transform.
            float s = t->WorldScale(*font);
            m = m * glm::scale(Matrix4x4(1), Vector3(s, s, s));
            int first = static_cast<int>(sprites_.size());
            AppendText(*font, t->text, t->alignment, m, t->color, t->centerVertically ? 1.0f : 0.0f);
            int count = static_cast<int>(sprites_.size()) - first;
            // A text that yields no quads, such as one of spaces, need not take part in sorting.
            if (count) transparent_.push_back({Dot(tt->Position() - cameraPos_, fwd), 1, t, first, count});
        }

    // Particles: quads spanned by the camera's right and up axes.
    const Vector3 right = cameraRot_ * vec3::right, upAxis = cameraRot_ * vec3::up;
    struct ParticleRange {
        const ParticleDrawList* list;
        int first, count;
    };
    // Kept between calls for its memory only; it is emptied here, and the list pointers in it are
    // used just within this call.
    static thread_local std::vector<ParticleRange> ranges;
    ranges.clear();
    for (ParticleDrawList* pl : ParticleDrawList::All()) {
        if (!pl->visible || pl->particles.empty()) continue;
        // A list without an owner has no layer to test, so every camera draws it.
        if (pl->Owner() && !DrawableLayer(pl->Owner(), cam.cullingMask)) continue;
        int first = static_cast<int>(sprites_.size());
        for (const ParticleQuad& p : pl->particles) {
            float half = p.size * 0.5f;
            float cs = std::cos(p.rotation * kDeg2Rad), sn = std::sin(p.rotation * kDeg2Rad);
            // Turns the quad in the view plane. At 90 degrees the right edge vector becomes up and
            // the up vector becomes minus right, a counterclockwise turn on screen.
            Vector3 r = (right * cs + upAxis * sn) * half, u = (upAxis * cs - right * sn) * half;
            Vector3 c[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
            Vector2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order)
                sprites_.push_back(
                    {c[k].x, c[k].y, c[k].z, t[k].x, t[k].y, p.color.r, p.color.g, p.color.b, p.color.a});
        }
        ranges.push_back({pl, first, static_cast<int>(sprites_.size()) - first});
    }
    // All particle systems share one vertex range and so one draw call.
    const int systemsFirst = static_cast<int>(sprites_.size());
    for (ParticleSystem* ps : particleSystems_) {
        if (!DrawableLayer(ps->gameObject(), cam.cullingMask)) continue;
        for (const Particle& p : ps->Particles()) {
            Vector3 pos = ps->WorldPosition(p);
            float half = p.size * 0.5f;
            Vector3 r = right * half, u = upAxis * half;
            Vector3 c[4] = {pos - r - u, pos + r - u, pos + r + u, pos - r + u};
            Vector2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            const Color color = ps->ColorOf(p);
            for (int k : order)
                sprites_.push_back({c[k].x, c[k].y, c[k].z, t[k].x, t[k].y, color.r, color.g, color.b, color.a});
        }
    }
    const int systemsCount = static_cast<int>(sprites_.size()) - systemsFirst;
    // One upload for texts and both kinds of particles; the ranges noted above index into it.
    UploadSprites();

    // Transparent pass, farthest first.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const TransparentItem& a, const TransparentItem& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against opaque depth but do not write their own, so they
    // cannot cut out what is drawn after them.
    glDepthMask(GL_FALSE);
    for (const TransparentItem& item : transparent_) {
        if (item.kind == 0) {
            auto* r = static_cast<MeshRenderer*>(item.object);
            GameObject* go = r->gameObject();
            const Material* mat = r->material() ? r->material() : fallback_.get();
            glUseProgram(meshProgram_);
            DrawMesh(*go->GetComponent<MeshFilter>()->mesh(), ModelMatrix(go->transform()), *mat,
                     r->receiveShadows);
        } else {
            // Texts are visible from both sides, so culling is off just for them and on again for
            // the next mesh.
            glDisable(GL_CULL_FACE);
            DrawSprites(item.first, item.count, FontTexture(), 0, viewProj_);
            glEnable(GL_CULL_FACE);
        }
    }

    // Particles come after all sorted items and are not sorted against them or each other.
    glDisable(GL_CULL_FACE);
    for (const ParticleRange& pr : ranges) {
        // Additive lists add their light to the picture, which gives the same sum in any order;
        // the others blend over it.
        glBlendFunc(GL_SRC_ALPHA, pr.list->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        bool textured = pr.list->texture != nullptr;
        // Mode 1 multiplies by the texture, mode 2 draws a soft round dot from the uv alone.
        DrawSprites(pr.first, pr.count, textured ? TextureId(pr.list->texture) : whiteTex_, textured ? 1 : 2,
                    viewProj_);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(systemsFirst, systemsCount, whiteTex_, 2, viewProj_);
    glEnable(GL_CULL_FACE);
    // Must be on again, or the next depth clear would have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Renders and presents one frame. The width and height are those of the picture; the surface
// around it comes from SetPresentation.
void Renderer::RenderFrame(int width, int height) {
    if (!ready_) return;
    ++frame_;
    // The cache size is carried across the reset, so a frame that returns early below still
    // reports it.
    const int cached = stats_.cachedMeshes;
    stats_ = {};
    stats_.cachedMeshes = cached;

    // Cameras by depth; the first clears the colour.
    static thread_local std::vector<Camera*> cams;
    cams.clear();
    for (Camera* c : Camera::All())
        if (c->gameObject() && c->IsActiveAndEnabled()) cams.push_back(c);
    // Insertion sort: stable (equal depths keep creation order) and allocation-free.
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);

    if (width <= 0 || height <= 0 || !EnsureTarget(width, height)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    // With no camera nobody would clear the target, and the last picture would stay on screen.
    if (cams.empty()) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    CollectParticleSystems();
    // The camera with the lowest depth, the one that also clears the colour.
    sceneCamera_ = cams.empty() ? nullptr : cams.front();
    bool first = true;
    for (Camera* c : cams) {
        // Set before rendering, as RenderCamera takes its viewport from the camera's pixel size.
        c->SetTargetSize(width, height);
        RenderCamera(*c, first);
        first = false;
    }

    // Drawn once over the result of all cameras; the queues are emptied right after, so each call
    // counts for one frame.
    DrawOverlay(width, height);
    screenTexts_.clear();
    screenChars_.clear();
    screenQuads_.clear();

    // Show it: the target stays for screenshots and pixel checks.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int x = presentX_, y = presentY_;
    if (surfaceWidth_ > width || surfaceHeight_ > height) {
        // The bars: a swapped-in back buffer holds anything at all.
        glViewport(0, 0, surfaceWidth_, surfaceHeight_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawBars(width, height);
        // DrawBars leaves the default framebuffer bound for reading too, so the picture has to be
        // selected again.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }
    // Both rectangles have the same size, so pixels are copied one to one and nothing is filtered.
    glBlitFramebuffer(0, 0, width, height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (frame_ % 120 == 0) CollectGarbage();
    // One report is enough to find the draw that broke; repeating it every frame helps nobody.
    // A browser answers glGetError only after its GPU process caught up, a stall
    // per frame, so there it looks now and then: an error waits to be read.
#if defined(__EMSCRIPTEN__)
    constexpr uint64_t kErrorCheckEvery = 60;
#else
    constexpr uint64_t kErrorCheckEvery = 1;
#endif
    if (!glErrorLogged_ && frame_ % kErrorCheckEvery == 0) {
        if (GLenum err = glGetError(); err != GL_NO_ERROR) {
            glErrorLogged_ = true;
            Log::Error("OpenGL error 0x{:x} by frame {}", static_cast<unsigned>(err), frame_);
        }
    }
    stats_.cachedMeshes = static_cast<int>(meshes_.size());
}

// Places the picture on the surface for later frames. A 1920 by 1080 picture centred on a 1920 by
// 1200 surface has x 0 and y 60. Negative values become 0, and a surface size of 0 means no bars,
// since it is not larger than the picture.
void Renderer::SetPresentation(int x, int y, int surfaceWidth, int surfaceHeight) {
    presentX_ = x > 0 ? x : 0;
    presentY_ = y > 0 ? y : 0;
    surfaceWidth_ = surfaceWidth > 0 ? surfaceWidth : 0;
    surfaceHeight_ = surfaceHeight > 0 ? surfaceHeight : 0;
}

// Runs every 120 frames, so the age limits are lower bounds. A mesh last used in frame 100 is 20
// frames old at 120 and stays, then 140 old at 240 and goes. If it is drawn again later, Upload
// makes a new entry and sends it whole.
void Renderer::CollectGarbage() {
    // Buffers of meshes nobody drew for a while (usually freed meshes) go.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second->lastUsed > 120) {
            glDeleteVertexArrays(1, &it->second->vao);
            glDeleteBuffers(1, &it->second->vbo);
            glDeleteBuffers(1, &it->second->ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture whose source is gone is freed at once; others get 600 frames.
        if (!it->second->source || frame_ - it->second->lastUsed > 600) {
            glDeleteTextures(1, &it->second->id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
