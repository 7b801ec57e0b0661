/*
 * Keeps the ownership tree: a component joins its owner's list when it is made and leaves it in
 * its destructor, after deleting whatever it still owns itself.
 */
#include "Component.h"

#include <algorithm>

namespace loamgraft {

TComponent::TComponent(TComponent* owner) : FOwner(owner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    SetComponentState(TComponentStateItem::csDestroying, true);
    // Finds the list already empty when a derived destructor, such as TWinControl's, has called it
    // earlier.
    DestroyComponents();
    if (FOwner) {
        auto& siblings = FOwner->FComponents;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    *FAlive = false;
}

void TComponent::SetDesigning(bool designing) { SetComponentState(TComponentStateItem::csDesigning, designing); }

void TComponent::DestroyComponents()
{
    SetComponentState(TComponentStateItem::csDestroying, true);
    // Each one takes itself out of the list as it goes.
    while (!FComponents.empty())
        delete FComponents.back();
}

void TComponent::SetComponentState(TComponentStateItem item, bool on)
{
    if (on)
        FComponentState.Include(item);
    else
        FComponentState.Exclude(item);
}

}  // namespace loamgraft
