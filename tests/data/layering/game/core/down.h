#pragma once
// Core reaching the aggregate registration, which sits above every subsystem.
#include "game/register_game_components.h"
