#pragma once
// Drawing helpers the scene objects need from the render context: matrix
// builders and the device's world, view and projection transforms. The
// transforms go to the renderer's device; without one the last values are
// kept and read back.
#include "platform/d3dx/Math.h"

// Identity, then the rotations about x, y and z (each angle in units of pi;
// an angle of exactly 0 is skipped), then the translation.
d3dx::Matrix& BuildRotationTranslationMatrix(d3dx::Matrix& out, float angleX, float angleY, float angleZ, float x,
                                             float y, float z);
// Rows right, up, forward and the position (or 0, 0, 0 without one):
// forward = normalised direction, right = normalised (context up x forward),
// up = normalised (forward x right), with the fixed up vector (0, 1, 0).
d3dx::Matrix& BuildOrientationMatrix(d3dx::Matrix& out, const d3dx::Vector3& direction,
                                     const d3dx::Vector3* position);
// Normalises the vector in place and scales it to the length; a zero vector
// stays zero.
d3dx::Vector3& NormalizeScale(d3dx::Vector3& v, float length);

void SetDeviceWorldTransform(const d3dx::Matrix& world);
const d3dx::Matrix& GetDeviceWorldTransform();
void SetDeviceViewTransform(const d3dx::Matrix& view);
const d3dx::Matrix& GetDeviceViewTransform();
void SetDeviceProjectionTransform(const d3dx::Matrix& projection);
const d3dx::Matrix& GetDeviceProjectionTransform();
