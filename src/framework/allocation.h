#pragma once
// Allocation that reports a shortage as an empty owner instead of throwing, with a test hook
// that makes the next allocations fail so that callers can prove they cope.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace fw {

namespace detail {
/// True when an injected failure is due; counts it off.
bool TakeInjectedFailure();
}  // namespace detail

/// A new T, or an empty pointer when memory is short.
template <class T, class... Args>
requires(!std::is_array_v<T>) std::unique_ptr<T> TryMake(Args&&... args) {
    if (detail::TakeInjectedFailure()) {
        return nullptr;
    }
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

/// An array of count value-initialised elements, or an empty pointer when memory is short.
template <class T>
requires std::is_unbounded_array_v<T> std::unique_ptr<T> TryMake(std::size_t count) {
    if (detail::TakeInjectedFailure()) {
        return nullptr;
    }
    using Element = std::remove_extent_t<T>;
    return std::unique_ptr<T>(new (std::nothrow) Element[count]());
}

/// Test hook: while it lives, the next `count` calls of TryMake fail. Guards do not nest;
/// the destructor clears what is left.
class FailNextAllocations {
public:
    explicit FailNextAllocations(int count);
    ~FailNextAllocations();
    FailNextAllocations(const FailNextAllocations&) = delete;
    FailNextAllocations& operator=(const FailNextAllocations&) = delete;
    /// Failures still to come.
    int Remaining() const;
};

}  // namespace fw
