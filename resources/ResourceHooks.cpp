/*
 * Answers where the resource folder and the game directory are: an installed hook decides,
 * otherwise the path is built from the program folder, and the game directory's fall-back asks for
 * the resource folder, hook included.
 */
#include "resources/ResourceHooks.h"

#include "platform/os/ProgramFolder.h"

ResourceHooks g_ResourceHooks;

void GetResourceDirectoryPath(std::string& out, bool trailingBackslash) {
  if (g_ResourceHooks.GetResourceDirectoryPath) {
    g_ResourceHooks.GetResourceDirectoryPath(out, trailingBackslash);
    return;
  }
  out = platform::os::ProgramFolder() + "resource";
  if (trailingBackslash) out += '\\';
}

void GetGameDirectoryPath(std::string& out, bool trailingBackslash) {
  if (g_ResourceHooks.GetGameDirectoryPath) {
    g_ResourceHooks.GetGameDirectoryPath(out, trailingBackslash);
    return;
  }
  GetResourceDirectoryPath(out, true);
  if (trailingBackslash) out += '\\';
}
