/*
 * Translates between command-line text and height-field options, in both directions. Parsing and
 * the help text set up their CLI11 application through the same AddWindowOptions, so the help
 * lists the very options the parser takes. Parsing does not throw on a CLI11 parse error but
 * gathers complaints as text beside whatever files were named. The way back writes an inject
 * command from a filled HeightFieldOptions, leaving out settings that are unset or at their
 * default.
 */
#include "WindowCommandLine.h"

#include "Cli.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <sstream>

namespace loamgraft::cli {

namespace {

// The height-field options of inject, on an application of the window's name.
void AddWindowOptions(CLI::App& app, HeightFieldOptions& options)
{
    // Keeps an argument such as /maps/a.png a file name; CLI11 on Windows would otherwise read a
    // leading slash as an option.
    app.allow_windows_style_options(false);
    AddHeightFieldOptions(app, options, true);
    AddFitOptions(app, options.fit);
}

// A number as the command line reads it back to the same double: the shortest such text.
std::string ExactNumber(double value)
{
    // The shortest form of a double fits well within 64 characters. to_chars writes no terminating
    // zero, so the string is built from the two pointers.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : std::to_string(value);
}

// A file name as a person pastes it into a shell or a command prompt: as it is when it holds
// nothing either would split or expand, else in double quotes, which both take.
std::string Quoted(const std::string& name)
{
    for (const char c : name) {
        // Bytes from 0x80 up count as plain, so accented UTF-8 names stay unquoted. The cast is
        // needed because char may be signed, and then such bytes would compare as negative.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("._-/\\:+,=@").find(c) != std::string_view::npos ||
                           static_cast<unsigned char>(c) >= 0x80;
        if (!plain)
            return "\"" + name + "\"";
    }
    // Without the quotes an empty name would vanish from the line and the next argument would take
    // its place.
    return name.empty() ? "\"\"" : name;
}

const char* RawTypeName(RawType type)
{
    switch (type) {
    case RawType::U8: return "u8";
    case RawType::U16: return "u16";
    case RawType::S16: return "s16";
    case RawType::F32: break;
    }
    return "f32";
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments)
{
    WindowCommandLine result;
    CLI::App app{"", "loamgraft"};
    // The options are bound to fields of result, so the parser writes straight into it and result
    // must outlive app.
    AddWindowOptions(app, result.heightField);
    app.add_option("FILES", result.files);
    // Unknown arguments are collected instead of ending the parse, so the loop below can give each
    // its own complaint.
    app.allow_extras();
    // CLI11 reads its arguments from the last.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        result.complaints += "loamgraft: " + NamedOnce(e.what()) + "\n";
        return result;
    }
    for (const std::string& extra : app.remaining()) {
        if (extra == "--")
            continue;
        // A lone "-" has length 1 and therefore counts as a file name, not an option.
        if (extra.size() > 1 && extra[0] == '-')
            result.complaints += "loamgraft: unknown option " + extra + "\n";
        else
            result.files.push_back(extra);
    }
    // Tested after the extras have joined the list, so they count too. The surplus names stay in
    // files.
    if (result.files.size() > 2)
        result.complaints += "loamgraft: at most a project and a height map may be named\n";
    return result;
}

std::string WindowOptionsHelp()
{
    // Nothing is parsed into this; it only gives the options something to bind to, and so must
    // live as long as app.
    HeightFieldOptions scratch;
    CLI::App app{"", "loamgraft"};
    AddWindowOptions(app, scratch);
    std::string text =
        "Height fields are read and fitted with the options of loamgraft-cli inject\n"
        "(loamgraft-cli inject --help says what each does):\n";
    std::string line;
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_name() == "--help")
            continue;
        std::string name = option->get_name();
        // CLI11 appends an option's checks to its type name after a colon, so "TEXT:{a,b}" is cut
        // to "TEXT". Without a colon, find gives npos and the whole name stays.
        const std::string type = option->get_type_name().substr(0, option->get_type_name().find(':'));
        if (!type.empty())
            name += " " + type;
        // The 2 is for the comma and space before the name. A line of 70 characters takes a name
        // of 6, making 78, but a name of 7 starts a new line. A name longer than the limit still
        // goes on an empty line.
        if (!line.empty() && line.size() + 2 + name.size() > 78) {
            text += line + ",\n";
            line.clear();
        }
        line += (line.empty() ? "  " : ", ") + name;
    }
    return text + line + "\n";
}

std::string InjectCommandLine(const std::string& project, const std::string& heightMap, const std::string& output,
                              const HeightFieldOptions& options, bool perimeter)
{
    std::ostringstream line;
    line << "loamgraft-cli inject " << Quoted(project) << " " << Quoted(heightMap) << " -o " << Quoted(output);
    if (perimeter)
        line << " --perimeter";
    const RawOptions& raw = options.raw;
    // The size is one option, so it is written only when both width and height are set.
    if (raw.width && raw.height)
        line << " --raw-size " << *raw.width << "x" << *raw.height;
    if (raw.type)
        line << " --raw-type " << RawTypeName(*raw.type);
    if (raw.byteOrder && *raw.byteOrder != ByteOrder::None)
        line << " --byte-order " << (*raw.byteOrder == ByteOrder::Big ? "big" : "little");
    const RangeRule& range = options.range;
    switch (range.kind) {
    case RangeRule::Kind::Default: break;
    case RangeRule::Kind::Keep: line << " --range keep"; break;
    case RangeRule::Kind::Stretch: line << " --range stretch"; break;
    // The equals sign keeps the value in the same argument, so a negative low end, as in
    // --range=-5:10.5, is not mistaken for an option.
    case RangeRule::Kind::Between: line << " --range=" << ExactNumber(range.low) << ":" << ExactNumber(range.high);
    }
    const FitOptions& fit = options.fit;
    if (fit.filter != kDefaultFitFilter)
        line << " --filter " << FitFilterName(fit.filter);
    if (fit.crop)
        line << " --crop " << FitCropText(*fit.crop);
    if (fit.stretch)
        line << " --stretch";
    if (fit.flip)
        line << " --flip";
    if (fit.mirror)
        line << " --mirror";
    // Whole turns change nothing and are left out. Other angles are written as given: 450 gives
    // "--rotate 450", not 90.
    if (fit.rotation % 360 != 0)
        line << " --rotate " << fit.rotation;
    return line.str();
}

}  // namespace loamgraft::cli
