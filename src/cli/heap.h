#pragma once

namespace dorvan {

/// Asks the system to back the heap with huge pages, and the allocator to keep what it has obtained. The first touch of
/// each small page is a fault, and on a small problem those faults cost more than the solve.
///
/// This is a policy for a whole process, which is why the program sets it and the library does not. Call it once,
/// before any large allocation. It does nothing under a memory limit, a sanitizer or a C library other than GNU's.
void prepareHeap();

}  // namespace dorvan
