#include "render/SkyBox.h"

CSkyBox* g_pSkyBox = nullptr;

CSkyBox::CSkyBox() = default;
CSkyBox::~CSkyBox() = default;
