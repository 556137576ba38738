#pragma once
// A vehicle header that reaches up into play, and one that may stay.
#include "game/play/GameManager.h"
#include "game/core/LevelRun.h"
#include "packages/vehicle/vehicle_controller.h"
