#pragma once

// Runs a piece of code when the scope that made it ends, on every way out, also when an error
// passes; Release() cancels it once the work it would undo has succeeded.

#include <utility>

namespace loamgraft {

template <typename Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : FAction(std::move(action)) {}
    ~ScopeExit()
    {
        if (FArmed)
            FAction();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    void Release() { FArmed = false; }

private:
    Action FAction;
    bool FArmed = true;
};

}  // namespace loamgraft
