#include "core/LevelControlerHooks.h"

LevelChangeHooks g_LevelChangeHooks;
