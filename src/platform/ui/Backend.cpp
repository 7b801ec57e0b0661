/*
 * Looks the backend up in the current services on each call.
 */
#include "Backend.h"

#include "platform/bytes/Services.h"

namespace loamgraft {

Backend* CurrentBackend() { return CurrentServices().backend; }

}  // namespace loamgraft
