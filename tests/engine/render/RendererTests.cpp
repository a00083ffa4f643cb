// Renders real frames through Mesa's software GL (offscreen or under Xvfb)
// and checks pixels. Skipped, with the reason, where no GL 3.3 exists.
#include "engine/app/Application.h"
#include "engine/core/AssetPath.h"
#include "engine/core/GameObject.h"
#include "engine/platform/FingerMapping.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputRecording.h"
#include "engine/host/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleDrawList.h"
#include "engine/render/Primitives.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/TestWorld.h"

#include <SDL.h>

#include <filesystem>
#include <functional>

using namespace engine;

namespace {

// Channels are ints rather than bytes, so differences can go negative and sums can pass 255. Alpha
// is dropped.
struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
    bool operator==(const Rgb&) const = default;
};

// Tests build a scene with the Add helpers, call Frame to step the engine and read the picture
// back, then sample it with At. The picture stays in pixels, width and height until the next read,
// so a test that needs two pictures must copy the first or keep its samples.
class RendererTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        // The base SetUp has to come first, since the window is opened on its engine. A skip here
        // keeps the test body from running, so tests need not check window for null.
        window = Window::Open(*engine, WindowOptions{"test", 270, 480, false, false, true}, &error);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 here: " << error;
    }

    // A camera at the origin looking along +z with a plain background.
    Camera* AddCamera() {
        auto* go = GameObject::Create("Camera");
        auto* cam = go->AddComponent<Camera>();
        // As a byte, 0.1 * 255 = 25.5 is rounded up to 26, which is why tests expect {26, 26, 26}
        // where nothing is drawn.
        cam->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
        cam->fieldOfView = 50;
        return cam;
    }
    // The box reaches 1 unit from its centre, so an unrotated one at z 6 shows its front face at z
    // 5. Mesh and material are made anew per call, so editing one box leaves the others alone.
    GameObject* AddBox(Vector3 pos, Quaternion rot, Color c) {
        auto* go = GameObject::Create("Box");
        go->transform()->SetPositionAndRotation(pos, rot);
        go->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Box({2, 2, 2})));
        go->AddComponent<MeshRenderer>(std::make_shared<Material>(c));
        return go;
    }
    // The direction is the way the light travels, not the way to the light.
    Light* AddSun(Vector3 direction) {
        auto* go = GameObject::Create("Sun");
        go->transform()->SetRotation(LookRotation(direction));
        return go->AddComponent<Light>();
    }
    // A failed read leaves only this helper, not the test that called it, and width and height
    // then keep their earlier values.
    void Frame() {
        StepFrames(1);
        int w = 0, h = 0;
        ASSERT_TRUE(window->GetRenderer().ReadPixels(pixels, &w, &h));
        width = w;
        height = h;
    }
    // x, y in 0..1 from the top-left of the image.
    static bool Near(Rgb a, Rgb b, int tolerance = 8) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // Clamping lets 1.0 name the last pixel: with a width of 270, 0.5 gives column 135 and 1.0
    // gives 270, cut to 269. A picture must have been read first, as pixels starts out empty.
    Rgb At(float x, float y) const {
        int px = Clamp(static_cast<int>(x * width), 0, width - 1),
            py = Clamp(static_cast<int>(y * height), 0, height - 1);
        // Rows are stored from the top, four bytes per pixel. The cast makes the whole offset a
        // size_t product.
        const uint8_t* p = &pixels[(static_cast<size_t>(py) * width + px) * 4];
        return {p[0], p[1], p[2]};
    }
    // The outcome of the write is not checked, so a picture that cannot be saved does not fail the
    // test.
    void Save(const char* name) {
        std::filesystem::create_directories(CURLWOOD_BINARY_DIR "/test-output");
        std::string error;
        ImageFile::WritePng(std::string(CURLWOOD_BINARY_DIR "/test-output/") + name, width, height, pixels,
                            &error);
    }

    Window* window = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(RendererTest, LitBoxCoversCentreAndIsDarkerAwayFromTheLight) {
    AddCamera();
    // Turned 45 degrees so two side faces meet at the centre line.
    AddBox({0, 0, 6}, Euler(0, 45, 0), Color(0.9f, 0.6f, 0.3f));
    // The visible faces have normals (-0.71, 0, -0.71) and (0.71, 0, -0.71). Against the light's
    // direction the left one gets a cosine of about 0.89; the right one comes out negative and is
    // left with ambient light.
    AddSun(Normalized(Vector3(1, -0.3f, 0.4f)));  // travels right: lights the left face
    Frame();
    Save("lit_box.png");

    const Rgb background = At(0.02f, 0.02f);
    EXPECT_EQ(background, (Rgb{26, 26, 26}));
    EXPECT_FALSE(At(0.5f, 0.5f) == background) << "the box must cover the centre";
    Rgb lit = At(0.42f, 0.5f), unlit = At(0.58f, 0.5f);
    EXPECT_GT(lit.Sum(), unlit.Sum() + 60) << "left face faces the light";
    EXPECT_GT(unlit.Sum(), background.Sum()) << "ambient still shows the dark face";
}

