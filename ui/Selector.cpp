#include "ui/Selector.h"

CSelector* g_pSelector = nullptr;

CSelector::CSelector() = default;
CSelector::~CSelector() = default;
