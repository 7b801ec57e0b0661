// A header of the library's own floor: compiles, so that the forbidden include's failure is the
// layer's doing and not a broken set-up.
#include "platform/bytes/Errors.h"

int loamgraftAllowedInclude() { return static_cast<int>(loamgraft::kMaxBlockBytes >> 30); }
