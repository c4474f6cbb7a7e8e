// How an actor's surface is shaded: its programs, their constant tables and
// handles, its colour textures, its normal map and its colour modifier.
//
// Ownership: the material owns its two programs, both constant tables, every
// texture in `textures` and `normalTexture`, and releases them when it is
// destroyed. `device` and `window` are uncounted copies: the graphics module
// owns the device, the main window owns itself.
#pragma once

#include "Platform/D3DX9.h"
#include "Platform/Windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Graphics {

struct DirectionalLight;

class Material {
 public:
  Material() = default;
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;
  ~Material();

  // Fills the record from a material file and creates its device objects.
  void Load(const char* materialPath, Graphics::DirectionalLight* light);
  bool LoadMaterialFile(const char* path, HWND window, IDirect3DDevice9* device);
  bool LoadFragmentShader();
  bool LoadVertexShader();

  // Switches the drawn colour texture between the first and the second one.
  // With fewer than two colour textures there is nothing to switch to, and the
  // material stays as it is: its only texture (or none) with useSecondTexture false.
  void ToggleTexture();

  IDirect3DDevice9* device = nullptr;  // not owned
  HWND window = nullptr;               // not owned; owner of the material's message boxes
  IDirect3DVertexShader9* vertexShader = nullptr;
  std::string vertexShaderPath;
  D3DXHANDLE worldToViewHandle = nullptr;
  D3DXHANDLE viewToScreenHandle = nullptr;
  D3DXHANDLE modelToWorldHandle = nullptr;
  ID3DXConstantTable* vertexConstantTable = nullptr;
  IDirect3DPixelShader9* fragmentShader = nullptr;
  std::string fragmentShaderPath;
  ID3DXConstantTable* fragmentConstantTable = nullptr;
  D3DXHANDLE colorModifierHandle = nullptr;
  // Red, green, blue; a component of exactly -1.0 leaves the program's default in use,
  // as it does for a material whose file never gave a colour modifier.
  float colorModifier[3] = {-1.0f, 0.0f, 0.0f};
  D3DXHANDLE lightDirectionHandle = nullptr;
  // The colour texture drawn now: one of `textures`, never released on its own.
  IDirect3DTexture9* colorTexture = nullptr;
  // Every colour texture the file names, in file order; an entry that failed to load is null.
  std::vector<IDirect3DTexture9*> textures;
  uint32_t colorSamplerIndex = 0;
  IDirect3DTexture9* normalTexture = nullptr;
  uint32_t normalSamplerIndex = 0;
  bool useSecondTexture = false;  // false: colorTexture is the first texture; true: the second

 private:
  void ReleasePrograms();
  void ReleaseTextures();
};

}  // namespace Graphics
