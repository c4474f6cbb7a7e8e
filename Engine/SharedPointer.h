// A reference-counted holder for scene objects (actors, sprites, debug-line sets).
//
// The count is a plain int allocated on its own, shared by every holder of one
// object; the last holder to let go frees the count and then destroys the object.
// Everything runs on one thread, so nothing here is atomic.
#pragma once

#include <cstdint>
#include <vector>

template <typename T>
class SharedPointer {
 public:
  T* object;
  int32_t* count;

  SharedPointer() : object(nullptr), count(nullptr) {}

  // Takes ownership of a newly made object with a count of 1. A null object
  // gives an empty holder, so that an object and its count are null together.
  explicit SharedPointer(T* newObject) : object(nullptr), count(nullptr) {
    if (newObject == nullptr) {
      return;
    }
    try {
      count = new int32_t(1);
    } catch (...) {
      delete newObject;  // nobody else holds it yet
      throw;
    }
    object = newObject;
  }

  SharedPointer(const SharedPointer& source) : object(source.object), count(source.count) {
    if (count != nullptr) {
      ++*count;
    }
  }

  SharedPointer& operator=(const SharedPointer& source) {
    if (count == nullptr) {
      Take(source);
      return *this;
    }
    if (&source == this) {
      return *this;
    }
    ReleaseReference();
    Take(source);
    return *this;
  }

  ~SharedPointer() { ReleaseReference(); }

  // Lets go of the object now (destroying it if this was the last holder) and
  // leaves this holder empty. Shutdown uses it to release holders before the
  // graphics device goes away.
  void Reset() {
    ReleaseReference();
    object = nullptr;
    count = nullptr;
  }

  T* operator->() const { return object; }
  T& operator*() const { return *object; }

 private:
  void Take(const SharedPointer& source) {
    object = source.object;
    count = source.count;
    if (count != nullptr) {
      ++*count;
    }
  }

  // Drops this holder's reference; the members are left as they were, so the
  // caller overwrites or clears them.
  void ReleaseReference() {
    if (object == nullptr) {
      return;
    }
    --*count;
    if (*count > 0) {
      return;
    }
    delete count;
    delete object;
  }
};

// Releases every element of a list, front to back, and leaves the list empty;
// its storage is kept. The scene lists are emptied this way so that their
// objects are destroyed in list order.
template <typename T>
void ReleaseFrontToBack(std::vector<SharedPointer<T>>& list) {
  for (SharedPointer<T>& holder : list) {
    holder.Reset();
  }
  list.clear();
}
