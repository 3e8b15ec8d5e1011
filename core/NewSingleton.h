#pragma once
#include <new>
#include <utility>

#include "foundation/StdUtils.h"

// Start-up allocation of an engine singleton. Out of memory ends the
// program through the log object's Assert, naming what could not be made;
// no null pointer is ever stored.
template <class T, class... Args>
T* NewSingleton(const char* name, Args&&... args) {
  T* object = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!object) GetStdUtils().Assert("CEngine - Out of Memory", name);
  return object;
}

// Shut-down: deletes the singleton when it is set, then clears the pointer.
template <class T>
void DeleteSingleton(T*& object) {
  if (!object) return;
  delete object;
  object = nullptr;
}
