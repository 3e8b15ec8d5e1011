#include "render/WireBox.h"

CWireBox* g_pWireBox = nullptr;

CWireBox::CWireBox() = default;
CWireBox::~CWireBox() = default;
