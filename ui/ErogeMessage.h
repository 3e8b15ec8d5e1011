#pragma once
#include "core/Object.h"

// The message window of the message game: a permanent input listener,
// drawn and updated in the overlay.
class CErogeMessage : public CObject {
 public:
  CErogeMessage();
  ~CErogeMessage() override;

  // Characters revealed per frame while a message types out (0 or less:
  // the whole message at once).
  int32_t m_MessageSpeed = 8;
};

// The one instance, created and deleted by the engine object.
extern CErogeMessage* g_pErogeMessage;
