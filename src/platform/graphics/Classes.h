#pragma once

// The roots of the class library's object model, the bound-method events and its small sets.

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace loamgraft {

class TObject {
public:
    virtual ~TObject() = default;
};

// An object whose state another of its kind can copy.
class TPersistent : public TObject {
public:
    // Copies the state of `source`. The base knows no state and raises EConvertError.
    virtual void Assign(const TPersistent& source);
};

// An event: a bound method; an empty one is skipped by whoever raises it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A set of the enumerators of an enumeration with at most 32 of them.
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E item : items)
            Include(item);
    }

    constexpr bool Contains(E item) const { return (FBits & Bit(item)) != 0; }
    constexpr TSet& Include(E item)
    {
        FBits |= Bit(item);
        return *this;
    }
    constexpr TSet& Exclude(E item)
    {
        FBits &= ~Bit(item);
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr friend bool operator==(TSet, TSet) = default;

private:
    static constexpr std::uint32_t Bit(E item) { return std::uint32_t{1} << static_cast<unsigned>(item); }

    std::uint32_t FBits = 0;
};

}  // namespace loamgraft
