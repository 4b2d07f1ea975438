// A count of the process's heap allocations: linking allocation_counter.cpp
// into a program replaces the global operator new in all its forms (plain,
// array, aligned, nothrow) with ones that count every call.
#pragma once

#include <cstdint>

// Allocations through any global operator new since the program started.
std::uint64_t HeapAllocations();
