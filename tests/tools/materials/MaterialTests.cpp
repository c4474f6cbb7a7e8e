/*
 * Loads the built material files into a bare Lua state and inspects the table each one returns.
 * The helpers read fields through the Lua stack and leave it as they found it, which lets the
 * tests rely on fixed stack positions. File names inside a material are relative to the game's
 * folder, so GAME_DIR is put in front before they are looked up on disk.
 */
#include "tests/support/BuiltFiles.h"

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>

#include <sys/stat.h>
#include <memory>

namespace {

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

using LuaState = std::unique_ptr<lua_State, decltype(&lua_close)>;

// Field `key` of the table on top of the stack, as text; empty when it is not a string.
std::string StringField(lua_State* lua, int table, const char* key) {
  lua_getfield(lua, table, key);
  // The text is copied before the pop, because Lua may free a string once nothing refers to it.
  // lua_type is used since lua_isstring also accepts numbers.
  const std::string text = lua_type(lua, -1) == LUA_TSTRING ? lua_tostring(lua, -1) : "";
  lua_pop(lua, 1);
  return text;
}

// A missing field or one that is not a table gives an empty list, and entries that are not strings
// are skipped, so the size counts strings only.
std::vector<std::string> StringArray(lua_State* lua, int table, const char* key) {
  std::vector<std::string> entries;
  lua_getfield(lua, table, key);
  if (lua_istable(lua, -1)) {
    for (int i = 1; i <= static_cast<int>(lua_rawlen(lua, -1)); ++i) {
      lua_rawgeti(lua, -1, i);
      if (lua_type(lua, -1) == LUA_TSTRING) entries.push_back(lua_tostring(lua, -1));
      lua_pop(lua, 1);
    }
  }
  lua_pop(lua, 1);
  return entries;
}

class LevelMaterial : public testing::TestWithParam<const char*> {};

// Runs the copied material as the game does (no standard library) and checks that everything it
// names is where the game will look, relative to the game's folder.
TEST_P(LevelMaterial, ReturnsOneTableNamingBuiltTextures) {
  const std::string path = std::string("data/") + GetParam() + ".material";
  LuaState lua(luaL_newstate(), lua_close);
  ASSERT_EQ(luaL_loadfile(lua.get(), (std::string(GAME_DIR) + "/" + path).c_str()), LUA_OK)
      << lua_tostring(lua.get(), -1);
  // LUA_MULTRET keeps every result, so the stack height checked next shows that the material
  // returned exactly one value.
  ASSERT_EQ(lua_pcall(lua.get(), 0, LUA_MULTRET, 0), LUA_OK) << lua_tostring(lua.get(), -1);
  ASSERT_EQ(lua_gettop(lua.get()), 1);
  ASSERT_TRUE(lua_istable(lua.get(), 1));

  const std::vector<std::string> textures = StringArray(lua.get(), 1, "texture");
  ASSERT_FALSE(textures.empty());
  const std::vector<std::string> normal = StringArray(lua.get(), 1, "normal");
  ASSERT_EQ(normal.size(), 1u);
  for (const std::string& texture : textures)
    EXPECT_TRUE(Exists(std::string(GAME_DIR) + "/" + texture)) << texture;
  EXPECT_TRUE(Exists(std::string(GAME_DIR) + "/" + normal[0])) << normal[0];

  lua_getfield(lua.get(), 1, "shaders");
  ASSERT_TRUE(lua_istable(lua.get(), -1));
  // The material's table is at stack index 1, so the field just pushed is at index 2.
  EXPECT_EQ(StringField(lua.get(), 2, "vertexShader"), "data/vertexShader.shd");
  EXPECT_EQ(StringField(lua.get(), 2, "fragmentShader"), "data/fragmentShader.shd");
  lua_pop(lua.get(), 1);

  lua_getfield(lua.get(), 1, "constants");
  ASSERT_TRUE(lua_istable(lua.get(), -1));
  // From here `constants` is at index 2 and the modifier at 3; each component is pushed above them
  // and popped again, so -1 means the modifier at the start of each round.
  lua_getfield(lua.get(), -1, "g_colorModifier");
  ASSERT_TRUE(lua_istable(lua.get(), -1));
  for (int i = 1; i <= 3; ++i) {
    lua_rawgeti(lua.get(), -1, i);
    ASSERT_TRUE(lua_isnumber(lua.get(), -1)) << "component " << i;
    EXPECT_GT(lua_tonumber(lua.get(), -1), 0.0);  // -1 would mean "use the shader's default"
    lua_pop(lua.get(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Content, LevelMaterial,
                         testing::Values("character", "redBrick", "greenBrick", "greyBrick"));

// For redBrick the two entries must be data/redBrick.dds and then data/redBrickActive.dds; the
// order matters as well as the names.
TEST(LevelMaterial, FloorTilesSwitchToADifferentSecondTexture) {
  for (const char* name : {"redBrick", "greenBrick", "greyBrick"}) {
    LuaState lua(luaL_newstate(), lua_close);
    const std::string path = std::string(GAME_DIR) + "/data/" + name + ".material";
    ASSERT_EQ(luaL_dofile(lua.get(), path.c_str()), LUA_OK);
    const std::vector<std::string> textures = StringArray(lua.get(), 1, "texture");
    ASSERT_EQ(textures.size(), 2u) << name;
    EXPECT_EQ(textures[0], std::string("data/") + name + ".dds");
    EXPECT_EQ(textures[1], std::string("data/") + name + "Active.dds");
  }
}

}  // namespace
