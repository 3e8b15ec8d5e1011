#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The lines of a height-field script (".idx"), one statement a line split
// at "," into trimmed tokens; the first token is compared exactly:
//   this.SetSize,x0,x1,y0,y1,z0,z1      the solid box (required)
//   Portal.Add,name,x,y,z,px,py,pz      a portal at cell (x, y, z)
//   Object.Add,x,y,z,name               a sounding object
// Other lines are ignored. A missing value is reported by the token
// reader and read as 0 or the empty text.
struct HeightFieldScript {
  struct Portal {
    std::string name;
    int32_t cell[3] = {};
    float position[3] = {};
  };
  struct Object {
    float position[3] = {};
    std::string name;
  };

  bool sized = false;  // a "this.SetSize" line was read (the last one counts)
  int32_t box[6] = {};  // x0, x1, y0, y1, z0, z1
  std::vector<Portal> portals;
  std::vector<Object> objects;

  // Reads `size` bytes of text (no NUL needed); each line is logged as a
  // Report before it is applied.
  void Read(const char* text, size_t size);
};

// The first "SetAlias" line of an alias text: its second token, or false
// when the text has none.
bool FindHeightFieldAlias(const char* text, size_t size, std::string& out);
