/*
 * Walks a template's node tree depth first to create the objects, and notes each added component
 * in a flat list. That list is then run through the registered field readers, and the references
 * gathered in the shared TemplateContext are assigned last, when every target exists. The context
 * also carries the error: a later stage runs only if nothing has failed so far, and a failure ends
 * in one cleanup that destroys the roots.
 */
#include "engine/template/TemplateInstantiator.h"

#include "engine/template/ComponentRegistry.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Links a created component to its template data. The data pointer aims into the template's own
// vectors, so the template must stay unchanged during the call.
struct Built {
    const TemplateComponent* data;
    Component* component;
    GameObject* owner;
};

void CreateObjects(const TemplateNode& node, Transform* parent, TemplateContext& ctx,
                   std::vector<Built>& built, GameObject*& made) {
    GameObject* go = GameObject::Create(node.name, parent);
    if (!parent) go->SetActive(false);  // a root stays inactive until fully read
    // Handed out before anything below can fail, so the caller can record a half-built root and
    // destroy it.
    made = go;
    go->SetLayer(node.layer);
    if (parent) go->SetActive(node.active);
    Transform* t = go->transform();
    t->SetLocalPosition(node.position);
    t->SetLocalRotation(Euler(node.rotation));
    t->SetLocalScale(node.scale);
    for (const TemplateComponent& c : node.components) {
        const ComponentRegistry::Entry* e = ComponentRegistry::Find(c.type);
        if (!e || !e->factory) {
            ctx.Fail(c.jsonPath + ".component", fmt::format("unknown component '{}'", c.type));
            return;
        }
        Component* comp = e->factory(*go);
        if (!comp) {
            ctx.Fail(c.jsonPath + ".component", fmt::format("component '{}' could not be added", c.type));
            return;
        }
        built.push_back({&c, comp, go});
    }
    for (const TemplateNode& child : node.children) {
        GameObject* sub = nullptr;
        CreateObjects(child, t, ctx, built, sub);
        if (ctx.Failed()) return;
    }
}

}  // namespace

bool TemplateInstantiator::Instantiate(const Template& t, const InstantiateOptions& options,
                                       std::vector<GameObject*>& roots, std::string& error) {
    TemplateContext ctx;
    ctx.file = t.File();
    ctx.assets = options.assets;
    std::vector<Built> built;

    // Pass 1: objects, components, plain fields.
    for (const TemplateNode& node : t.Roots()) {
        GameObject* root = nullptr;
        CreateObjects(node, nullptr, ctx, built, root);
        if (root) {
            ctx.roots.push_back(root);
            if (options.parent) root->transform()->SetParent(options.parent, false);
        }
        if (ctx.Failed()) break;
    }
    if (!ctx.Failed()) {
        // Fields are read in creation order: a node's components come before those of its
        // children.
        for (const Built& b : built) {
            const ComponentRegistry::Entry* e = ComponentRegistry::Find(b.data->type);
            FieldReader reader(ctx, b.data->fields, b.data->jsonPath, *b.owner);
            if (e && e->reader) e->reader(*b.component, reader);
            if (!ctx.Failed()) reader.CheckAllRead();
            if (ctx.Failed()) break;
        }
    }

    // Pass 2: references between the new objects.
    if (!ctx.Failed()) {
        for (auto& r : ctx.refs) {
            Transform* target = ctx.FindObject(r.path);
            if (!target) {
                ctx.Fail(r.jsonPath, fmt::format("no object '{}' in this template", r.path));
                break;
            }
            std::string why;
            if (!r.assign(target, why)) {
                ctx.Fail(r.jsonPath, fmt::format("'{}': {}", r.path, why));
                break;
            }
        }
    }

    if (ctx.Failed()) {
        error = ctx.error;
        for (GameObject* r : ctx.roots) Object::Destroy(r);
        return false;
    }
    // On success ctx.roots matches t.Roots() index by index, since pass 1 adds one root per node
    // in order. The caller's list is touched only here, so a failure leaves it as it was.
    for (size_t i = 0; i < ctx.roots.size(); ++i) {
        if (!options.keepRootsInactive) ctx.roots[i]->SetActive(t.Roots()[i].active);
        roots.push_back(ctx.roots[i]);
    }
    return true;
}

}  // namespace engine
