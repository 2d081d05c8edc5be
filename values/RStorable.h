#pragma once

#include "foundation/RObject.h"
#include "foundation/ROwnedPointer.h"
#include "foundation/RString.h"

class RXmlItem;

// Root of the objects that save themselves as one attribute of an XML item.
// Not thread-safe: its owner serialises access.
class RStorable : public RObject
{
public:
  RStorable();
  ~RStorable() override;

  // The value as plain locale-free text; base: empty.
  virtual RString GetText() const;
  // Sets the value from such a text, without clamp; base: nothing.
  virtual void SetText(const RString& text);
  // Back to the default, then clamped; true when the default differed. Base: false.
  virtual bool SetDefault();
  // Writes the attribute named after the storable; true when written.
  virtual bool Store(RXmlItem& item);
  // Reads the attribute back, or restores the default when it is missing.
  virtual void Load(RXmlItem& item);

  const RString& GetName() const { return name; }
  void SetName(const RString& newName) { name = newName; }
  ROwnedPointer& GetAttachedObject() { return attached; }

protected:
  RString name;
  ROwnedPointer attached;
};
