// What every object the device makes shares: its reference count and log label,
// and the check that an interface pointer is one of this layer's objects.
// Internal to Platform/Direct3D9.
#pragma once

#include "Platform/Direct3D9.h"

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Direct3D9 {

class Device;

// The layer's own object behind an interface pointer; null for null and for an
// object of another implementation. The classes are final, so comparing the
// dynamic type is exact, and costs a comparison where a dynamic_cast would
// search the class graph at every Set* call of every draw.
template <class Ours, class Interface>
Ours* AsOurs(Interface* object) {
  static_assert(std::is_final_v<Ours>);
  return object != nullptr && typeid(*object) == typeid(Ours) ? static_cast<Ours*>(object)
                                                              : nullptr;
}

// Reference counting and the log label ("vb#3") shared by every device child.
template <class Interface>
class DeviceChild : public Interface {
 public:
  DeviceChild(Device& device, const char* kind);
  ULONG AddRef() override;
  ULONG Release() override;
  const std::string& Label() const { return label_; }

 protected:
  ~DeviceChild() override;
  Device& device_;

 private:
  ULONG references_ = 1;
  std::string label_;
};

}  // namespace Direct3D9
