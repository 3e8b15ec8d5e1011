#include "ui/UISystemDialog.h"

CUISystemDialog* g_pUISystemDialog = nullptr;

CUISystemDialog::CUISystemDialog() = default;
CUISystemDialog::~CUISystemDialog() = default;
