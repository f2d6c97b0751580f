// Integer handles of the C interface for objects of one kind. Handles are drawn
// from one counter shared by all kinds, so a handle of one kind is never valid as
// another, and a released handle is never handed out again.
#pragma once

#include <map>
#include <memory>

namespace zidir {

class HandleCounter {
 public:
  int next() { return ++last_; }

 private:
  int last_ = 0;
};

template <typename T>
class HandleRegistry {
 public:
  explicit HandleRegistry(HandleCounter& counter) : counter_(counter) {}

  int add(std::unique_ptr<T> object) {
    const int handle = counter_.next();
    objects_.emplace(handle, std::move(object));
    return handle;
  }
  // The object of a handle, or null.
  T* find(int handle) const {
    const auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second.get();
  }
  // Destroys the object of a handle; false when there is none.
  bool remove(int handle) { return objects_.erase(handle) > 0; }
  // Destroys every object, in the order of their handles.
  void clear() { objects_.clear(); }

 private:
  HandleCounter& counter_;
  std::map<int, std::unique_ptr<T>> objects_;
};

}  // namespace zidir
