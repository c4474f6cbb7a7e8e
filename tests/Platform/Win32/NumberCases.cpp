// The C runtime's number routines that Lua and the game call (those the game's
// executable links: text to number, pow, the formatted output, ldexp, frexp,
// nearbyint), and Lua chunks, run as the game runs them with no library, that
// read numbers, each printed as one line "NAME = BITS VALUE" (BITS the double's bits
// in hexadecimal, VALUE the result as text): built for Windows x86 and x64 with the
// game's own flags and Lua, so that tests/Platform/Win32 can compare the lines of the
// two builds under Wine.
//
// With the argument 24 the x87 unit is first set to 24-bit precision, as a
// Direct3D 9 device created without D3DCREATE_FPU_PRESERVE sets it for the whole
// thread: what the game and its Lua compute after the device exists must not
// depend on it. The first line names the precision in force.
#include <lua.hpp>

#include <float.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

void Print(const char* name, double value) {
  std::printf("%s = %s %.17g\n", name, Bits(value).c_str(), value);
}

void Print(const char* name, const std::string& text) {
  std::printf("%s = \"%s\"\n", name, text.c_str());
}

// Lua's text to number (lua_str2number) and its number to text (LUA_NUMBER_FMT).
void TextAndNumbers() {
  const char* const texts[] = {"0.1",
                               "0.3",
                               "3.14159265358979323846",
                               "1e23",
                               "8.98846567431158e307",
                               "2.2250738585072014e-308",
                               "4.9e-324",
                               "123456789012345678",
                               "6755399441055744.5",
                               "0.000001",
                               "1.0000001",
                               "0.9",
                               "1.5e-10",
                               "12345.678",
                               "0.1e1",
                               "299792.458"};
  for (const char* text : texts)
    Print((std::string("strtod ") + text).c_str(), std::strtod(text, nullptr));
  const volatile double values[] = {
      0.1,        1.0 / 3.0,  2.0 / 3.0, 1e100,  123456.789,
      16777218.0, 0.3,        1e-7,      2.5e-3, 3.14159265358979,
      1e15 + 0.3, 1.0 / 7.0,  100.0,     0.5,    -0.625,
      65535.0,    12345.6789, 1e21,      5e-324, 1.7976931348623157e308};
  for (double value : values) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14g", value);
    Print(("%.14g of " + Bits(value)).c_str(), std::string(text));
    std::snprintf(text, sizeof text, "%.17g", value);
    Print(("%.17g of " + Bits(value)).c_str(), std::string(text));
  }
}

// The arguments pass through volatile variables, so that the compiler cannot
// compute the results itself.
double Call(double (*function)(double), volatile double x) { return function(x); }
double Call(double (*function)(double, double), volatile double x, volatile double y) {
  return function(x, y);
}

void Functions() {
  const struct {
    const char* name;
    double x, y;
  } powers[] = {{"pow(2, 0.5)", 2.0, 0.5},   {"pow(1.0001, 10000)", 1.0001, 10000.0},
                {"pow(10, -5)", 10.0, -5.0}, {"pow(3, 40)", 3.0, 40.0},
                {"pow(0.7, 2.3)", 0.7, 2.3}, {"pow(2, 1000)", 2.0, 1000.0}};
  for (const auto& c : powers) Print(c.name, Call(std::pow, c.x, c.y));
  const struct {
    const char* name;
    double x;
  } roundings[] = {{"nearbyint(16777217.5)", 16777217.5},
                   {"nearbyint(-2.5)", -2.5},
                   {"nearbyint(1e15 + 0.5)", 1e15 + 0.5}};
  for (const auto& c : roundings) Print(c.name, Call(std::nearbyint, c.x));
  volatile double x = 0.15625e10;
  int exponent = 0;
  Print("frexp(0.15625e10)", std::frexp(x, &exponent) + exponent);
  Print("ldexp(0.15625e10, -60)", std::ldexp(x, -60));
}

// Each chunk returns one value, read as a number where it is one.
void LuaChunks() {
  const char* const chunks[] = {
      "local t = {} for i = 1, 100 do t[i] = i * 0.1 end return #t",
      "local t = {[1] = 'one', [2.0] = 'two'} return t[1] .. t[2]",
      "local m = {0.5, 0.25, 0.125} return m[1] + m[2] + m[3]",
      "local m = {[3] = 1, [16777217] = 2, [-4] = 3} return m[3] + m[16777217] + m[-4]",
      "return 0.1 + 0.2",
      "return 1 / 3",
      "return 7 % 3",
      "return 5.5 % -2",
      "return -7.25 % 2",
      "return 2 ^ 0.5",
      "return 10 ^ -5",
      "return '0x10' + 0",
      "return '1e2' + 0.5",
      "return '  3.25  ' * 2",
      "return '' .. 0.1",
      "return '' .. 1 / 3",
      "return '' .. 2 ^ 53 + 1",
      "return '' .. 3.14159265358979",
      "return '' .. 16777218",
      "local n = 0 for x = 1, 2, 0.1 do n = n + 1 end return n",
      "return 16777217 + 0.5",
      "return #{1, 2, 3, nil, 5}",
  };
  for (const char* chunk : chunks) {
    lua_State* state = luaL_newstate();
    const std::string name = std::string("lua ") + chunk;
    if (luaL_dostring(state, chunk) != 0)
      Print(name.c_str(), std::string("error: ") + lua_tostring(state, -1));
    else if (lua_type(state, -1) == LUA_TNUMBER)
      Print(name.c_str(), lua_tonumber(state, -1));
    else
      Print(name.c_str(), std::string(lua_tostring(state, -1)));
    lua_close(state);
  }
}

// The precision the x87 unit is set to, as the control word's field names it.
const char* Precision() {
#if defined(__i386__)
  switch (_controlfp(0, 0) & _MCW_PC) {
    case _PC_24:
      return "24-bit";
    case _PC_53:
      return "53-bit";
    default:
      return "64-bit";
  }
#else
  return "none (no x87 arithmetic)";
#endif
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__i386__)
  if (argc > 1 && std::strcmp(argv[1], "24") == 0) _controlfp(_PC_24, _MCW_PC);
#else
  (void)argc;
  (void)argv;
#endif
  std::printf("x87 precision: %s\n", Precision());
  TextAndNumbers();
  Functions();
  LuaChunks();
  return 0;
}
