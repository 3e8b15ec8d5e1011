#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

// The shared walk of a list (vector or deque) of owned heap objects:
// `visit` is called for each object in order, also for one appended during
// the walk, and returns true when that object is to go. The list stays
// whole while it is walked, so a visit may look at it; then the objects
// that go are taken out in one pass, the rest keeping their order, and
// deleted. (Taking them out one at a time moves the whole tail each time:
// quadratic when a whole burst dies in one frame.) An object that a visit
// already took out of the list is not deleted here.
template <class List, class Visit>
void WalkAndDelete(List& list, Visit&& visit) {
  using T = std::remove_pointer_t<typename List::value_type>;
  std::vector<T*> gone;
  for (size_t i = 0; i < list.size(); ++i) {
    T* item = list[i];
    if (visit(item)) gone.push_back(item);
  }
  if (gone.empty()) return;
  size_t matched = 0, kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    T* item = list[i];
    if (matched < gone.size() && item == gone[matched]) {
      ++matched;
      continue;
    }
    list[kept++] = item;
  }
  list.resize(kept);
  gone.resize(matched);
  for (T* item : gone) delete item;
}

// An owning list of heap objects: the list deletes what it holds. Objects
// are found by exact name (any type with a public std::string m_Name), the
// first match is removed, and one walk updates every object and deletes
// the dead ones in place, so nothing outside keeps a pointer across it.
//
// T needs Update() and IsDead() for UpdateAndReap; Find and RemoveFirst
// need m_Name.
template <class T>
class OwnedList {
 public:
  OwnedList() = default;
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() { Clear(); }

  // Takes ownership; a null pointer is ignored. Returns the object.
  T* Add(T* object) {
    if (object) m_Items.push_back(object);
    return object;
  }

  T* Find(const std::string& name) const {
    for (T* item : m_Items)
      if (item->m_Name == name) return item;
    return nullptr;
  }

  // Deletes the first object with this name; false when there is none.
  bool RemoveFirst(const std::string& name) {
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
      if ((*it)->m_Name == name) {
        T* item = *it;
        m_Items.erase(it);
        delete item;
        return true;
      }
    }
    return false;
  }

  // Deletes this object if the list holds it; false otherwise.
  bool Remove(T* object) {
    auto it = std::find(m_Items.begin(), m_Items.end(), object);
    if (it == m_Items.end()) return false;
    m_Items.erase(it);
    delete object;
    return true;
  }

  // Gives up ownership of the object without deleting it.
  bool Release(T* object) {
    auto it = std::find(m_Items.begin(), m_Items.end(), object);
    if (it == m_Items.end()) return false;
    m_Items.erase(it);
    return true;
  }

  void Clear() {
    // Taken out first, so a destructor that looks at the list sees it empty.
    std::vector<T*> items;
    items.swap(m_Items);
    for (T* item : items) delete item;
  }

  // Updates each object once, in order, and deletes those that are dead
  // afterwards. Objects added during the walk are updated from the next
  // walk on.
  void UpdateAndReap() {
    const size_t count = m_Items.size();
    size_t index = 0;
    WalkAndDelete(m_Items, [&](T* item) {
      if (index++ >= count) return false;
      item->Update();
      return item->IsDead();
    });
  }

  // Calls f on every object, in order.
  template <class F>
  void ForEach(F&& f) const {
    for (T* item : m_Items) f(item);
  }

  size_t Size() const { return m_Items.size(); }
  bool Empty() const { return m_Items.empty(); }
  T* At(size_t i) const { return i < m_Items.size() ? m_Items[i] : nullptr; }
  const std::vector<T*>& Items() const { return m_Items; }
  typename std::vector<T*>::const_iterator begin() const { return m_Items.begin(); }
  typename std::vector<T*>::const_iterator end() const { return m_Items.end(); }

 private:
  std::vector<T*> m_Items;
};
