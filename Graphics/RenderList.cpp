#include "Graphics/RenderList.h"

namespace Graphics {

// `renderList` itself is defined with the other program-wide scene objects, so
// that all of them are made, and released at exit, in one fixed order.

void AddToRenderList(SharedPointer<Engine::Actor> actor) { renderList.push_back(actor); }

}  // namespace Graphics
