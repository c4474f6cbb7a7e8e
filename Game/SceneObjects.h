// The program-wide objects of the scene, made before the entry point, and
// their release at shutdown.
#pragma once

#include "Engine/Scene.h"
#include "Game/Controllers.h"
#include "Graphics/DebugLines.h"

// One heap object each, shared by everything they are attached to; deleted by ReleaseScene.
extern PlayerController* playerController;
extern MyCameraController* myCameraController;
extern MyLightController* myLightController;
extern StaticObjectController* staticObjectController;

// The game side's holder of the debug-line set, made before the entry point with count 1.
extern SharedPointer<Graphics::DebugLines> gameDebugLines;

// Empties actorList front to back (the actors live on in the graphics side's
// lists), then deletes the camera, the light and each existing controller. The
// pointers keep their old values: nothing reads them afterwards.
void ReleaseScene();

// Releases the graphics side's holders (and the game's own debug-line holder)
// in the order the process exit would, front to back within each list, leaving
// them empty. Call it while the graphics device still exists: destroying the
// actors, the sprite and the debug lines releases their device objects.
void ReleaseGraphicsHolders();
