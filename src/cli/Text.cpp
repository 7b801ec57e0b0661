/*
 * Builds a lowercase hex string from raw bytes.
 */
#include "Text.h"

namespace loamgraft::cli {

std::string HexOf(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first: 0xA5 gives "a5", 0x07 gives "07".
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

}  // namespace loamgraft::cli
