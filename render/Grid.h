#pragma once
#include "core/Object.h"

// The debug grid; the level controller updates and draws it.
class CGrid : public CObject {
 public:
  CGrid();
  ~CGrid() override;

  // Builds the grid's vertex buffer; called once at start-up, after the
  // device exists.
  void CreateVertexBuffer();
};

// The one instance, created and deleted by the engine object.
extern CGrid* g_pGrid;
