// Heap allocations counted where they are made: under AddressSanitizer
// through its allocation hook, elsewhere by standing in for the C library's
// allocation functions and passing each call on to glibc's own.
#include "heap_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

std::atomic<long> allocations{0};

void Count() {
  allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

long HeapAllocations() {
  return allocations.load();
}

THeapCount::THeapCount() : before_(HeapAllocations()) {}

THeapCount::~THeapCount() = default;

long THeapCount::Allocations() const {
  return HeapAllocations() - before_;
}

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer runtime's hook, declared here: GCC does not ship the header
// that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

void OnAllocation(const volatile void*, std::size_t) {
  Count();
}

// The runtime takes the two hooks only as a pair.
void OnFree(const volatile void*) {}

const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree) != 0;

} // namespace

#else

// glibc's own allocator, under the names it exports for this purpose.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
  Count();
  return __libc_realloc(memory, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
  Count();
  void* const got = __libc_memalign(alignment, size);
  if (got == nullptr) {
    return ENOMEM;
  }
  *memory = got;
  return 0;
}
}

#endif
