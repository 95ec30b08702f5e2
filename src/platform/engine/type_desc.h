#pragma once
// type_desc.h: how each C++ type a field or an operation parameter may have reads and writes as a Value.
#include "engine/compound_desc.h"
#include "engine/param_desc.h"
#include "engine/ref_desc.h"
#include "engine/value_desc.h"