// Warming the variants up draws nothing anyone sees: the next frame is the
// frame it would have been, and names the renderer lacks are handed back.
TEST_F(RendererTest, WarmUpPreparesKnownVariantsAndLeavesThePictureAlone) {
    AddCamera();
    AddBox({0, 0, 6}, Euler(0, 45, 0), Color(0.9f, 0.6f, 0.3f));
    AddSun(Normalized(Vector3(1, -0.3f, 0.4f)));
    Frame();
    // A copy, because the next Frame overwrites pixels. Nothing in the scene moves, so the two
    // pictures can be compared byte for byte.
    const std::vector<uint8_t> before = pixels;
    std::vector<std::string> unknown;
    // Seven names go in: five are known and counted, while "glow" and the empty name come back in
    // the order they were given.
    int prepared = window->GetRenderer().WarmUp(
        {"lit", "unlit", "lit+texture", "unlit+texture", "transparent", "glow", ""}, unknown);
    EXPECT_EQ(prepared, 5);
    EXPECT_EQ(unknown, (std::vector<std::string>{"glow", ""}));
    Frame();
    EXPECT_EQ(pixels, before);
}

TEST_F(RendererTest, BackFacesAreCulledAndFarPlaneClips) {
    Camera* cam = AddCamera();
    // Even the front face of the box, at z 5, is past this plane.
    cam->farClipPlane = 4;  // the box at 6 lies beyond it
    AddBox({0, 0, 6}, IdentityRotation(), Color(1, 1, 1));
    Frame();
    EXPECT_EQ(At(0.5f, 0.5f), (Rgb{26, 26, 26}));

    // From inside a box only back faces face the camera: nothing is drawn.
    cam->farClipPlane = 100;
    // This box spans -1 to 1 around the camera, so the camera sees it from within.
    AddBox({0, 0, 0}, IdentityRotation(), Color(1, 0, 0));
    Frame();
    Rgb centre = At(0.5f, 0.5f);
    EXPECT_NE(centre.r, 255) << "inside faces must be culled";
    // 26 * 3 is the background's sum. Anything brighter is the white box from the first half,
    // which the far plane of 100 now lets in.
    EXPECT_GT(centre.Sum(), 26 * 3) << "the far box shows through";
}

TEST_F(RendererTest, ScreenAndWorldTextDrawPixels) {
    AddCamera();
    // A Chinese character is not in the font: skipped, the rest still draws.
    window->GetRenderer().DrawScreenText("Score 分 123", {20, 40}, 40, Color::White());
    auto* go = GameObject::Create("Label");
    // At z 6 the view reaches 6 * tan(25°) = 2.8 up from the centre, so y 1 lands at 0.5 - 1 / 5.6
    // = 0.32 from the top, inside the band counted below.
    go->transform()->SetPosition({0, 1, 6});
    auto* text = go->AddComponent<TextMesh>();
    text->text = "x2";
    text->color = Color(1, 1, 0);
    Frame();
    Save("text.png");

    // Walks the area about one pixel at a time. The threshold of 300 is well above the
    // background's 78 and below the 510 of full yellow, so blank background adds nothing to the
    // count.
    auto countBright = [&](float x0, float y0, float x1, float y1) {
        int n = 0;
        for (float y = y0; y < y1; y += 1.0f / height)
            for (float x = x0; x < x1; x += 1.0f / width)
                if (At(x, y).Sum() > 300) ++n;
        return n;
    };
    // Screen text is placed from the bottom: 40 of 480 pixels up is 1 - 40 / 480 = 0.92 from the
    // top.
    EXPECT_GT(countBright(0.0f, 0.8f, 0.9f, 0.98f), 50) << "screen text at the bottom-left";
    EXPECT_GT(countBright(0.35f, 0.25f, 0.65f, 0.5f), 20) << "3D text above the centre";
}

TEST_F(RendererTest, MeshesUploadOnlyWhenChanged) {
    AddCamera();
    GameObject* box = AddBox({0, 0, 6}, IdentityRotation(), Color(1, 1, 1));
    StepFrames(1);
    // The first step sends the new mesh. The counters describe the latest frame, so it takes a
    // second one to see zero.
    StepFrames(1);
    EXPECT_EQ(window->GetRenderer().Stats().meshUploads, 0);
    Mesh* mesh = box->GetComponent<MeshFilter>()->mesh();
    // No vertex is touched: the upload follows from the change record, not from comparing
    // contents.
    mesh->MarkChanged();
    StepFrames(1);
    EXPECT_EQ(window->GetRenderer().Stats().meshUploads, 1);
}

TEST_F(RendererTest, SwappedInMeshesUploadOnceAndShow) {
    AddCamera();
    GameObject* box = AddBox({0, 0, 6}, IdentityRotation(), Color(1, 1, 1));
    Mesh* mesh = box->GetComponent<MeshFilter>()->mesh();
    Frame();
    // Take the box out and put it back, as a generator extending its last upload does.
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int32_t> t;
    // The bounds have to be saved before SwapOut empties the mesh, since SwapInTrusted takes them
    // from the caller.
    Bounds bounds = mesh->GetBounds();
    // No frame runs between the two calls, so the renderer never meets the empty mesh and the pair
    // costs a single upload.
    mesh->SwapOut(v, n, uv, t);
    mesh->SwapInTrusted(v, n, uv, t, bounds);
    Frame();
    EXPECT_EQ(window->GetRenderer().Stats().meshUploads, 1);
    EXPECT_FALSE(At(0.5f, 0.5f) == At(0.02f, 0.02f)) << "the box still covers the centre";
    Frame();
    EXPECT_EQ(window->GetRenderer().Stats().meshUploads, 0);
}

