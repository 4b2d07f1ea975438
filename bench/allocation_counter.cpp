// Every heap allocation of the process goes through these and is counted.
#include "allocation_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Shared by every thread that allocates. Its constant initializer runs before any dynamic
// initialization, so allocations made by other files' static constructors are counted too.
std::atomic<std::uint64_t> AllocationCount{0};

// Counts the call before trying it, so a failed attempt counts as well. Relaxed order is enough
// because no other memory is published through the count.
void* Allocate(std::size_t size) noexcept {
  AllocationCount.fetch_add(1, std::memory_order_relaxed);
  // malloc may answer a size of 0 with null, which the callers would take for exhausted memory, so
  // 0 bytes become 1.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  AllocationCount.fetch_add(1, std::memory_order_relaxed);
  // posix_memalign refuses an alignment below the size of a pointer; with 8-byte pointers, a
  // request for 4 is raised to 8.
  const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  void* block = nullptr;
  if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) {
    return nullptr;
  }
  return block;
}

// The plain forms of operator new must not return null, so failure becomes an exception here.
void* AllocateOrThrow(std::size_t size) {
  void* block = Allocate(size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  void* block = AllocateAligned(size, alignment);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

} // namespace

void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
// The nothrow forms skip the throwing wrapper and hand the null on to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

// Blocks from malloc and from posix_memalign are both released by free, so every form of delete
// can do the same, whatever size or alignment it is passed. Null is allowed, and the count is not
// lowered.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}

// The total never goes down on a delete, so the allocations of a stretch of code are the
// difference between a reading after it and one before.
std::uint64_t HeapAllocations() {
  return AllocationCount.load(std::memory_order_relaxed);
}
