#include "Classes.h"

#include "platform/bytes/Errors.h"

namespace loamgraft {

void TPersistent::Assign(const TPersistent&) { throw EConvertError("Cannot assign this object"); }

}  // namespace loamgraft
