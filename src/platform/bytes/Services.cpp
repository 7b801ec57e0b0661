/*
 * Keeps one set of services for the whole program, built with the defaults on first use; a scope
 * saves it whole and later restores it.
 */
#include "Services.h"

#include <utility>

namespace loamgraft {

namespace {

Services& InForce()
{
    static Services services;
    return services;
}

}  // namespace

const Services& CurrentServices() { return InForce(); }

void SetServices(Services services) { InForce() = std::move(services); }

ServicesScope::ServicesScope(const std::function<void(Services&)>& change) : FPrevious(InForce())
{
    // Edited as a copy, so a `change` that throws leaves the services in force untouched.
    Services changed = FPrevious;
    change(changed);
    InForce() = std::move(changed);
}

ServicesScope::~ServicesScope() { InForce() = std::move(FPrevious); }

}  // namespace loamgraft
