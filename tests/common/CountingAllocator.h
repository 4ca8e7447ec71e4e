#pragma once
// Counts what a test program asks of malloc, calloc and realloc (and so of
// operator new) while a Counting object lives, on every thread. Only programs
// that link CountingAllocator.cpp count; under a sanitizer, which owns the
// allocator, nothing is counted and available() is false.
#include <cstddef>

namespace CountingAllocator {
bool available();
size_t largestRequest();
size_t requestedBytes();

// Counts from zero for its life.
class Counting {
public:
    Counting();
    ~Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
};
} // namespace CountingAllocator
