#include "render/Grid.h"

CGrid* g_pGrid = nullptr;

CGrid::CGrid() = default;
CGrid::~CGrid() = default;

void CGrid::CreateVertexBuffer() {}
