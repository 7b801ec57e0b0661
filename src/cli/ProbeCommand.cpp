// probe: what a height map holds, so that a user can pick the options that read it as meant.

#include "Commands.h"
#include "HeightFieldInput.h"
#include "Streams.h"
#include "heightfield/HeightsReportText.h"
#include "platform/graphics/Bitmap.h"
#include "targa/QuorlTarga.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace loamgraft::cli {

namespace {

// The words go into the JSON as sample_type and, except for float, into the summary's sample line.
const char* KindName(SampleKind kind)
{
    switch (kind) {
    case SampleKind::Unsigned: return "unsigned";
    case SampleKind::Signed: return "signed";
    case SampleKind::Float: return "float";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, which
    // lets a compiler point out an enumerator added later.
    return "";
}

// Returns null when the order is neither little nor big, so a caller has to test the result before
// using it as text: SampleText then leaves the order out, and FieldJson writes a JSON null.
const char* OrderName(ByteOrder order)
{
    return order == ByteOrder::Little ? "little" : order == ByteOrder::Big ? "big" : nullptr;
}

std::string SampleText(const HeightSource& source)
{
    // Sixteen-bit unsigned little-endian samples give "16-bit unsigned integer, little-endian";
    // 32-bit float samples with no byte order give just "32-bit float".
    std::string text = std::to_string(source.bits) + "-bit " +
                       (source.kind == SampleKind::Float ? "float" : std::string(KindName(source.kind)) + " integer");
    if (const char* order = OrderName(source.byteOrder))
        text += std::string(", ") + order + "-endian";
    return text;
}

// What the default range rule makes of the samples, and why it is the default.
std::string RangeText(const HeightSource& source)
{
    // The empty rule stands for no --range given, so the answer is the default for this source.
    const RangeRule::Kind kind = RuleFor(source, {});
    const std::string why = "; " + DefaultRuleReason(source);
    // Keep is described from 0 to the format's full scale, since the samples' own extremes play no
    // part in it; the other case is described by the lowest and highest sample.
    return (kind == RangeRule::Kind::Keep ? RangeRuleText(kind, 0, source.fullScale)
                                          : RangeRuleText(kind, source.min, source.max)) +
           why;
}

const char* EncodingText(SampleEncoding encoding)
{
    switch (encoding) {
    case SampleEncoding::Linear: return "linear";
    case SampleEncoding::Gamma: return "gamma";
    case SampleEncoding::Srgb: return "sRGB";
    case SampleEncoding::IccProfile: return "ICC profile";
    }
    return "";
}

// Builds the object that --json prints for a height field. Every key is present for every file,
// and a fact the source lacks is null, so a script can rely on the keys.
nlohmann::ordered_json FieldJson(const std::string& name, const HeightField& field)
{
    const HeightSource& source = field.source;
    // With 16 samples and a no-data count of 16 there is no height to measure, so min and max
    // become null; with a count of 15 the one remaining height supplies both.
    const bool anyHeight = source.noDataCount < static_cast<std::int64_t>(field.samples.size());
    const char* order = OrderName(source.byteOrder);
    // The ordered JSON type keeps the keys in the order written here. The range and the warnings
    // are worked out from empty options, so they describe a run with the defaults.
    return {
        {"file", name},
        {"format", source.format},
        {"layout", source.layout},
        {"width", field.width},
        {"height", field.height},
        {"sample_type", KindName(source.kind)},
        {"bits", source.bits},
        {"byte_order", order ? nlohmann::ordered_json(order) : nlohmann::ordered_json(nullptr)},
        {"min", anyHeight ? nlohmann::ordered_json(source.min) : nlohmann::ordered_json(nullptr)},
        {"max", anyHeight ? nlohmann::ordered_json(source.max) : nlohmann::ordered_json(nullptr)},
        {"no_data_count", source.noDataCount},
        {"no_data_value",
         source.noDataValue ? nlohmann::ordered_json(*source.noDataValue) : nlohmann::ordered_json(nullptr)},
        {"default_range", RuleFor(source, {}) == RangeRule::Kind::Keep ? "keep" : "stretch"},
        {"default_range_reason", DefaultRuleReason(source)},
        {"scale",
         source.valueScale ? nlohmann::ordered_json(source.valueScale->scale) : nlohmann::ordered_json(nullptr)},
        {"offset",
         source.valueScale ? nlohmann::ordered_json(source.valueScale->offset) : nlohmann::ordered_json(nullptr)},
        {"encoding", EncodingText(source.encoding)},
        {"warnings", SourceWarnings(field, {})},
    };
}

// Builds the summary line by line, with optional lines only where the source has something to
// tell.
std::string FieldSummary(const std::string& name, const HeightField& field)
{
    const HeightSource& source = field.source;
    std::string text = name + "\n";
    text += "  format:     " + source.format + (source.layout.empty() ? "" : " (" + source.layout + ")") + "\n";
    text += "  size:       " + std::to_string(field.width) + " x " + std::to_string(field.height) + " samples\n";
    text += "  samples:    " + SampleText(source) + "\n";
    // With no height at all, the summary ends here, because the value, range and warning lines
    // below would have nothing to describe.
    if (source.noDataCount == static_cast<std::int64_t>(field.samples.size())) {
        text += "  values:     none (every sample is no-data)\n";
        return text;
    }
    text += "  values:     " + NumberText(source.min) + " to " + NumberText(source.max) + "\n";
    // The marker is shown whenever the source has one, even when the count is 0; the filling is
    // mentioned only when there are samples to fill.
    text += "  no-data:    " + std::to_string(source.noDataCount) + " samples" +
            (source.noDataValue ? " (marked " + NumberText(*source.noDataValue) + ")" : "") +
            (source.noDataCount ? ", filled from their neighbours" : "") + "\n";
    // The scale and offset are shown for information only: they must not be applied again to the
    // values printed above.
    if (source.valueScale)
        text += "  units:      scale " + NumberText(source.valueScale->scale) + ", offset " +
                NumberText(source.valueScale->offset) + " applied: the values above are the file's real units\n";
    text += "  range:      " + RangeText(source) + " (--range keep|stretch|LOW:HIGH)\n";
    // Linear samples get no line, as there is nothing to decode.
    if (source.encoding != SampleEncoding::Linear)
        text += std::string("  encoding:   ") + EncodingText(source.encoding) +
                ": gamma-encoded samples, taken as stored (--decode-gamma decodes them to linear heights)\n";
    for (const std::string& warning : SourceWarnings(field, {}))
        text += "  warning:    " + warning + "\n";
    return text;
}

// A file that is no height field is probed as the Targa decoder sees it, with what its header
// says of its pixels: which of them the window reads as heights, and how.
void ProbeTarga(const std::string& name, const FileContent& input, bool json)
{
    TBitmap bitmap;
    // The constructor does the decoding: it fills the bitmap and sets Invalid when the bytes are
    // no picture it can read.
    const TQuorlTarga targa(input.bytes.get(), input.size, bitmap, 0);
    // The call is made for the error it raises, which names the reason to the user; its result is
    // not wanted.
    if (targa.Invalid)
        (void)ReadHeightField(input.bytes.get(), static_cast<std::size_t>(input.size), name);  // says why not
    const TargaHeader header = *ReadTargaHeader(input.bytes.get(), static_cast<std::size_t>(input.size));
    if (json) {
        // The size comes from the decoded bitmap, the other facts from the header. There is no min
        // or max, as a picture's pixels become heights only once a way of reading them is chosen.
        const nlohmann::ordered_json out = {{"file", name},
                                            {"format", "Targa"},
                                            {"width", bitmap.Width()},
                                            {"height", bitmap.Height()},
                                            {"image_type", header.imageType},
                                            {"bits_per_pixel", header.bits},
                                            {"attribute_bits", header.attributeBits},
                                            {"origin", TargaOriginText(header)}};
        // The replace handler matters for the file name: a byte that is not valid UTF-8 is printed
        // as U+FFFD, where the default handler would throw.
        std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        return;
    }
    // As an example of the 16-bit reading, a pixel with red 18 and green 52 stands for 52 + 256 x
    // 18 = 4660.
    std::cout << name << "\n  format:     Targa (" << TargaHeaderText(header) << ")\n  size:       " << bitmap.Width()
              << " x " << bitmap.Height()
              << " pixels\n  heights:    a picture: with \"POV Ray map\" (the default of inject) 16 bits from green + "
                 "256 x red, else 8 bits from blue\n";
}

}  // namespace

// Adds the probe subcommand, which only reads and prints. Its callback reads the input once and
// sends the bytes either to ProbeTarga or through ReadHeightField to one of the two field
// printers.
void AddProbeCommand(CLI::App& app)
{
    struct Options {
        std::string file;
        bool json = false;
        HeightFieldOptions heightField;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "probe",
        "Show what a height map holds: format, size, sample type, byte order, min and max, no-data count, "
        "and how its samples become heights");
    command->add_option("FILE", options->file, "The height map; - reads it from standard input")->required();
    command->add_flag("--json", options->json, "Print one JSON object instead of a summary");
    // False leaves --range out, and the fit's options are not added either: probe reports the
    // samples and the default rule without making a map.
    AddHeightFieldOptions(*command, options->heightField, false);
    command->callback([options] {
        const std::string name = InputName(options->file);
        const FileContent input = ReadInput(options->file);
        const auto size = static_cast<std::size_t>(input.size);
        // The raw options go to the recognition as well as to the reading below, so that both
        // judge the bytes by the same settings.
        if (!RecogniseHeightField(input.bytes.get(), size, name, options->heightField.raw)) {
            ProbeTarga(name, input, options->json);
            return;
        }
        const HeightField field = ReadHeightField(input.bytes.get(), size, name, options->heightField.raw);
        if (options->json)
            std::cout << FieldJson(name, field).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                      << '\n';
        else
            std::cout << FieldSummary(name, field);
    });
}

}  // namespace loamgraft::cli
