#pragma once

// The class library's component: an object owned by another, which frees what it owns when it
// goes. Controls are components owned by their parent; dialogs are owned by their form.

#include <memory>
#include <vector>

#include "platform/graphics/Classes.h"

namespace loamgraft {

enum class TComponentStateItem : std::uint8_t { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;

class TComponent : public TPersistent {
public:
    // A component owned by `owner`, which frees it at its own end; without an owner whoever made
    // it frees it.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    // The components this one owns, in the order they were made.
    const std::vector<TComponent*>& Components() const { return FComponents; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }

    TComponentState ComponentState() const { return FComponentState; }
    // Marks the component as hosted by a form designer, or not.
    void SetDesigning(bool designing);

    // Shared with every ComponentPointer to this component; false once it is gone.
    std::shared_ptr<const bool> AliveFlag() const { return FAlive; }

protected:
    // Frees the owned components, the last made first. A class whose components need the whole
    // object while they go (a form's controls tell the form) calls this first in its destructor.
    void DestroyComponents();
    void SetComponentState(TComponentStateItem item, bool on);

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
    TComponentState FComponentState;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// A pointer to a component that turns null when the component is freed, for code that calls out
// to event handlers which may free it, and for references that outlive what they point to.
template <typename T>
class ComponentPointer {
public:
    ComponentPointer() = default;
    ComponentPointer(T* component)  // NOLINT: converts like the raw pointer it stands for
        : FComponent(component), FAlive(component ? component->AliveFlag() : nullptr)
    {}

    T* Get() const { return FAlive && *FAlive ? FComponent : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const ComponentPointer& a, const T* b) { return a.Get() == b; }

private:
    T* FComponent = nullptr;
    std::shared_ptr<const bool> FAlive;
};

}  // namespace loamgraft
