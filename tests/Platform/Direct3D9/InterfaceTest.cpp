// The interface and device creation: the version, the window, the processing mode.
#include "tests/support/TestDevice.h"

using namespace D3dTest;

namespace {

// Checks what comes before any drawing: which versions give an interface, which creation
// parameters give a device or a refusal, and the render states a new device starts with. The tests
// work on the interface, window and living device of the fixture. That device matters to creation,
// since a second one is refused while it lives, so a test that wants its own must release it
// first.
class InterfaceTest : public DeviceTest {};

TEST_F(InterfaceTest, OnlyVersion32GivesAnInterface) {
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  EXPECT_EQ(Direct3DCreate9(0), nullptr);
}

TEST_F(InterfaceTest, SoftwareVertexProcessingIsRecordedInTheCreationParameters) {
  // The fixture's device has to go first, or the creation below would be refused as a second
  // device. The new one is put in the same member, and clearing that in between leaves no released
  // pointer behind if the creation fails.
  device->Release();
  device = nullptr;
  D3DPRESENT_PARAMETERS parameters = Presentation(window, kSize, kSize);
  ASSERT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device),
            D3D_OK);
  D3DDEVICE_CREATION_PARAMETERS creation{};
  ASSERT_EQ(device->GetCreationParameters(&creation), D3D_OK);
  // The mask covers the software (0x20), hardware (0x40) and mixed (0x80) bits, so equality means
  // software and neither of the others; flags outside the mask are not judged.
  EXPECT_EQ(creation.BehaviorFlags & 0xE0, DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
  EXPECT_EQ(creation.AdapterOrdinal, 0u);
}

TEST_F(InterfaceTest, RefusedDevicesLeaveNoDevice) {
  struct Case {
    const char* name;
    HWND window;
    D3DDEVTYPE type;
    DWORD behavior;
    HRESULT expected;
    // Rows that leave this out ask for the default interval, which keeps their refusal down to the
    // one thing they change.
    UINT interval = D3DPRESENT_INTERVAL_DEFAULT;
  };
  // The fixture's device lives through all the rows, yet bad parameters must give
  // D3DERR_INVALIDCALL and not the D3DERR_NOTAVAILABLE of a second device. The parameters
  // therefore have to be judged before the living device is.
  const Case cases[] = {
      {"no window", nullptr, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
       D3DERR_INVALIDCALL},
      {"reference device", window, D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING,
       D3DERR_NOTAVAILABLE},
      {"no processing mode", window, D3DDEVTYPE_HAL, 0, D3DERR_INVALIDCALL},
      {"two processing modes", window, D3DDEVTYPE_HAL,
       D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
       D3DERR_INVALIDCALL},
      // The fixture's device still lives: a second would take its GL context away.
      {"a second device", window, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
       D3DERR_NOTAVAILABLE},
      // A window offers DEFAULT, ONE and IMMEDIATE alone, as documented (Wine takes these).
      {"interval two", window, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
       D3DERR_INVALIDCALL, D3DPRESENT_INTERVAL_TWO},
      {"interval four", window, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
       D3DERR_INVALIDCALL, D3DPRESENT_INTERVAL_FOUR},
      {"an interval of no name", window, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
       D3DERR_INVALIDCALL, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window goes into the presentation parameters and into the call, so the row without one
    // offers null in both places.
    D3DPRESENT_PARAMETERS parameters = Presentation(c.window, kSize, kSize);
    parameters.PresentationInterval = c.interval;
    // A marker that is not null and is never followed: finding null afterwards proves that the
    // refused call wrote the pointer itself.
    IDirect3DDevice9* other = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, c.type, c.window, c.behavior, &parameters,
                                     &other),
              c.expected);
    EXPECT_EQ(other, nullptr);
  }
}

TEST_F(InterfaceTest, RenderStatesStartAtTheirDirect3DDefaults) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  const Case cases[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE},         {D3DRS_ZWRITEENABLE, TRUE},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},     {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_ALPHABLENDENABLE, FALSE},     {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO},    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
      {D3DRS_BLENDFACTOR, 0xFFFFFFFF},     {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
      {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE}, {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
      {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD}};
  for (const Case& c : cases) {
    // 99 is none of the expected defaults, so a call that succeeds without writing the value still
    // fails the comparison.
    DWORD value = 99;
    ASSERT_EQ(device->GetRenderState(c.state, &value), D3D_OK);
    EXPECT_EQ(value, c.value) << c.state;
  }
}

}  // namespace
