#include "Engine/Scene.h"

// Defined where the world update reads them; the pointers are constant-initialised
// to null, so the game may make their objects during static initialisation, in
// its own order, without depending on the order of translation units.
std::vector<SharedPointer<Engine::Actor>> actorList;
Graphics::Camera* sceneCamera = nullptr;
Graphics::DirectionalLight* sceneLight = nullptr;
