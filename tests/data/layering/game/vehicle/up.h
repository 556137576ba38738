#pragma once
// A vehicle header that reaches up into play and across into cameras, and one
// include that may stay.
#include "game/play/GameManager.h"
#include "game/cameras/CameraFly.h"
#include "game/core/LevelRun.h"
#include "packages/vehicle/vehicle_controller.h"
