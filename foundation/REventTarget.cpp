#include "foundation/REventTarget.h"

REventTarget::~REventTarget() = default;