// Four vertices and two triangles per quad, the quads stacked along z.
struct QuadLists {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<int32_t> triangles;
    // A quad's six indices point only at its own four vertices, so cutting both kinds of list to
    // the same number of quads leaves no index past the end.
    void Resize(int quads) {
        vertices.resize(4 * quads), normals.resize(4 * quads), uvs.resize(4 * quads);
        triangles.resize(6 * quads);
    }
    void Quad(float z) {
        // Taken before the four vertices are added. For the third quad it is 8, and the indices
        // become 8, 9, 10, 8, 10, 11.
        int32_t base = static_cast<int32_t>(vertices.size());
        for (Vector3 v : {Vector3(-1, -1, z), Vector3(-1, 1, z), Vector3(1, 1, z), Vector3(1, -1, z)}) {
            vertices.push_back(v);
            normals.push_back(Vector3(0, 0, -1));
            // The second coordinate carries z, so quads at different depths differ here too and a
            // block uploaded to the wrong place would not match.
            uvs.push_back(Vector2(v.x, z));
        }
        for (int32_t i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
    }
};

// The CPU lists interleaved the way the GPU holds them.
std::vector<float> Interleaved(const Mesh& m) {
    // Eight floats per vertex, in the order position, normal, texture coordinate: 32 bytes, the
    // figure the byte counts in later tests build on.
    std::vector<float> out;
    for (int i = 0; i < m.VertexCount(); ++i) {
        Vector3 p = m.Vertices()[i], n = m.Normals()[i];
        Vector2 t = m.Uvs()[i];
        out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    return out;
}

// Lends the mesh out and hands it back with `keep` quads kept, grown or cut
// to `quads`, the way a roll generator extends its last upload.
void Resume(Mesh& m, int keep, int quads) {
    // The lists are cut to the kept quads, the rest is appended, and the kept counts tell the mesh
    // which leading part is unchanged. Keeping 3 and growing to 6 passes 12 vertices and 18
    // indices as kept. The mesh must already hold that many quads, otherwise Resize pads the lists
    // with default values.
    QuadLists l;
    m.SwapOut(l.vertices, l.normals, l.uvs, l.triangles);
    l.Resize(keep);
    for (int q = keep; q < quads; ++q) l.Quad(0.01f * q);
    m.SwapInTrusted(l.vertices, l.normals, l.uvs, l.triangles,
                    Bounds::FromMinMax({-1, -1, 0}, {1, 1, 0.01f * quads}), 4 * keep, 6 * keep);
}

TEST_F(RendererTest, GpuBuffersEqualTheMeshAfterEveryPartialUpload) {
    AddCamera();
    auto mesh = std::make_shared<Mesh>("grower");
    auto* go = GameObject::Create("Grower");
    go->transform()->SetPosition({0, 0, 6});
    go->AddComponent<MeshFilter>(mesh);
    go->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(1, 1, 1)));
    // Starting from an empty mesh, this keeps nothing and builds the first four quads.
    Resume(*mesh, 0, 4);

