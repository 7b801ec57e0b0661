#pragma once

// The height map being prepared for a project, one model for the command-line tool and the
// window: a Targa picture, decoded by TQuorlTarga into the bitmap the "POV Ray map" rule reads,
// or a height field, kept as read with the user's options and the 16-bit heights they give,
// which go into the map as they are (v / 65535). The file's kind is told once, from its first
// bytes and its name, and the file is read once.

#include "heightfield/HeightFieldReader.h"
#include "heightfield/PreparedField.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace loamgraft {

class TBitmap;

class PreparedMap {
public:
    // Tells the kind of the bytes and reads them: a height field (by its contents or its name)
    // into its samples, raising EHeightFieldError when they cannot be read; anything else
    // through the Targa decoder, which leaves its 1 x 1 picture for a file it refuses (a picture
    // whose header declares another size than 257 x 257 is not decoded at all). `name`
    // is the file's name (its extension counts) or any text without one ("standard input").
    PreparedMap(const std::uint8_t* data, std::size_t size, const std::string& name, const RawOptions& raw = {});
    // The same for bytes whose kind RecogniseHeightField has told: `format` a height field's,
    // nothing for a Targa picture.
    PreparedMap(std::optional<HeightFormat> format, const std::uint8_t* data, std::size_t size, const std::string& name,
                const RawOptions& raw = {});
    // Reads the file once, whole. A file that cannot be opened counts as no bytes, which the
    // Targa decoder refuses as it refuses an empty file, unless its name says it is a height
    // field: then the file's error (EFOpenError) passes out, as it names the trouble best.
    static std::unique_ptr<PreparedMap> ReadFile(const std::string& path, const RawOptions& raw = {});
    ~PreparedMap();
    PreparedMap(PreparedMap&&) noexcept;
    PreparedMap& operator=(PreparedMap&&) noexcept;

    const std::string& Name() const { return FName; }
    bool IsHeightField() const { return FField.has_value(); }
    // The height field's format; nothing for a Targa picture.
    std::optional<HeightFormat> Format() const { return FFormat; }

    // A Targa picture as decoded (24-bit pixels, 32-bit ones kept); an empty bitmap for a
    // height field and for a picture of another size.
    const TBitmap& Picture() const { return *FPicture; }
    // The height field. Only while IsHeightField().
    PreparedField& Field() { return *FField; }
    const PreparedField& Field() const { return *FField; }

    // Whether the map can be written as it stands: a Targa picture of 257 x 257 pixels, or a
    // height field its options fit.
    bool Writable() const;

    // Stores the map's 257 x 257 heights into the 264196 bytes of a displacement map, the
    // map's south edge (the picture's bottom row) first. A Targa picture goes pixel by pixel
    // through the "POV Ray map" rule, `povMap` telling which; a height field's heights go in as
    // v / 65535 whatever `povMap` says. Raises EInvalidGraphicOperation ("The displacement map
    // isn't 257x257.") for a Targa picture of another size, EHeightFieldError for a height field
    // its options do not fit.
    void WriteMap(std::uint8_t* map, bool povMap);

private:
    std::string FName;
    std::optional<HeightFormat> FFormat;
    std::unique_ptr<TBitmap> FPicture;
    std::optional<PreparedField> FField;
};

}  // namespace loamgraft
