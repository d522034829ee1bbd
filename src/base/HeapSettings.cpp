#include "base/HeapSettings.h"

#include <malloc.h>

void HeapSettings::keepFreedMemory()
{
#ifdef M_MMAP_THRESHOLD
    // Blocks below 64 MiB come from the heap and go back to it; only larger ones (a huge
    // export size) are mapped of their own and returned at once.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // The heap gives memory back to the system once 256 MiB lie free at its top, and grows by
    // 16 MiB at a time beyond what is asked.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}
