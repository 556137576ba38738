// A tool that reaches into the executable.
#include "app/game_boot.h"
