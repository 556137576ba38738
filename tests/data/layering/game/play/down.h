#pragma once
// Play builds on vehicle and core: allowed.
#include "game/vehicle/up.h"
#include "game/core/down.h"