    struct Step {
        const char* name;
        std::function<void(Mesh&)> edit;
        bool partial;  ///< fewer bytes than the whole mesh go up
    };
    // Counts up over all pokes, so each poke writes a value no earlier poke wrote and a missed
    // upload cannot match by chance.
    int edits = 0;
    // Moves one vertex and changes its texture coordinate, then marks just that vertex. One mark
    // has to cover both lists.
    auto poke = [&edits](Mesh& m, size_t i) {
        m.MutableVertices()[i].x += 0.25f;
        m.MutableUvs()[i].y = static_cast<float>(++edits);
        m.MarkVerticesChanged(i, i + 1);
    };
    // The steps build on one another and cannot be reordered freely: the quad count runs 4, 6, 6,
    // 2, 40, 45, 10, 12, 90, 160, 160, and each resume keeps quads that the step before left
    // behind.
    const Step steps[] = {
        {"grown by two quads", [](Mesh& m) { Resume(m, 3, 6); }, true},
        {"two in-place edits between frames", [&](Mesh& m) { poke(m, 2), poke(m, 20); }, true},
        {"shrunk", [](Mesh& m) { Resume(m, 2, 2); }, true},
        {"grown past the buffer (the new one keeps the old contents)", [](Mesh& m) { Resume(m, 2, 40); },
         true},
        {"grown within the headroom", [](Mesh& m) { Resume(m, 39, 45); }, true},
        {"rebuilt through the setters",
         [](Mesh& m) {
             QuadLists l;
             for (int q = 0; q < 10; ++q) l.Quad(0.05f * q);
             // Clearing first drops the old indices, which would reach past the 40 new vertices.
             // Vertices then go in before triangles, because the checked setter empties the
             // triangle list when an index has no vertex.
             m.Clear();
             m.SetVertices(l.vertices);
             m.SetTriangles(l.triangles);
             m.SetNormals(l.normals);
             m.SetUvs(l.uvs);
         },
         false},
        {"grown after the rebuild", [](Mesh& m) { Resume(m, 9, 12); }, true},
        {"rebuilt larger than the buffer through the setters",
         [](Mesh& m) {
             // No Clear this time: the mesh grows from 12 to 90 quads, so the old indices stay
             // valid while the lists are replaced one by one.
             QuadLists l;
             for (int q = 0; q < 90; ++q) l.Quad(0.01f * q);
             m.SetVertices(l.vertices);
             m.SetTriangles(l.triangles);
             m.SetNormals(l.normals);
             m.SetUvs(l.uvs);
         },
         false},
        {"grown past the buffer again", [](Mesh& m) { Resume(m, 89, 160); }, true},
        {"edited, lent out and taken empty, then handed back",
         [&](Mesh& m) {
             // This edit has reached no GPU copy when the lists leave the mesh. Although
             // everything is handed back as kept, the vertex must still be recorded as changed, or
             // the buffer would hold its old value.
             poke(m, 45);
             QuadLists l;
             m.SwapOut(l.vertices, l.normals, l.uvs, l.triangles);
             Frame();  // the renderer sees the mesh empty
             m.SwapInTrusted(l.vertices, l.normals, l.uvs, l.triangles,
                             Bounds::FromMinMax({-1, -1, 0}, {1, 1, 0.12f}), l.vertices.size(),
                             l.triangles.size());
         },
         true},
    };
    // Sends the starting mesh, so the first step is measured against an existing buffer.
    Frame();
    Renderer& r = window->GetRenderer();
    std::vector<float> gpuVertices;
    std::vector<int32_t> gpuIndices;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit(*mesh);
        Frame();
        // Reads back what the buffers really hold. The floats are copied and not computed, so
        // exact equality is right.
        ASSERT_TRUE(r.ReadMeshBuffers(*mesh, gpuVertices, gpuIndices));
        EXPECT_EQ(gpuVertices, Interleaved(*mesh));
        EXPECT_EQ(gpuIndices, std::vector<int32_t>(mesh->Triangles().begin(), mesh->Triangles().end()));
        // The comparison is evaluated first and its result matched with the flag. A shrink counts
        // as partial as well, since sending nothing is fewer bytes than the whole.
        EXPECT_EQ(r.Stats().meshUploadBytes < r.Stats().meshWholeBytes, step.partial)
            << r.Stats().meshUploadBytes << " of " << r.Stats().meshWholeBytes << " bytes";
    }

    // Out of view it is neither drawn nor sent; its changes wait for it.
    go->transform()->SetPosition({0, 0, -20});
    // Cuts the mesh from 160 quads to 11 and grows it to 14, so changes start at vertex 44 and
    // index 66. The poke below pulls the vertex range back to 3.
    Resume(*mesh, 11, 14);
    poke(*mesh, 3);
    Frame();
    EXPECT_EQ(r.Stats().meshUploadBytes, 0u);
    EXPECT_EQ(r.Stats().objectsDrawn, 0);
    EXPECT_EQ(r.Stats().objectsCulled, 1);
    // Keeps 13 quads, but quads 11 and 12 still have not been sent, so the record must go on
    // starting at quad 11.
    Resume(*mesh, 13, 15);
    go->transform()->SetPosition({0, 0, 6});
    Frame();
    ASSERT_TRUE(r.ReadMeshBuffers(*mesh, gpuVertices, gpuIndices));
    EXPECT_EQ(gpuVertices, Interleaved(*mesh)) << "the union of the edits made while culled went up";
    EXPECT_EQ(gpuIndices, std::vector<int32_t>(mesh->Triangles().begin(), mesh->Triangles().end()));
    // Vertices 3 to 60 are 57 * 32 = 1824 bytes and indices 66 to 90 are 24 * 4 = 96, together
    // 1920.
    EXPECT_EQ(r.Stats().meshUploadBytes, (15 * 4 - 3) * 32u + (15 - 11) * 6 * 4u)
        << "vertices from the poked one on, indices from quad 11 on";
}

TEST_F(RendererTest, CountersShowBytesSentAndObjectsDrawnOrCulled) {
    AddCamera();
    GameObject* box = AddBox({0, 0, 6}, IdentityRotation(), Color(1, 1, 1));
    AddBox({-30, 0, 6}, IdentityRotation(), Color(1, 0, 0));  // far left of the view
    AddBox({0, 0, -6}, IdentityRotation(), Color(0, 1, 0));   // behind the camera
    Renderer& r = window->GetRenderer();
    Frame();
    // Each of the six faces has four vertices of its own, as the normals differ at the corners:
    // 768 + 144 = 912 bytes.
    const size_t boxBytes = 24 * 32 + 36 * 4;  // a box: 24 vertices, 12 triangles
    EXPECT_EQ(r.Stats().objectsDrawn, 1);
    EXPECT_EQ(r.Stats().objectsCulled, 2);
    EXPECT_EQ(r.Stats().meshUploadBytes, boxBytes) << "culled boxes are not sent either";
    Frame();
    EXPECT_EQ(r.Stats().meshUploadBytes, 0u) << "an unchanged mesh sends nothing";
    EXPECT_EQ(r.Stats().meshUploads, 0);

    Mesh* mesh = box->GetComponent<MeshFilter>()->mesh();
    mesh->MutableVertices()[7].y += 0.1f;
    mesh->MarkVerticesChanged(7, 8);
    Frame();
    EXPECT_EQ(r.Stats().meshUploadBytes, 32u) << "one vertex";
    EXPECT_EQ(r.Stats().meshWholeBytes, boxBytes);

    r.partialUploads = false;
    // The mark is needed again: without a recorded change the frame would send nothing, whatever
    // the switch says.
    mesh->MarkVerticesChanged(7, 8);
    Frame();
    EXPECT_EQ(r.Stats().meshUploadBytes, boxBytes) << "whole uploads for comparison";
    r.partialUploads = true;
}

