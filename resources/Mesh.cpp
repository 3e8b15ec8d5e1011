#include "resources/Mesh.h"

#include "resources/MeshTexture.h"
#include "resources/ThreadElementQueue.h"

CMesh::CMesh() = default;

CMesh::~CMesh() { CancelLoadingJobs(this); }

int CMesh::Load() { return 0; }

void CMesh::Unload() {}

void CMesh::FinishLoad(CThreadElement*) {}
