#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace platform {

// An allocator whose vectors grow without zeroing their new elements first:
// bytes made room for to be read into are overwritten by the read anyway,
// and zeroing a piece of 64 KiB for a file of two kilobytes costs a write
// to every page of it, where the read touches one.
// A value given (resize's second argument, a copy) is made as usual.
template <class T>
class UnfilledAllocator : public std::allocator<T> {
public:
    using value_type = T;

    UnfilledAllocator() noexcept = default;
    // As every allocator's, implicit: the containers convert them.
    template <class Other>
    UnfilledAllocator(const UnfilledAllocator<Other>&) noexcept {}

    template <class Element>
    void construct(Element* place) noexcept {
        ::new (static_cast<void*>(place)) Element;
    }
    template <class Element, class... Arguments>
    void construct(Element* place, Arguments&&... arguments) {
        ::new (static_cast<void*>(place)) Element(std::forward<Arguments>(arguments)...);
    }
};

// Bytes read from a file (DoorReads.h: readThroughDoor), shared with the read.
using ReadBytes = std::vector<char, UnfilledAllocator<char>>;

}  // namespace platform
