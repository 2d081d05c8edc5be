#include "product/RKelvaneGroupData.h"

RKelvaneGroupData::RKelvaneGroupData() : ratioCurve{}, weightedCurve{} {}
