// Releasing a device object that a record owns.
#pragma once

namespace Graphics {

// Releases the record's reference to a device object, if it holds one, and
// clears the pointer so that it is never released twice.
template <typename Object>
void ReleaseAndClear(Object*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

}  // namespace Graphics
