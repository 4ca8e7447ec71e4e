/*
 * Replaces malloc, calloc and realloc with wrappers that pass each call on to glibc's own __libc_
 * entry points. While a Counting object lives, each wrapper adds the requested bytes to a running
 * total and keeps the largest single request. Under AddressSanitizer or ThreadSanitizer the
 * wrappers are compiled out, so nothing is counted.
 */
#include "common/CountingAllocator.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CORVANO_COUNTING 0
#else
#define CORVANO_COUNTING 1
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<size_t> largest{0};
std::atomic<size_t> requested{0};
} // namespace

#if CORVANO_COUNTING
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);

namespace {
void noteRequest(size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    requested += size;
    size_t seen = largest.load();
    // Retries until the stored maximum is at least size; a failed exchange reloads seen, so a
    // larger value stored by another thread ends the loop.
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {}
}
} // namespace

extern "C" void* malloc(size_t size)
{
    noteRequest(size);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    noteRequest(count * size);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size)
{
    noteRequest(size);
    return __libc_realloc(pointer, size);
}
#endif

namespace CountingAllocator {

bool available()
{
    return CORVANO_COUNTING;
}

size_t largestRequest()
{
    return largest.load();
}

size_t requestedBytes()
{
    return requested.load();
}

Counting::Counting()
{
    largest = 0;
    requested = 0;
    counting = true;
}

Counting::~Counting()
{
    counting = false;
}

} // namespace CountingAllocator
