/*
 * Turns command-line text into the options for reading, ranging and fitting a height field, and
 * applies them to an input's bytes. The option builders give --raw-size, --range, --crop and
 * --rotate the same parser twice: as a check, whose message CLI11 reports, and then to store the
 * value, so storing can rely on text that has passed. HeightsOfInput and PrepareHeightMap later
 * use the filled options, setting them on a height field before asking for its heights and
 * reporting after that.
 */
#include "HeightFieldInput.h"

#include "Commands.h"
#include "Streams.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/NumberText.h"
#include "heightfield/HeightsReportText.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <optional>

namespace loamgraft::cli {

namespace {

bool ParseSide(const std::string& text, int& value)
{
    // from_chars stops at the first character that does not fit, so the end is compared too: "12a"
    // fails, as do "+5" and " 5". `value` may have changed even when the answer is false.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && !text.empty() && value > 0 &&
           value <= kMaxFieldSide;
}

std::optional<int> ParseRotation(const std::string& text)
{
    // Compares whole texts, so only the plain spelling passes: "90" does, "090" and "90.0" do not.
    for (const int degrees : kFitRotations)
        if (text == std::to_string(degrees))
            return degrees;
    return std::nullopt;
}

// Returns an empty string on success, else the message, as CLI11 wants it from a check; ParseRange
// does the same.
std::string ParseRawSize(const std::string& text, RawOptions& raw)
{
    const std::size_t x = text.find_first_of("xX");
    // Parsed into locals, so that `raw` changes only when both sides are good. "1025x513" splits
    // at index 4 into 1025 and 513; a second x, as in "10x20x30", leaves "20x30" for the height
    // and is refused.
    int width = 0, height = 0;
    if (x == std::string::npos || !ParseSide(text.substr(0, x), width) || !ParseSide(text.substr(x + 1), height))
        return "--raw-size takes WIDTHxHEIGHT in samples, each from 1 to " + std::to_string(kMaxFieldSide) +
               ", for example 1025x1025";
    raw.width = width;
    raw.height = height;
    return {};
}

std::string ParseRange(const std::string& text, RangeRule& rule)
{
    if (text == "keep" || text == "stretch") {
        rule.kind = text == "keep" ? RangeRule::Kind::Keep : RangeRule::Kind::Stretch;
        return {};
    }
    const std::size_t colon = text.find(':');
    const std::string_view whole(text);
    // Without the colon test, substr would give the whole text for both ends, and "5" would fail
    // as LOW not below HIGH. "-20:1500" has its colon at index 3 and gives -20 and 1500.
    const std::optional<double> low =
        colon == std::string::npos ? std::nullopt : ParseFiniteNumber(whole.substr(0, colon));
    const std::optional<double> high =
        colon == std::string::npos ? std::nullopt : ParseFiniteNumber(whole.substr(colon + 1));
    if (!low || !high)
        return "--range takes keep, stretch or LOW:HIGH in the source's units, for example --range=-20:1500";
    // Equal ends are refused too, since 5:5 leaves no span to scale over.
    if (!(*low < *high))
        return "--range LOW:HIGH needs LOW below HIGH";
    // This replaces the whole rule, decodeGamma with it. The flag survives because --decode-gamma
    // is added after --range and CLI11 runs the options' callbacks in the order they were added.
    rule = {RangeRule::Kind::Between, *low, *high};
    return {};
}

}  // namespace

// The lambdas and the flag keep references into `options`, so it must live until parsing is over.
// `range` false leaves out --range and --decode-gamma, and the rule keeps its defaults.
void AddHeightFieldOptions(CLI::App& command, HeightFieldOptions& options, bool range)
{
    RawOptions& raw = options.raw;
    command
        .add_option_function<std::string>(
            "--raw-size", [&raw](const std::string& text) { ParseRawSize(text, raw); },
            "A headerless (RAW) height field's size in samples, WIDTHxHEIGHT; without it the field is taken "
            "as square, its side from the file's length")
        ->type_name("WxH")
        ->check([](const std::string& text) {
            // The check parses into a scratch copy, as only its message counts. It names the
            // option itself, so NamedOnce drops the name CLI11 puts in front.
            RawOptions scratch;
            return ParseRawSize(text, scratch);
        });
    command
        .add_option_function<std::string>(
            "--raw-type",
            [&raw](const std::string& text) {
                // The last branch stands for f32 alone, because the check below admits just these
                // four names; a new type needs a name in both places.
                raw.type = text == "u8"    ? RawType::U8
                           : text == "u16" ? RawType::U16
                           : text == "s16" ? RawType::S16
                                           : RawType::F32;
            },
            "A headerless height field's samples: u8, u16 (the default for .r16 and .raw), s16 (.hgt) or f32 (.r32, "
            ".f32); given, the file is read as RAW whatever its name")
        ->type_name("TYPE")
        ->check(CLI::IsMember({"u8", "u16", "s16", "f32"}));
    command
        .add_option_function<std::string>(
            "--byte-order",
            [&raw](const std::string& text) { raw.byteOrder = text == "big" ? ByteOrder::Big : ByteOrder::Little; },
            "A headerless height field's byte order: little (the default) or big (the default for .hgt)")
        ->type_name("ORDER")
        ->check(CLI::IsMember({"little", "big"}));
    command
        .add_option_function<std::string>(
            "--channel", [&raw](const std::string& text) { raw.channel = text; },
            "The channel of an OpenEXR file to take, by name; without it the only one, else Y, else R where G and B "
            "are missing or the same")
        ->type_name("NAME");
    if (!range)
        return;
    RangeRule& rule = options.range;
    command
        .add_option_function<std::string>(
            "--range", [&rule](const std::string& text) { ParseRange(text, rule); },
            "How a height field's samples become heights from 0 to 1: keep (the sample over its type's full scale, "
            "v / 65535 for 16 bits; the default for unsigned integers and for floats all within 0..1), stretch "
            "(lowest to 0, highest to 1; the default for signed integers and other floats, elevations) or "
            "LOW:HIGH in the source's units, after the file's own scale and offset (outside clamped)")
        ->type_name("RULE")
        ->check([](const std::string& text) {
            RangeRule scratch;
            return ParseRange(text, scratch);
        });
    command.add_flag("--decode-gamma", rule.decodeGamma,
                     "Decode the samples of a PNG that says they are gamma-encoded (gAMA, sRGB or iCCP, as POV-Ray "
                     "writes unless File_Gamma=1.0) to linear heights; without it they are taken as stored");
}

void AddFitOptions(CLI::App& command, FitOptions& fit)
{
    // The fallback to the default filter is not reached while FitFilterNamed knows every name in
    // FitFilterNames.
    command
        .add_option_function<std::string>(
            "--filter",
            [&fit](const std::string& text) { fit.filter = FitFilterNamed(text).value_or(kDefaultFitFilter); },
            "How a height field of another size is fitted onto the 257 x 257 map: box (the mean of each cell; "
            "enlarging, the nearest sample), linear, or cubic (the default: no ripples beside cliffs, smooth "
            "when enlarging)")
        ->type_name("FILTER")
        ->check(CLI::IsMember(FitFilterNames()));
    command
        .add_option_function<std::string>(
            "--crop", [&fit](const std::string& text) { fit.crop = ParseFitCrop(text); },
            "Take a square of the height field: SIZE samples a side from column X and row Y (0,0 the top-left "
            "sample), its first and last rows and columns the map's edges")
        ->type_name("X,Y,SIZE")
        ->check([](const std::string& text) {
            return ParseFitCrop(text) ? std::string{}
                                      : "--crop takes X,Y,SIZE in samples, for example 0,0,1025 (SIZE from 2, X + "
                                        "SIZE and Y + SIZE at most " +
                                            std::to_string(kMaxFieldSide) + ")";
        });
    command.add_flag("--stretch", fit.stretch,
                     "Fit each side of a height field on its own, so that any shape fills the map");
    command.add_flag("--flip", fit.flip, "Swap the height field's top and bottom (north and south)");
    command.add_flag("--mirror", fit.mirror, "Swap the height field's left and right (west and east)");
    command
        .add_option_function<std::string>(
            "--rotate", [&fit](const std::string& text) { fit.rotation = ParseRotation(text).value_or(0); },
            "Turn the height field clockwise by 90, 180 or 270 degrees, after the crop, the flip and the mirror")
        ->type_name("DEGREES")
        ->check([](const std::string& text) {
            return ParseRotation(text) ? std::string{} : "--rotate takes 90, 180 or 270, degrees clockwise";
        });
}

void RefuseFitOptionsForTarga(const FitOptions& fit, const std::string& name)
{
    // Compares values, not what was typed: an option given with its default value passes
    // unnoticed.
    if (!(fit == FitOptions{}))
        throw Failure("--filter, --crop, --stretch, --flip, --mirror and --rotate fit height fields; " + name +
                      " is read as a Targa picture, which must be 257 x 257 and goes in as it is");
}

void TellHeightsReport(const HeightsReport& report)
{
    for (const std::string& warning : ReportWarnings(report))
        WarnUser(warning);
    if (!report.fitted.empty())
        TellUser(report.fitted);
}

Heights16 HeightsOfInput(const std::uint8_t* data, std::size_t size, const std::string& name,
                         const HeightFieldOptions& options)
{
    PreparedField field(ReadHeightField(data, size, name, options.raw), name);
    field.SetOptions({options.range, options.fit});
    Heights16 heights = field.Heights();
    TellHeightsReport(field.Report());
    return heights;
}

PreparedMap PrepareHeightMap(std::optional<HeightFormat> format, const std::uint8_t* data, std::size_t size,
                             const std::string& name, const HeightFieldOptions& options, bool povMap)
{
    // No format means the input is read as a Targa picture: no range or fit is applied, and povMap
    // is not looked at here.
    if (!format) {
        RefuseFitOptionsForTarga(options.fit, name);
        PreparedMap map(format, data, size, name, options.raw);
        if (!map.Writable())
            throw Failure(kWrongSizeText);
        return map;
    }
    // A grey Targa file is a height field whose levels are its heights with the option or
    // without: v / 255 is what its blue byte alone would give.
    if (!povMap && format != HeightFormat::GreyTarga)
        throw Failure("--no-pov reads a Targa picture's first (blue) byte alone; " + name +
                      " is a height field, whose heights go in at 16 bits as they are");
    PreparedMap map(format, data, size, name, options.raw);
    // A reference into `map`, so the options set here go back to the caller with it.
    PreparedField& field = map.Field();
    field.SetOptions({options.range, options.fit});
    // The heights are not kept here; as in HeightsOfInput, they are asked for before the report on
    // them is told.
    field.Heights();
    TellHeightsReport(field.Report());
    return map;
}

}  // namespace loamgraft::cli
