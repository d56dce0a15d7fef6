#include "sim/kernel/shared_frame.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace qmx {

namespace {

// Rooms of the one size a shared frame and its count take together. Only
// memory is kept here, never a frame, so the worlds of a thread may share it;
// past the bound, rooms go back to the heap.
constexpr std::size_t kPooledRooms = 8192;

template <std::size_t Size>
struct RoomPool {
  std::vector<void*> free;
  ~RoomPool() {
    for (void* p : free) ::operator delete(p);
  }
  void* take() {
    if (free.empty()) return ::operator new(Size);
    void* p = free.back();
    free.pop_back();
    return p;
  }
  void give(void* p) {
    if (free.size() >= kPooledRooms) {
      ::operator delete(p);
      return;
    }
    if (free.capacity() == 0) free.reserve(kPooledRooms);
    free.push_back(p);
  }
};

template <typename T>
struct PooledAllocator {
  using value_type = T;
  PooledAllocator() = default;
  template <typename U>
  PooledAllocator(const PooledAllocator<U>&) {}  // NOLINT: rebinding is implicit by design

  static RoomPool<sizeof(T)>& pool() {
    thread_local RoomPool<sizeof(T)> rooms;
    return rooms;
  }
  T* allocate(std::size_t n) {
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(pool().take());
  }
  void deallocate(T* p, std::size_t n) {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    pool().give(p);
  }
  template <typename U>
  friend bool operator==(const PooledAllocator&, const PooledAllocator<U>&) {
    return true;
  }
};

}  // namespace

SharedFrame share_frame(Frame&& frame) { return std::allocate_shared<Frame>(PooledAllocator<Frame>{}, std::move(frame)); }

SharedFrame share_frame(const Frame& frame) { return std::allocate_shared<Frame>(PooledAllocator<Frame>{}, frame); }

}  // namespace qmx
