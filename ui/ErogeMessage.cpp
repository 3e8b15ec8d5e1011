#include "ui/ErogeMessage.h"

CErogeMessage* g_pErogeMessage = nullptr;

CErogeMessage::CErogeMessage() = default;
CErogeMessage::~CErogeMessage() = default;
