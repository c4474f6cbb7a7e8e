// On Windows the game uses the real Direct3D 9.
#include <d3d9.h>
