#include "base/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace {
std::size_t wholePages(std::size_t bytes)
{
    return (bytes + HugePages::kSize - 1) & ~(HugePages::kSize - 1);
}
} // namespace

void* HugePages::allocate(std::size_t bytes)
{
    const std::size_t size = wholePages(bytes == 0 ? 1 : bytes);
    // Mapped a huge page larger, then trimmed to a huge page's boundary: the kernel backs only
    // aligned 2 MiB ranges with huge pages.
    void* mapped = ::mmap(nullptr, size + kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kSize - 1) & ~std::uintptr_t(kSize - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kSize - aligned; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE); // a hint: small pages still work
    return reinterpret_cast<void*>(aligned);
}

void HugePages::release(void* p, std::size_t bytes)
{
    if (p)
        ::munmap(p, wholePages(bytes == 0 ? 1 : bytes));
}