TEST_F(RendererTest, CastersOutsideTheViewStillShadowIt) {
    Camera* cam = AddCamera();
    // Looking down 50 degrees from a height of 6, the centre of the view meets the ground 6 /
    // tan(50°) = 5 ahead, near z 3.
    cam->transform()->SetPositionAndRotation({0, 6, -2}, Euler(50, 0, 0));
    auto* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Plane({60, 60})));
    ground->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(1, 1, 1)));
    Light* sun = AddSun(Normalized(Vector3(0, -1, 1.5f)));  // falls forward, shadows run along +z
    sun->shadowStrength = 1;
    // A tall wall well behind the camera: its shadow reaches the middle of the view.
    auto* wall = GameObject::Create("Wall");
    // Centred at half its height, the wall stands on the ground. The light moves 1.5 forward per
    // unit down, so the edge 12 up at z -10 throws its shadow to z 8, well past the view's centre
    // at z 3.
    wall->transform()->SetPosition({0, 6, -11});
    wall->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Box({6, 12, 2})));
    wall->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(1, 0, 0)));
    Frame();  // the very first frame: the shadow pass sets its own depth state
    Save("shadow_from_outside.png");
    Renderer& r = window->GetRenderer();
    // Drawing and shadow casting are culled separately: the wall is counted as culled for the
    // camera and still as one of two casters.
    EXPECT_EQ(r.Stats().objectsDrawn, 1) << "only the ground is in view";
    EXPECT_EQ(r.Stats().objectsCulled, 1);
    EXPECT_EQ(r.Stats().shadowCastersDrawn, 2);
    const Rgb shaded = At(0.5f, 0.5f);

    wall->transform()->SetPosition({200, 6, -11});  // out of the light's box too
    Frame();
    EXPECT_EQ(r.Stats().shadowCastersCulled, 1);
    const Rgb lit = At(0.5f, 0.5f);
    EXPECT_GT(lit.Sum(), shaded.Sum() + 60) << "the wall's shadow darkened the centre";
}

TEST_F(RendererTest, ScreenshotWritesAPng) {
    AddCamera();
    std::string path = CURLWOOD_BINARY_DIR "/test-output/screenshot_test.png";
    std::filesystem::create_directories(CURLWOOD_BINARY_DIR "/test-output");
    // A picture left by an earlier run would otherwise satisfy the size check.
    std::filesystem::remove(path);
    // The request is only noted here; the picture is taken during the next step.
    window->RequestScreenshot(path);
    StepFrames(1);
    EXPECT_TRUE(window->ScreenshotWritten()) << window->ScreenshotError();
    EXPECT_GT(std::filesystem::file_size(path), 100u);

    // The folder does not exist. The failed request must also replace the success reported by the
    // one before it.
    window->RequestScreenshot("/nonexistent-dir/x.png");
    StepFrames(1);
    EXPECT_FALSE(window->ScreenshotWritten());
}

TEST_F(RendererTest, PointLightsSwitchOnAndOff) {
    AddCamera();
    auto* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -1, 6});
    ground->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Plane({20, 20})));
    ground->AddComponent<MeshRenderer>(std::make_shared<Material>(Color(1, 1, 1)));
    auto* lampGo = GameObject::Create("Lamp");
    lampGo->transform()->SetPosition({0, 0, 6});
    auto* lamp = lampGo->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->range = 4;
    lamp->intensity = 2;

    Frame();
    // The first sample meets the ground near z 5.4, about 1.2 from the lamp. The second meets it
    // near z 2.2, about 3.9 away with a range of 4, where the lamp's share has faded to nothing.
    Rgb on = At(0.5f, 0.7f), far = At(0.5f, 0.98f);
    lamp->SetEnabled(false);
    Frame();
    Rgb off = At(0.5f, 0.7f);
    EXPECT_GT(on.Sum(), off.Sum() + 100) << "the lamp lights the ground below it";
    EXPECT_EQ(off, far) << "without the lamp only ambient light remains";
    EXPECT_GT(on.Sum(), far.Sum() + 100) << "out of range the lamp adds nothing";
}

TEST_F(RendererTest, TransparentMeshesBlendBackToFront) {
    AddCamera();
    auto quad = [](Vector3 pos, Color c) {
        auto* go = GameObject::Create("Quad");
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Quad({20, 20})));
        go->AddComponent<MeshRenderer>(std::make_shared<Material>(c, Shading::Unlit, true));
    };
    // Created near first: drawing in creation order would put blue on top.
    quad({0, 0, 5}, Color(1, 0, 0, 0.6f));
    // With plain alpha blending, blue over the background gives about (10, 10, 163), and red over
    // that about (157, 4, 65). In the other order blue would win.
    quad({0, 0, 8}, Color(0, 0, 1, 0.6f));
    Frame();
    Rgb c = At(0.5f, 0.5f);
    EXPECT_GT(c.r, c.b + 40) << "the nearer red quad is drawn last";
    EXPECT_GT(c.b, 30) << "the blue one shows through";
}

