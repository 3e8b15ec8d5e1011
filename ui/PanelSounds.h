#pragma once

class CSound;

// The menu and dialog sounds ("menu_move", "menu_enter", "menu_cancel",
// "menu_open"). Panels play them through here so that every sound a panel
// makes passes one place.
//
// By name: the sound effect of that name, once, not positioned; nothing
// when there is none.
void PlayPanelSound(const char* name);
// A sound looked up before (null plays nothing), under the name it was
// looked up by.
void PlayPanelSound(CSound* sound, const char* name);

// When set, hears the name of every panel sound played, found or not.
extern void (*g_PanelSoundListener)(const char* name);
