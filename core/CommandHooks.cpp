/*
 * Defines the one shared hook set; its pointers start out null.
 */
#include "core/CommandHooks.h"

CommandHooks g_CommandHooks;
