// Counting the process's heap allocations: every malloc, calloc, realloc and
// aligned allocation, which is where operator new and Qt's containers both
// get their memory. Linking this into a program counts for the whole
// program, libraries included.
#pragma once

// Allocations since the program started, on any thread.
long HeapAllocations();

// Allocations made while it lives (on any thread).
class THeapCount {
public:
  THeapCount();
  ~THeapCount();
  THeapCount(const THeapCount&) = delete;
  THeapCount& operator=(const THeapCount&) = delete;

  long Allocations() const;

private:
  long before_;
};
