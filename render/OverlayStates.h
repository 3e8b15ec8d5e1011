#pragma once

// The render states of an untextured 2D fill on the overlay: alpha
// blending, no depth test, solid, no fog, no shaders and no texture bound
// by the fill itself. Nothing without a renderer.
void SetOverlayFillStates();
