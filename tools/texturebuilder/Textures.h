#pragma once
// Every texture the game loads, by file name, as the texture builder makes it.

#include "ProductWriter.h"

#include <vector>

namespace Content {

std::vector<Product> TextureProducts();

}  // namespace Content