TEST_F(RendererTest, TexturesMapUvOriginToTheBottomLeft) {
    AddCamera();
    // Rows from the top: red green / blue white.
    auto tex = std::make_shared<Texture>(2, 2,
                                         std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255,  //
                                                              0, 0, 255, 255, 255, 255, 255, 255});
    // Unlit shading keeps light out of the result, so the texture's colours can be compared
    // directly.
    auto mat = std::make_shared<Material>(Color::White(), Shading::Unlit);
    mat->texture = tex;
    auto* go = GameObject::Create("Picture");
    go->transform()->SetPosition({0, 0, 3});
    go->AddComponent<MeshFilter>(std::make_shared<Mesh>(primitives::Quad({1, 1})));
    go->AddComponent<MeshRenderer>(mat);
    Frame();
    // The quad spans the middle of the view; sample the centre of each quarter.
    float dx = 0.5f / (3 * std::tan(25 * kDeg2Rad) * 2 * width / height) / 2;
    // The view is 2 * 3 * tan(25°) = 2.8 high at z 3, so half the quad covers 0.18 of it and the
    // middle of a quarter lies 0.09 from the centre. Those points are also the centres of the four
    // texels, away from the borders between colours.
    float dy = 0.5f / (3 * std::tan(25 * kDeg2Rad) * 2) / 2;
    EXPECT_TRUE(Near(At(0.5f - dx, 0.5f - dy), Rgb{255, 0, 0})) << "top-left";
    EXPECT_TRUE(Near(At(0.5f + dx, 0.5f - dy), Rgb{0, 255, 0})) << "top-right";
    EXPECT_TRUE(Near(At(0.5f - dx, 0.5f + dy), Rgb{0, 0, 255})) << "bottom-left";
    EXPECT_TRUE(Near(At(0.5f + dx, 0.5f + dy), Rgb{255, 255, 255})) << "bottom-right";
}

TEST_F(RendererTest, ParticleListsDrawWhileVisible) {
    AddCamera();
    auto* go = GameObject::Create("Sparks");
    // The list is not passed to the renderer: making it with its owner is enough for it to be
    // drawn.
    ParticleDrawList list(go);
    list.particles.push_back({{0, 0, 5}, 2.0f, Color(0, 1, 0, 1), 0});
    Frame();
    EXPECT_GT(At(0.5f, 0.5f).g, 150);
    list.visible = false;
    Frame();
    EXPECT_EQ(At(0.5f, 0.5f), (Rgb{26, 26, 26}));
    // Turned back on first, so that only the inactive owner can be what hides the particles.
    list.visible = true;
    go->SetActive(false);
    Frame();
    EXPECT_EQ(At(0.5f, 0.5f), (Rgb{26, 26, 26})) << "an inactive owner hides its particles";
}

TEST_F(RendererTest, CanvasesDrawImagesFillsAndTextOverTheScene) {
    AddCamera();
    AddBox({0, 0, 6}, IdentityRotation(), Color(1, 1, 1));
    auto makeCanvas = [](int order) {
        auto* go = GameObject::Create("Canvas");
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        return canvas;
    };
    // A rect anchored to stretch over the whole canvas.
    auto fullRect = [](Canvas* canvas, const char* name) {
        // Anchors at opposite corners with no size added make the rect exactly as large as its
        // canvas.
        auto* go = GameObject::Create(name, canvas->transform());
        RectTransform* rt = RectTransform::Of(go);
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        return go;
    };
    // The higher order is created first, so drawing in creation order would cover the bar with the
    // blue canvas.
    Canvas* top = makeCanvas(10);
    Canvas* bottom = makeCanvas(0);  // created later but ordered below
    auto* bar = fullRect(top, "Bar")->AddComponent<Image>();
    bar->color = Color(1, 0, 0, 1);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->SetFillAmount(0.5f);
    auto* under = fullRect(bottom, "Under")->AddComponent<Image>();
    under->color = Color(0, 0, 1, 1);
    auto* label = fullRect(top, "Label")->AddComponent<Text>();
    label->text = "88 分";
    // In canvas units: 1080 of them span 270 pixels, so 300 becomes 75 pixels, about 0.16 of the
    // height. That keeps the label in the band counted below and clear of the samples at 0.3.
    label->fontSize = 300;
    label->color = Color(0, 1, 0, 1);
    label->alignment = TextAnchor::LowerLeft;
    Frame();
    Save("canvas.png");

    EXPECT_TRUE(Near(At(0.25f, 0.3f), Rgb{255, 0, 0})) << "left half: the filled bar over the blue canvas";
    EXPECT_TRUE(Near(At(0.75f, 0.3f), Rgb{0, 0, 255})) << "right half: the lower canvas, over the box";
    int green = 0;
    for (float y = 0.8f; y < 1.0f; y += 1.0f / height)
        for (float x = 0; x < 0.5f; x += 1.0f / width) green += At(x, y).g > 200;
    EXPECT_GT(green, 100) << "the label at the lower left";

    bar->gameObject()->SetActive(false);
    Frame();
    EXPECT_TRUE(Near(At(0.25f, 0.3f), Rgb{0, 0, 255})) << "an inactive image draws nothing";
}

