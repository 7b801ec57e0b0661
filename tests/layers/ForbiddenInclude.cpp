// The bytes floor may not draw: built as a library linking the bytes alone, this include must
// not compile.
#include "platform/graphics/Bitmap.h"

int loamgraftForbiddenInclude() { return 0; }
