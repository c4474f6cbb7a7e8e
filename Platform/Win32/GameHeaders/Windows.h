// On Windows the game uses the real Windows API.
#include <windows.h>
