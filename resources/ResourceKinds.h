#pragma once

// The resource kinds shared by the whole engine: every resource is found by
// one of these numbers and its name. Kinds 10, 12 and 13 name streams only
// (a reload, a texture's definition text, a mesh's motion list); no resource
// of those kinds is ever registered.
enum ResourceKind : int {
  RESOURCE_TEXTURE = 0,
  RESOURCE_MESH = 1,
  RESOURCE_SOUND_EFFECT = 2,
  RESOURCE_LAND_MAP = 3,
  RESOURCE_VERTEX_SHADER = 4,
  RESOURCE_PLAIN_TEXT = 5,
  RESOURCE_EFFECT = 6,
  RESOURCE_MUSIC = 7,
  RESOURCE_PIXEL_SHADER = 8,
  RESOURCE_SCRIPT = 9,
  RESOURCE_PCL = 10,
  RESOURCE_PARAMETER = 11,
  RESOURCE_TEXTURE_DEFINITION = 12,
  RESOURCE_MOTION_LIST = 13,
  RESOURCE_HEIGHT_FIELD = 14,
  RESOURCE_TEXTURE_FONT = 15,
  RESOURCE_SCENARIO = 16,
  RESOURCE_STRING_TABLE = 17,
};

inline constexpr int kResourceKindCount = 18;

// Lifetime 0: the current level's resources, replaced at each level change.
// Lifetime 1: the primary resources, registered at start-up for the whole run.
enum ResourceLifetime : int {
  RESOURCE_LEVEL = 0,
  RESOURCE_PRIMARY = 1,
};

inline constexpr int kResourceLifetimeCount = 2;

inline constexpr bool IsResourceKind(int kind) { return kind >= 0 && kind < kResourceKindCount; }
inline constexpr bool IsResourceLifetime(int lifetime) { return lifetime == 0 || lifetime == 1; }
