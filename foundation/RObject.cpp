#include "foundation/RObject.h"

RObject::~RObject() = default;
