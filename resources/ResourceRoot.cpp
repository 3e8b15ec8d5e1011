#include "resources/ResourceRoot.h"

#include <mutex>
#include <unordered_set>

namespace {

// The texts kept, each once; the set's nodes never move. Made on first use
// and never deleted, so that a resource ending late still holds a text.
struct RootTexts {
  std::mutex lock;
  std::unordered_set<std::string> texts;
};

RootTexts& Texts() {
  static RootTexts* texts = new RootTexts();
  return *texts;
}

}  // namespace

const std::string* CResourceRoot::Empty() {
  static const std::string* empty = new std::string();
  return empty;
}

void CResourceRoot::Assign(std::string_view text) {
  if (text.empty()) {
    m_pText = Empty();
    return;
  }
  // The roots come a folder tree at a time: the thread's last text first.
  thread_local const std::string* t_Last = nullptr;
  if (t_Last && *t_Last == text) {
    m_pText = t_Last;
    return;
  }
  RootTexts& texts = Texts();
  std::lock_guard<std::mutex> guard(texts.lock);
  const std::string* kept = &*texts.texts.emplace(text).first;
  t_Last = kept;
  m_pText = kept;
}
