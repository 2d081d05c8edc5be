#include "foundation/RObject.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

struct Derived : RObject
{
  explicit Derived(bool& destroyed) : destroyed(destroyed) {}
  ~Derived() override { destroyed = true; }
  bool& destroyed;
};

TEST(RObject, DeletesThroughTheBase)
{
  bool destroyed = false;
  RObject* object = new Derived(destroyed);
  delete object;
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(std::has_virtual_destructor_v<RObject>);
}

} // namespace
