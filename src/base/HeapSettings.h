#pragma once

// How the C library's allocator keeps memory that the program frees. By default it hands large
// blocks (from 128 KiB) back to the system on every free and shrinks the heap whenever 128 KiB
// lie free at its top; a PDF page or an exported picture allocates and frees such blocks
// every time, so each page cost the kernel thousands of page faults and brk calls. Kept
// instead, the same memory serves the next page: peak memory stays what one page needs.
namespace HeapSettings {
// Called first thing in main(), before any thread starts.
void keepFreedMemory();
}
