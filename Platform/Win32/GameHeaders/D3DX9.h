// On Windows the game uses the real D3DX 9.
#include <d3dx9.h>
