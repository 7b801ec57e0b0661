/*
 * Keeps the program's one current backend pointer, null until SetBackend is called; it is neither
 * owned nor freed here.
 */
#include "Backend.h"

namespace loamgraft {

namespace {

Backend*& Installed()
{
    static Backend* backend = nullptr;
    return backend;
}

}  // namespace

Backend* SetBackend(Backend* backend)
{
    Backend* previous = Installed();
    Installed() = backend;
    return previous;
}

Backend* CurrentBackend() { return Installed(); }

}  // namespace loamgraft
