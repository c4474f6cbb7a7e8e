/*
 * Holds the shared actor list and appends to it, duplicates included.
 */
#include "Graphics/RenderList.h"

namespace Graphics {

std::vector<SharedPointer<Engine::Actor>> renderList;

void AddToRenderList(SharedPointer<Engine::Actor> actor) { renderList.push_back(actor); }

}  // namespace Graphics
