#pragma once
#include <string>

#include "core/Object.h"

// The login panel: updated, polled and drawn in the overlay of every frame.
// Open puts it on the input's modal stack, so it takes all input.
class CUILogin : public CObject {
 public:
  CUILogin();
  ~CUILogin() override;

  virtual void Open();
  virtual void Close();
  // Handles a finished server request on the main thread.
  virtual void PollRequest();

  std::string m_HomeLevelName = "title";
};

// The one instance, created and deleted by the engine object.
extern CUILogin* g_pUILogin;
