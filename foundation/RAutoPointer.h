#pragma once

#include "foundation/RObject.h"

// A pointer slot that deletes its object on release when it owns it.
class RAutoPointer
{
public:
  // No object; owns is set, so an object put in later is owned.
  RAutoPointer() = default;
  explicit RAutoPointer(RObject* object, bool owns = true) : object(object), owns(owns) {}
  RAutoPointer(const RAutoPointer&) = delete;
  RAutoPointer& operator=(const RAutoPointer&) = delete;
  ~RAutoPointer() { Release(); }

  // Releases the current object, then holds the new one.
  void Set(RObject* newObject, bool newOwns = true)
  {
    if (newObject == object)
    {
      owns = newOwns;
      return;
    }
    Release();
    object = newObject;
    owns = newOwns;
  }

  void Release()
  {
    if (owns && object != nullptr)
    {
      RObject* old = object;
      object = nullptr;
      delete old;
    }
    object = nullptr;
  }

  RObject* Get() const { return object; }
  bool Owns() const { return owns; }

private:
  RObject* object = nullptr;
  bool owns = true;
};
