#pragma once
#include <cstdint>
#include <string>

class CArchiveManager;

// What the resource manager needs of the engine object, the renderer and the
// loading bar. Each owner fills its entries when it is created; a null hook
// does nothing, and the folder hooks then fall back to the program folder's
// "resource" folder with an empty game directory.
struct ResourceHooks {
  // The archive registry the scanner and the streams read through.
  CArchiveManager* archives = nullptr;
  // CEngine::GetResourceDirectoryPath: program folder + "resource", then "\"
  // with the flag.
  void (*GetResourceDirectoryPath)(std::string& out, bool trailingBackslash) = nullptr;
  // CEngine::GetGameDirectoryPath: the resource folder + "\" + the game
  // directory, then "\" with the flag.
  void (*GetGameDirectoryPath)(std::string& out, bool trailingBackslash) = nullptr;
  // Draw_2: one loading frame (scene begin, the bar, end, present).
  void (*DrawLoadingFrame)() = nullptr;
  // Asked every 50 ms while the main thread waits for a loading worker: the
  // same rule as DrawLoadingFrame (a frame only when the bar would look
  // different); null: it just waits.
  void (*DrawWaitingFrame)() = nullptr;
  // CProgressBar::SetRange (current, maximum) with no captions.
  void (*SetProgressRange)(int current, int maximum) = nullptr;
  // CProgressBar::Step (caption).
  void (*StepProgress)(const char* caption) = nullptr;
  // CObjectBase::Kill of the loading bar.
  void (*EndProgress)() = nullptr;
  // CBitmapControler::CreateVertexBufferFrom: a managed vertex buffer of the
  // 36-byte vertex format holding the bytes; false when none was made.
  bool (*CreateVertexBuffer)(void** out, const void* vertices, uint32_t bytes) = nullptr;
  // Releases a buffer made by CreateVertexBuffer.
  void (*ReleaseVertexBuffer)(void* buffer) = nullptr;
};
extern ResourceHooks g_ResourceHooks;

// The resource folder and the game directory through the hooks (or their
// fall-backs).
void GetResourceDirectoryPath(std::string& out, bool trailingBackslash);
void GetGameDirectoryPath(std::string& out, bool trailingBackslash);
