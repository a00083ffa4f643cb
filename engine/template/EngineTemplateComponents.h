// Registers the engine's own components for templates (colliders, rigid
// bodies, mesh primitives, renderers with material assets, lights, cameras,
// particle systems, UI) with their field readers, and the layer names of
// engine::Layers. Called once at start-up, before the game registers its own.
#pragma once

namespace engine {

void RegisterEngineTemplateComponents();
/// "ParticleSystem" with its emitter fields (called by RegisterEngineTemplateComponents).
void RegisterParticleTemplateComponents();
/// The UI components: "RectTransform", "Canvas", "Image", "Text", "Button", "EventTrigger",
/// "InvisibleGraphic" (called by RegisterEngineTemplateComponents).
void RegisterUiTemplateComponents();

}  // namespace engine
