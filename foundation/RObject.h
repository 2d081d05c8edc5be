#pragma once

// Root of the framework's polymorphic classes; its one virtual operation is the destructor.
class RObject
{
public:
  virtual ~RObject();
};
