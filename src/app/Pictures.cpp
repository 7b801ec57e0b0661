/*
 * Decodes a built-in file into a bitmap by handing its bytes to the platform's BMP loader through
 * a memory stream.
 */
#include "Pictures.h"

#include "BuiltInFiles.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"

#include <string>

namespace loamgraft {

std::unique_ptr<TBitmap> LoadPicture(std::string_view name)
{
    const std::span<const std::uint8_t> bytes = BuiltInFile(name);
    // A built-in file of no bytes ends here too.
    if (bytes.empty())
        throw EFOpenError(std::string(name));
    TMemoryStream stream;
    stream.Assign(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    auto picture = std::make_unique<TBitmap>();
    picture->LoadFromStream(stream);
    return picture;
}

}  // namespace loamgraft