// The page fetches pictures the first level does not show after it starts: one
// drawn before it came shows in its colour, and once told, the renderer reads
// it on the next draw (a missing picture is otherwise reported only once).
TEST_F(RendererTest, ASpriteThatArrivesLateIsDrawnOnceTheMissingOnesAreForgotten) {
    curlwood::test::AssetFolder assets;
    // Puts the root back on every way out, a failed ASSERT included. Being declared after assets
    // it is destroyed before it, so the root is restored before the temporary folder object goes.
    struct RootBack {
        std::string root;
        ~RootBack() { AssetPath::SetRoot(root); }
    } rootBack{AssetPath::Root()};
    AssetPath::SetRoot(assets.Root().string());
    std::filesystem::create_directories(assets.Root() / "Game/UI/Sprite");
    AddCamera();
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* go = GameObject::Create("Picture", canvasObject->transform());
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    auto* picture = go->AddComponent<Image>();
    picture->color = Color::White();
    // Named without an extension; the file written later is Late.png.
    picture->sprite = "Assets/Game/UI/Sprite/Late";

    Frame();
    EXPECT_TRUE(Near(At(0.5f, 0.5f), Rgb{255, 255, 255})) << "not there yet: its colour only";
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    ASSERT_TRUE(ImageFile::WritePng((assets.Root() / "Game/UI/Sprite/Late.png").string(), 1, 1, red, nullptr));
    // The file exists by now, but the renderer still remembers it as missing.
    Frame();
    EXPECT_TRUE(Near(At(0.5f, 0.5f), Rgb{255, 255, 255})) << "a missing picture is not looked for every frame";
    window->GetRenderer().ForgetMissingSprites();
    Frame();
    EXPECT_TRUE(Near(At(0.5f, 0.5f), Rgb{255, 0, 0})) << "arrived, and read again";
}

TEST_F(RendererTest, WindowEventsBecomeFingersFocusAndQuit) {
    // Input and application state are static and outlive a test, so they are reset before and
    // after.
    Input::Reset();
    Application::ResetForTests();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;  // window y runs down from the top
    // SDL copies the event into its queue and nothing happens until the next step pumps it, so
    // both events here arrive in one frame.
    SDL_PushEvent(&e);
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&f);
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Vector2 p = Input::GetTouch(0).position;
    EXPECT_FLOAT_EQ(p.x, 10.5f);
    // Window rows count down and touch positions count up. The half aims at the middle of the
    // pixel: row 20 of 480 becomes 459.5.
    EXPECT_FLOAT_EQ(p.y, 480 - 20 - 0.5f) << "pixels from the bottom";
    EXPECT_FALSE(Application::IsFocused());

    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    StepFrames(1);
    EXPECT_TRUE(engine->QuitRequested());
    Input::Reset();
    Application::ResetForTests();
}

TEST_F(RendererTest, WhileAReplayPlaysTheWindowHandsOverNoInputButStillCloses) {
    Input::Reset();
    Application::ResetForTests();
    // This switch is process-wide and must be turned off again at the end, or later tests would
    // receive no window input.
    InputRecording::SetLiveInputMuted(true);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&f);
    SDL_Event m{};
    m.type = SDL_WINDOWEVENT;
    m.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&m);
    StepFrames(1);
    // Of the three events none may get through: no finger, no lost focus and no pause from
    // minimising.
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_FALSE(Application::IsPaused());
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    StepFrames(1);
    EXPECT_TRUE(engine->QuitRequested()) << "the viewer may still close the window";
    InputRecording::SetLiveInputMuted(false);
    Input::Reset();
    Application::ResetForTests();
}

TEST_F(RendererTest, AClickInTheWindowPressesAUiButton) {
    Input::Reset();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* canvasGo = GameObject::Create("Form");
    canvasGo->AddComponent<Canvas>();
    // A button over the window's lower-left quarter (canvas is 1080 wide).
    auto* go = GameObject::Create("Button", canvasGo->transform());
    auto* rt = RectTransform::Of(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    // With four canvas units per pixel this covers 135 by 240 pixels from the lower-left corner.
    // The click at (40, 440) is 40 pixels above the bottom and hits; the one at (250, 40) is too
    // far right and too high.
    rt->SetSizeDelta({540, 960});
    rt->SetAnchoredPosition({0, 0});
    go->AddComponent<Image>();
    int clicks = 0;
    go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    auto press = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;  // from the top
        SDL_PushEvent(&e);
    };
    press(SDL_MOUSEBUTTONDOWN, 40, 440);
    StepFrames(2);
    press(SDL_MOUSEBUTTONUP, 40, 440);
    StepFrames(2);
    EXPECT_EQ(clicks, 1) << "down and up over the button";
    press(SDL_MOUSEBUTTONDOWN, 250, 40);
    StepFrames(2);
    press(SDL_MOUSEBUTTONUP, 250, 40);
    StepFrames(2);
    EXPECT_EQ(clicks, 1) << "a click above the button misses it";
    Input::Reset();
}

