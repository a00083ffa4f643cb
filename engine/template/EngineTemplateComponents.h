// Registers the engine's own components for templates (colliders, rigid
// bodies, mesh primitives, renderers with material assets, lights, cameras,
// particle systems)
// with their field readers, and the layer names of engine::Layers. Called once at start-up, before
// the game registers its own.
#pragma once

namespace engine {

void RegisterEngineTemplateComponents();
/// "ParticleSystem" with its emitter fields (called by RegisterEngineTemplateComponents).
void RegisterParticleTemplateComponents();

}  // namespace engine
