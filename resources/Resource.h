#pragma once
#include <string>

#include "resources/ResourceRoot.h"

class CThreadElement;

// Base of every resource kind: where its file lies (the path relative to its
// root folder, without extension, with backslashes, and the root the scanner
// found it under) and the operations the resource manager runs on it. The
// resource's name is the key it is registered under: its file title.
class CResource {
 public:
  CResource();
  // A resource made at run time leaves the manager's run-time lists here,
  // so that no device walk reaches it after its owner deleted it.
  virtual ~CResource();
  CResource(const CResource&) = delete;
  CResource& operator=(const CResource&) = delete;

  // Stores each text that is not null; a null keeps the old value.
  virtual void SetPath(const char* path, const char* root);
  // The manager does not read the result.
  virtual int Load() = 0;
  // Frees the loaded data; the resource stays registered.
  virtual void Unload() = 0;
  // The main-thread completion of a loading job of type 1 (meshes, height
  // fields); nothing for the other kinds.
  virtual void FinishLoad(CThreadElement* job);
  // A load in two halves, for the loading passes: BeginLoad does on the
  // main thread what Load does before its file work and returns the job
  // whose function reads and decodes the file without touching the device
  // (so a loading worker may run it); FinishLoad (job) then makes the
  // device objects on the main thread. Together they do what Load does.
  // Null (the default): the kind has no such split, and the pass calls Load.
  virtual CThreadElement* BeginLoad();
  // The manager's way of deleting a resource it unregistered. A resource in
  // use on the call stack (a script whose event is running) may put its
  // deletion off until that use ends.
  virtual void Release();

  const std::string& GetPath() const { return m_Path; }
  const std::string& GetRoot() const { return m_Root.Text(); }

 protected:
  std::string m_Path;
  CResourceRoot m_Root;
};
