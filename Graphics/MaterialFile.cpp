// Loading a material: its Lua file, its two programs and the constants the
// fragment program needs from the start.
#include "Graphics/Device.h"
#include "Graphics/DirectionalLight.h"
#include "Graphics/Material.h"
#include "Graphics/ShaderFile.h"

#include "Engine/LuaMessages.h"
#include "Engine/LuaSandbox.h"

#include <lua.hpp>

#include <iostream>
#include <string>

namespace Graphics {

namespace {

const float ambientLight[3] = {0.2f, 0.2f, 0.2f};
// A colour modifier component with this value leaves the program's default in use.
const float useDefaultMark = -1.0f;

// The value under `key` of the table on top, pushed; the stack grows by one.
void PushField(lua_State* luaState, const char* key) {
  lua_pushstring(luaState, key);
  lua_gettable(luaState, -2);
}

void PushEntry(lua_State* luaState, lua_Integer index) {
  lua_pushinteger(luaState, index);
  lua_gettable(luaState, -2);
}

// A string, or a number in its Lua text form, names a file or a path.
bool IsText(lua_State* luaState, int index) {
  const int type = lua_type(luaState, index);
  return type == LUA_TSTRING || type == LUA_TNUMBER;
}

// Pushes the section under `key` of the table on top. If it is not a table,
// says so on the standard error stream, pops it and returns false.
bool PushSection(lua_State* luaState, const char* key) {
  PushField(luaState, key);
  if (lua_istable(luaState, -1)) return true;
  std::cerr << "The value at \"" << key << "\" must be a table (instead of a "
            << luaL_typename(luaState, -1) << ")\n";
  lua_pop(luaState, 1);
  return false;
}

IDirect3DTexture9* LoadTexture(IDirect3DDevice9* device, const char* path) {
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(D3DXCreateTextureFromFileA(device, path, &texture))) return nullptr;
  return texture;
}

bool ReadTextures(lua_State* luaState, Material& material) {
  if (!PushSection(luaState, "texture")) return false;
  const lua_Integer length = luaL_len(luaState, -1);
  for (lua_Integer i = 1; i <= length; ++i) {
    PushEntry(luaState, i);
    if (IsText(luaState, -1))
      material.textures.push_back(LoadTexture(material.device, lua_tostring(luaState, -1)));
    lua_pop(luaState, 1);
  }
  // With no usable entry there is no colour texture, rather than a read past the list.
  material.colorTexture = material.textures.empty() ? nullptr : material.textures.front();
  lua_pop(luaState, 1);
  return true;
}

bool ReadNormalMap(lua_State* luaState, Material& material) {
  if (!PushSection(luaState, "normal")) return false;
  PushEntry(luaState, 1);
  if (IsText(luaState, -1))
    material.normalTexture = LoadTexture(material.device, lua_tostring(luaState, -1));
  lua_pop(luaState, 2);
  return true;
}

bool ReadShaderPaths(lua_State* luaState, Material& material) {
  if (!PushSection(luaState, "shaders")) return false;
  PushField(luaState, "vertexShader");
  if (IsText(luaState, -1)) material.vertexShaderPath = lua_tostring(luaState, -1);
  lua_pop(luaState, 1);
  PushField(luaState, "fragmentShader");
  if (IsText(luaState, -1)) material.fragmentShaderPath = lua_tostring(luaState, -1);
  lua_pop(luaState, 2);
  return true;
}

bool ReadConstants(lua_State* luaState, Material& material) {
  if (!PushSection(luaState, "constants")) return false;
  PushField(luaState, "g_colorModifier");
  int componentsRead = 0;
  if (lua_istable(luaState, -1)) {
    for (; componentsRead < 3; ++componentsRead) {
      PushEntry(luaState, componentsRead + 1);
      const bool isNumber = lua_isnumber(luaState, -1) != 0;
      if (isNumber) {
        material.colorModifier[componentsRead] = static_cast<float>(lua_tonumber(luaState, -1));
      }
      lua_pop(luaState, 1);
      if (!isNumber) break;
    }
  }
  lua_pop(luaState, 2);
  if (componentsRead == 3) return true;

  MessageBoxA(material.window, "g_colorModifier does not exist. Using default values.",
              "No ColorModifier", MB_OK | MB_ICONWARNING);
  material.colorModifier[0] = useDefaultMark;
  return false;
}

}  // namespace

