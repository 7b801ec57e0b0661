/*
 * Builds two reports from a loaded project and the offsets of its maps: an ordered JSON object and
 * a block of labelled lines. Both read the project's fields directly and change nothing in it. The
 * texts pass through Windows1252ToUtf8 on the way out, while the path is written as it stands.
 * Small helpers decide how a missing value looks: null in the JSON, a word such as "none" or "not
 * found" in the summary.
 */
#include "ProjectInfo.h"

#include "Text.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"

#include <sstream>

namespace loamgraft::cli {

namespace {

// The quotes make an empty text or trailing spaces visible. A quote inside the text is not
// escaped, so the result is for reading, not for parsing.
std::string Quoted(const std::string& text) { return "\"" + Windows1252ToUtf8(text) + "\""; }

nlohmann::ordered_json TextureBitmapJson(const TBitmap* texture)
{
    // The null keeps the "bitmap" key in the JSON even when the project has no texture.
    if (!texture)
        return nullptr;
    return {{"width", texture->Width()}, {"height", texture->Height()}, {"bits_per_pixel", texture->LoadedBitCount()}};
}

// Bit i of the mask stands for tag i, so a mask of 5 lists tags 0 and 2 and ends in "(2 of " and
// the tag count. Bits from kTagCount up are ignored, and the 32-bit shift holds for at most 32
// tags.
std::string BlocksSeen(std::uint32_t seen)
{
    std::string list;
    int count = 0;
    for (int i = 0; i < kTagCount; ++i) {
        if (seen & (1u << i)) {
            // The count is tested before it goes up, so the first name gets no comma.
            list += (count++ ? ", " : "") + std::string(TagName(i));
        }
    }
    return count ? list + " (" + std::to_string(count) + " of " + std::to_string(kTagCount) + ")" : "none";
}

nlohmann::ordered_json OffsetJson(const std::optional<std::int64_t>& offset)
{
    // Both arms are spelled as JSON values because the conditional operator needs one common type.
    return offset ? nlohmann::ordered_json(*offset) : nlohmann::ordered_json(nullptr);
}

std::string OffsetText(const std::optional<std::int64_t>& offset)
{
    return offset ? "at offset " + std::to_string(*offset) : "not found";
}

}  // namespace

nlohmann::ordered_json ProjectInfoJson(const TMVAProject& p, const MapOffsets& maps)
{
    auto text = [](const std::string& t) { return Windows1252ToUtf8(t); };
    nlohmann::ordered_json j;
    j["path"] = p.FFileName;
    j["header"] = HexOf(p.FHeader);
    // The raw mask goes out as a number here; only the summary turns it into names.
    j["seen_blocks"] = p.FSeenBlocks;
    j["error_code"] = p.FErrorCode;
    j["error_text"] = text(p.FErrorText);
    // A braced list whose items are all pairs starting with a string becomes a JSON object, not an
    // array.
    j["level"] = {{"head", HexOf(p.FLevelHead)},  {"text1", text(p.FLevelText1)}, {"text2", text(p.FLevelText2)},
                  {"text3", text(p.FLevelText3)}, {"name", text(p.FLevelName)},   {"data", HexOf(p.FLevelData)},
                  {"text5", text(p.FLevelText5)}, {"tail", HexOf(p.FLevelTail)}};
    j["skybox"] = {{"head", HexOf(p.FSkyboxHead)}, {"text", text(p.FSkyboxText)}, {"data", HexOf(p.FSkyboxData)}};
    j["freeride"] = {
        {"head", HexOf(p.FFreerideHead)}, {"text", text(p.FFreerideText)}, {"tail", HexOf(p.FFreerideTail)}};
    j["race"] = {{"head", HexOf(p.FRaceHead)}, {"text", text(p.FRaceText)}, {"tail", HexOf(p.FRaceTail)}};
    j["track"] = {{"head", HexOf(p.FTrackHead)}, {"data_length", p.TrackDataLength()}};
    j["texture"] = {{"head", HexOf(p.FTextureHead)},
                    {"bitmap", TextureBitmapJson(p.FTexture.get())},
                    {"tail", HexOf(p.FTextureTail)}};
    j["region"] = HexOf(p.FRegion);
    j["static_library"] = HexOf(p.FStaticLibrary);
    j["track_map_offset"] = OffsetJson(maps.track);
    j["perimeter_map_offset"] = OffsetJson(maps.perimeter);
    return j;
}

std::string ProjectSummary(const TMVAProject& p, const MapOffsets& maps)
{
    std::ostringstream out;
    out << "Project file:  " << p.FFileName << '\n';
    out << "Level name:    " << Quoted(p.FLevelName) << '\n';
    out << "Level texts:   " << Quoted(p.FLevelText1) << ", " << Quoted(p.FLevelText2) << ", " << Quoted(p.FLevelText3)
        << ", " << Quoted(p.FLevelText5) << '\n';
    out << "Skybox:        " << Quoted(p.FSkyboxText) << '\n';
    out << "Free ride:     " << Quoted(p.FFreerideText) << '\n';
    out << "Race:          " << Quoted(p.FRaceText) << '\n';
    out << "Blocks found:  " << BlocksSeen(p.FSeenBlocks) << '\n';
    out << "Track data:    " << p.TrackDataLength() << " bytes\n";
    if (const TBitmap* t = p.FTexture.get())
        out << "Texture:       " << t->Width() << " x " << t->Height() << ", " << t->LoadedBitCount()
            << " bits a pixel\n";
    else
        out << "Texture:       none\n";
    out << "Track map:     " << OffsetText(maps.track) << '\n';
    out << "Perimeter map: " << OffsetText(maps.perimeter) << '\n';
    // The error code alone decides whether a fault is shown. The JSON gives code and text whatever
    // their values.
    out << "Load fault:    " << (p.FErrorCode ? Windows1252ToUtf8(p.FErrorText) : std::string("none")) << '\n';
    return out.str();
}

}  // namespace loamgraft::cli
