#pragma once
// An engine header that reaches up into the game.
#include "game/play/GameManager.h"
#include "engine/core/log.h"