// A landscape window: the portrait game in the middle, black bars at the
// sides, the UI laid out in the game's rectangle and clicks mapped into it.
TEST_F(RendererTest, AResizedWindowPillarboxesTheGameAndMapsClicksIntoIt) {
    Input::Reset();
    // The SDL handle is fetched through the GL context that is current on this thread.
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 480, 270);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;  // in case the driver sends none for a hidden window
    SDL_PushEvent(&resized);
    AddCamera()->backgroundColor = Color(0, 0.5f, 1, 1);
    StepFrames(1);
    ASSERT_EQ(window->PixelWidth(), 480);
    const Letterbox::Rect view = window->GameView();
    // The portrait shape 9:16 at a height of 270 gives a width of 151.9, rounded to 152, and (480
    // - 152) / 2 = 164 is left on either side.
    EXPECT_EQ(view, (Letterbox::Rect{164, 0, 152, 270}));
    EXPECT_EQ(Canvas::ScreenSize(), Vector2(152, 270)) << "the UI lays out in the game's rectangle";

    int w = 0, h = 0;
    // Reads the whole window with its bars, unlike Frame, which reads the renderer's picture.
    // Storing the size in width and height lets At sample this image.
    ASSERT_TRUE(window->ReadWindowPixels(pixels, &w, &h));
    width = w;
    height = h;
    ASSERT_EQ(w, 480);
    ASSERT_EQ(h, 270);
    // The bars show the scene stretched over them, dimmed: the sky's blue, darker.
    EXPECT_TRUE(Near(At(0.05f, 0.5f), Rgb{0, 51, 102})) << "left bar";
    // The sky is (0, 127.5, 255) in bytes; 0.4 of that is the expected (0, 51, 102).
    EXPECT_TRUE(Near(At(0.95f, 0.5f), Rgb{0, 51, 102})) << "right bar";
    EXPECT_TRUE(Near(At(0.5f, 0.5f), Rgb{0, 128, 255})) << "the game's camera in the middle";
    Save("pillarbox.png");
    std::vector<uint8_t> game;
    window->ReadLastFrame(game);
    EXPECT_EQ(game.size(), size_t{152} * 270 * 4) << "the game picture alone";

    auto press = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    press(SDL_MOUSEBUTTONDOWN, 20, 100);  // on the left bar: outside the game
    StepFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    // This release belongs to a press that never became a finger, so it must not disturb the new
    // press queued in the same frame.
    press(SDL_MOUSEBUTTONUP, 20, 100);
    press(SDL_MOUSEBUTTONDOWN, 200, 100);
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    // The bar's width is taken off x and y is flipped: (36.5, 169.5).
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200.5f - 164, 270 - 100 - 0.5f));
    press(SDL_MOUSEBUTTONUP, 200, 100);
    StepFrames(2);
    Input::Reset();
}

// The keyboard: the space bar is a finger beside the mouse (its auto-repeat
// adds nothing), F11 switches full screen and back, Esc quits.
TEST_F(RendererTest, SpaceBarIsASecondFingerF11SwitchesFullScreenAndEscQuits) {
    Input::Reset();
    auto key = [](Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 50;
    mouse.button.y = 50;
    SDL_PushEvent(&mouse);
    key(SDL_KEYDOWN, SDLK_SPACE);
    // Held keys repeat as further key-down events with the repeat flag set. Counting them as
    // presses would give more than two touches below.
    key(SDL_KEYDOWN, SDLK_SPACE, true);
    key(SDL_KEYDOWN, SDLK_SPACE, true);
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, FingerMapping::kSpaceBarFinger);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(135, 240)) << "the middle of the game";
    key(SDL_KEYUP, SDLK_SPACE);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    // A lifted finger stays listed for one frame with the phase Ended and is gone in the next.
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1) << "the mouse stays down";
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    // Compared with the starting state rather than with false, so the check holds whichever way
    // the window opens.
    const bool before = window->IsFullscreen();
    key(SDL_KEYDOWN, SDLK_F11);
    // Letting go of the key must not switch back, or the mode would look unchanged after the step.
    key(SDL_KEYUP, SDLK_F11);
    StepFrames(1);
    EXPECT_NE(window->IsFullscreen(), before);
    key(SDL_KEYDOWN, SDLK_F11);
    StepFrames(1);
    EXPECT_EQ(window->IsFullscreen(), before);
    EXPECT_FALSE(engine->QuitRequested());

    key(SDL_KEYDOWN, SDLK_ESCAPE);
    StepFrames(1);
    EXPECT_TRUE(engine->QuitRequested());
    Input::Reset();
}

// A minimised window idles until it comes back, but never past a quit.
TEST_F(RendererTest, AMinimisedWindowPausesAndStillQuits) {
    Application::ResetForTests();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    SDL_Event q{};
    q.type = SDL_QUIT;
    // The quit is queued before the step, because a minimised window waits inside the step and
    // nothing could be pushed from here meanwhile.
    SDL_PushEvent(&q);
    StepFrames(1);
    EXPECT_TRUE(Application::IsPaused());
    // No focus event was sent: minimising alone must clear the focus as well.
    EXPECT_FALSE(Application::IsFocused());
    EXPECT_TRUE(engine->QuitRequested());
    Application::ResetForTests();
}

}  // namespace