void Material::Load(const char* materialPath, DirectionalLight* light) {
  // Whatever the file gave, both programs are attempted and the constants written.
  LoadMaterialFile(materialPath, renderingWindow, Graphics::device);
  LoadFragmentShader();
  LoadVertexShader();
  if (!fragmentConstantTable) return;

  const bool useDefault = colorModifier[0] == useDefaultMark ||
                          colorModifier[1] == useDefaultMark || colorModifier[2] == useDefaultMark;
  if (useDefault) {
    fragmentConstantTable->SetDefaults(device);
  } else {
    fragmentConstantTable->SetFloatArray(device, colorModifierHandle, colorModifier, 3);
  }
  D3DXHANDLE ambient = fragmentConstantTable->GetConstantByName(nullptr, "g_light_ambient");
  fragmentConstantTable->SetFloatArray(device, ambient, ambientLight, 3);
  D3DXHANDLE lightColor =
      fragmentConstantTable->GetConstantByName(nullptr, "g_light_directional_color");
  fragmentConstantTable->SetFloatArray(device, lightColor, &light->color.x, 3);
}

bool Material::LoadMaterialFile(const char* path, HWND window, IDirect3DDevice9* device) {
  this->window = window;
  this->device = device;
  useSecondTexture = false;

  lua_State* luaState = Engine::NewLuaState();
  if (!luaState) {
    std::cerr << "Failed to create a new Lua state\n";
    return false;
  }
  // No library is opened: the file runs with an empty global table.
  if (Engine::LoadLuaFile(luaState, path) != LUA_OK ||
      Engine::RunLuaChunk(luaState, LUA_MULTRET) != LUA_OK) {
    std::cerr << Engine::TakeErrorMessage(luaState);
    Engine::CloseLuaState(luaState);
    return false;
  }

  const int valueCount = lua_gettop(luaState);
  if (valueCount != 1) {
    std::cerr << "Asset files must return a single table (instead of " << valueCount
              << " values)\n";
    lua_pop(luaState, valueCount);
    Engine::CloseLuaState(luaState);
    return false;
  }
  if (!lua_istable(luaState, -1)) {
    std::cerr << "Asset files must return a table (instead of a " << luaL_typename(luaState, -1)
              << ")\n";
    Engine::CloseLuaState(luaState);
    return false;
  }

  // The sections in order, stopping at the first that fails.
  const bool allRead = ReadTextures(luaState, *this) && ReadNormalMap(luaState, *this) &&
                       ReadShaderPaths(luaState, *this) && ReadConstants(luaState, *this);
  Engine::CloseLuaState(luaState);
  return allRead;
}

bool Material::LoadFragmentShader() {
  ShaderFile file{fragmentShaderPath.c_str(),
                  device,
                  window,
                  &fragmentConstantTable,
                  {{"g_colorModifier", &colorModifierHandle},
                   {"g_light_directional_direction", &lightDirectionHandle},
                   {"g_color_sampler", nullptr, &colorSamplerIndex, colorTexture},
                   {"g_normal_sampler", nullptr, &normalSamplerIndex, normalTexture}},
                  true};
  return CreateShaderFromFile(file, &fragmentShader);
}

bool Material::LoadVertexShader() {
  ShaderFile file{vertexShaderPath.c_str(),
                  device,
                  window,
                  &vertexConstantTable,
                  {{"g_transform_worldToView", &worldToViewHandle},
                   {"g_transform_viewToScreen", &viewToScreenHandle},
                   {"g_transform_modelToWorld", &modelToWorldHandle}}};
  return CreateShaderFromFile(file, &vertexShader);
}

}  // namespace Graphics
