// The game's only level, fixed in the program.
#pragma once

// Sets the camera and the light, makes the player and the 21 floor tiles, adds
// the logo, loads every resource of the scene and starts the music. Runs once,
// after the graphics device is up.
void BuildLevel();
