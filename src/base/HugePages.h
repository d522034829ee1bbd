#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Memory for large tables that are filled once and then kept (an imported sheet's values and
// rows), mapped from the system in 2 MiB huge pages where the kernel allows it. Filled from the
// ordinary heap, such a table takes a page fault for every 4 KiB it grows by, and on a virtual
// machine each fault costs more than writing the page: a huge page takes one fault for 512.
namespace HugePages {

constexpr std::size_t kSize = std::size_t(2) << 20;

// At least `bytes` bytes (a whole number of huge pages), aligned to a huge page, uninitialised.
// Throws std::bad_alloc when the system has no memory to give.
void* allocate(std::size_t bytes);
// Gives back what allocate(bytes) returned.
void release(void* p, std::size_t bytes);

// For containers that grow large: blocks of half a huge page or more come from allocate(),
// smaller ones from the heap.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n * sizeof(T) >= kSize / 2)
            return static_cast<T*>(HugePages::allocate(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n)
    {
        if (n * sizeof(T) >= kSize / 2)
            HugePages::release(p, n * sizeof(T));
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace HugePages
