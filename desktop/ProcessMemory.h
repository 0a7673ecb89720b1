// What the desktop host's process holds in memory, for the soak's samples: the resident set the
// kernel counts and the live heap the allocator hands out (glibc's, or the sanitizer runtime's in
// the sanitizer build), so a rise of the one can be told apart from growth of the other.
#pragma once

namespace desktop {

class ProcessMemory {
public:
    // Resident set in KiB (from /proc/self/statm); 0 when it cannot be read.
    static long residentKiB();
    // The largest resident set this process has had, in KiB (VmHWM in /proc/self/status): what the
    // host reports at exit as the session's peak memory. 0 when it cannot be read.
    static long peakResidentKiB();
    // Bytes the program holds from the allocator right now, in KiB (chunks in use, large
    // mappings included). Under the sanitizer this is its allocator's count, not glibc's; 0 where
    // the C library gives no figure (the browser build).
    static long liveHeapKiB();
    // Memory the allocator has taken from the system for the heap, in KiB (held for reuse,
    // quarantined or in use): the part of the resident set the heap accounts for.
    static long heapReservedKiB();
};

} // namespace desktop
