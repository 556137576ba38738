#pragma once
// A member that a copy of its owner starts afresh with: registration slots,
// computed visibility and owned copies belong to one component, not to the
// clone that instantiate makes of it.
namespace cb {

template <class T>
struct NotCopied {
    T value{};
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) { return *this; }
};

}  // namespace cb
