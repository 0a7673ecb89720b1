/*
 * Reads the process's memory figures from Linux's /proc and from the allocator in use, chosen at
 * build time, and gives them all in KiB.
 */
#include "ProcessMemory.h"

#include <cstdio>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested in its own check because a preprocessor without __has_feature could not parse the call.
#define VARNETIDE_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VARNETIDE_ASAN_ALLOCATOR 1
#endif

#ifdef VARNETIDE_ASAN_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace desktop {

long ProcessMemory::residentKiB() {
    long residentPages = 0, sizePages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // Resident pages are the second number, so both must be read; anything less counts as 0.
        if (std::fscanf(statm, "%ld %ld", &sizePages, &residentPages) != 2)
            residentPages = 0;
        std::fclose(statm);
    }
    // The kernel counts pages: with 4096-byte pages, 1000 pages give 4000 KiB.
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

long ProcessMemory::peakResidentKiB() {
    long peak = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
                break;
        std::fclose(status);
    }
    return peak;
}

long ProcessMemory::liveHeapKiB() {
#ifdef VARNETIDE_ASAN_ALLOCATOR
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    // glibc counts chunks it mapped separately in hblkhd, outside uordblks, so the two are added.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#else
    return 0;
#endif
}

long ProcessMemory::heapReservedKiB() {
#ifdef VARNETIDE_ASAN_ALLOCATOR
    return static_cast<long>(__sanitizer_get_heap_size() / 1024);
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    // `arena` includes free chunks kept for reuse, which is what sets this apart from the live
    // figure.
    return static_cast<long>((info.arena + info.hblkhd) / 1024);
#else
    return 0;
#endif
}

} // namespace desktop
