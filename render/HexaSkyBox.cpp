#include "render/HexaSkyBox.h"

CHexaSkyBox* g_pHexaSkyBox = nullptr;

CHexaSkyBox::CHexaSkyBox() = default;
CHexaSkyBox::~CHexaSkyBox() = default;
