// Template readers of the UI components: layout rects, canvases, images,
// texts, buttons, pointer-event triggers and invisible touch targets. Forms
// are written with these.
#include "engine/template/ComponentRegistry.h"
#include "engine/template/EngineTemplateComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InvisibleGraphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

namespace {
// Starts from the current colour and writes back only after a successful read, so the colour keeps
// its value whenever f.Color answers false.
bool ReadColour(FieldReader& f, const char* name, Color& c) {
    Vector4 v{c.r, c.g, c.b, c.a};
    if (!f.Color(name, v)) return false;
    c = Color(v.x, v.y, v.z, v.w);
    return true;
}

// Reads the fields that the graphics share. It fits the reader signature as it stands, so
// InvisibleGraphic is registered with it directly.
void ReadGraphic(Graphic& g, FieldReader& f) {
    ReadColour(f, "color", g.color);
    f.Bool("raycastTarget", g.raycastTarget);
}

// False if either component is NaN or infinite, which keeps such values out of the rect's setters.
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

void RegisterUiTemplateComponents() {
    // Anchors and pivot first: the anchored position is measured from them.
    ComponentRegistry::Register<RectTransform>("RectTransform", [](RectTransform& rt, FieldReader& f) {
        Vector2 v;
        // The order of this list, not the order of the JSON keys, decides when each setter runs.
        // An anchoredPosition written first in the file is still applied last, after anchors,
        // pivot and size.
        const char* names[] = {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"};
        for (const char* n : names) {
            // An absent field is skipped and the loop goes on; a present one that cannot be read
            // ends the reader, so the fields after it are not applied.
            if (!f.Has(n)) continue;
            if (!f.Vector2(n, v)) return;
            if (!Finite(v)) {
                f.Error(n, "expected finite numbers");
                return;
            }
            std::string name = n;
            if (name == "anchorMin")
                rt.SetAnchorMin(v);
            else if (name == "anchorMax")
                rt.SetAnchorMax(v);
            else if (name == "pivot")
                rt.SetPivot(v);
            else if (name == "sizeDelta")
                rt.SetSizeDelta(v);
            else
                rt.SetAnchoredPosition(v);
        }
    });
    ComponentRegistry::Register<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
        // Enum gives an index into the name list, so "height" gives 1 and selects MatchHeight.
        // Without a successful read the canvas keeps its mode.
        int match = 0;
        if (f.Enum("matchMode", match, {"width", "height"}))
            c.matchMode = match == 0 ? ScreenMatchMode::MatchWidth : ScreenMatchMode::MatchHeight;
        int order = c.SortingOrder();
        if (f.Int("sortingOrder", order)) c.SetSortingOrder(order);
    });
    ComponentRegistry::Register<Image>("Image", [](Image& img, FieldReader& f) {
        ReadGraphic(img, f);
        f.AssetPath("sprite", img.sprite);
        int type = 0;
        if (f.Enum("type", type, {"simple", "filled"}))
            img.type = type == 0 ? Image::Type::Simple : Image::Type::Filled;
        int method = 0;
        if (f.Enum("fillMethod", method, {"horizontal", "radial360"}))
            img.fillMethod = method == 0 ? Image::FillMethod::Horizontal : Image::FillMethod::Radial360;
        // The value is already in the image when the range is checked; one such as 4 is reported
        // as an error.
        if (f.Int("fillOrigin", img.fillOrigin) && (img.fillOrigin < 0 || img.fillOrigin > 3))
            f.Error("fillOrigin", "expected 0 to 3");
        f.Bool("fillClockwise", img.fillClockwise);
        float amount = img.FillAmount();
        if (f.Float("fillAmount", amount)) img.SetFillAmount(amount);
    });
    ComponentRegistry::Register<Text>("Text", [](Text& t, FieldReader& f) {
        ReadGraphic(t, f);
        f.String("text", t.text);
        float size = t.fontSize;
        if (f.Float("fontSize", size)) {
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // along with 0, negatives and sizes of 1e6 or more.
            if (!(size > 0 && size < 1e6f))
                f.Error("fontSize", "expected a size above 0");
            else
                t.SetFontSize(size);
        }
        int align = static_cast<int>(t.alignment);
        // The names must stay in TextAnchor's order, because the index is cast straight to the
        // enum: "middleCenter" is index 4.
        if (f.Enum("alignment", align,
                   {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter", "middleRight",
                    "lowerLeft", "lowerCenter", "lowerRight"}))
            t.alignment = static_cast<TextAnchor>(align);
        f.AssetPath("font", t.font);
    });
    // A button tints the graphic on its own object.
    ComponentRegistry::Register<Button>("Button", [](Button& b, FieldReader& f) {
        ReadColour(f, "normalColor", b.normalColor);
        ReadColour(f, "pressedColor", b.pressedColor);
        ReadColour(f, "disabledColor", b.disabledColor);
        bool interactable = b.Interactable();
        // Comes last because SetInteractable applies the tint at once and must see the colours
        // read above.
        if (f.Bool("interactable", interactable)) b.SetInteractable(interactable);
    });
    // Entries need listeners, which code adds; the template only places the trigger.
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
    ComponentRegistry::Register<InvisibleGraphic>("InvisibleGraphic", ReadGraphic);
}

}  // namespace engine
