#pragma once
// Measures the most memory that C++ allocations held at once while a piece of code ran, so a
// test can show that a reader of a small hostile file allocates no more than a small
// multiple of that file. Include this header in exactly one test source of a test program:
// it replaces the program's operator new and delete with counting ones on malloc.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace qvr::testing {

inline std::atomic<long long> gHeldBytes{0};
inline std::atomic<long long> gPeakBytes{0};

inline void CountHeld(long long delta) {
  const long long now = gHeldBytes.fetch_add(delta) + delta;
  long long peak = gPeakBytes.load();
  while (now > peak && !gPeakBytes.compare_exchange_weak(peak, now)) {
  }
}

// The peak of bytes held above what was held when f started.
template <typename F>
long long PeakAllocatedBytes(F&& f) {
  const long long base = gHeldBytes.load();
  gPeakBytes.store(base);
  f();
  return gPeakBytes.load() - base;
}

}  // namespace qvr::testing

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  qvr::testing::CountHeld(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
  if (!p) return;
  qvr::testing::CountHeld(-static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
