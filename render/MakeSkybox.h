#pragma once
#include <cstdint>

class CCommandTable;

// Renders the sky sphere (mesh "skysphere" with the texture
// "temp\skysphere") from its centre into six square BMP files in the program
// folder: "skybox_front.bmp", "skybox_left.bmp", "skybox_right.bmp",
// "skybox_back.bmp", "skybox_up.bmp" and "skybox_bottom.bmp", in that
// order, each `size` pixels wide. Returns the number of files written;
// nothing is written without the texture or the mesh, and a file that
// cannot be written is reported and the others still follow.
int32_t MakeSkybox(int32_t size);

// The full path "MakeSkybox".
void RegisterMakeSkyboxCommand(CCommandTable& table);
