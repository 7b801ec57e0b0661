/*
 * Builds the status line's sentences by joining fixed words with file names, sizes and the results
 * of the height pipeline. The functions keep no state and return finished text for the caller to
 * show. Paths go through ShownFileName first, which drops the folder and converts the name for the
 * window.
 */
#include "StatusText.h"

#include "heightfield/HeightField.h"
#include "heightfield/HeightsReportText.h"
#include "platform/bytes/AnsiText.h"
#include "project/MVAPrjFile.h"
#include "project/ProjectMaps.h"
#include "strings/MVAStrings.h"

#include <optional>

namespace loamgraft {

namespace {

// Needs at least one map, since with neither it would name the Perimeter map. ProjectOpenedText
// returns before calling it when maps.Any() is false.
std::string MapsText(const MapOffsets& maps)
{
    if (maps.track && maps.perimeter)
        return "with the Track and Perimeter maps";
    return maps.track ? "with the Track map only" : "with the Perimeter map only";
}

}  // namespace

std::string ShownFileName(const std::string& path)
{
    // Both separators count: a name from Windows may carry either.
    const std::size_t slash = path.find_last_of("/\\");
    // For "C:\maps/a.tif" the last separator is the slash, which leaves "a.tif"; a path that ends
    // in a separator gives an empty name.
    return Windows1252OfUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string ProjectOpenedText(const std::string& path, const TMVAProject& project, const MapOffsets& maps)
{
    const std::string name = ShownFileName(path);
    // Comes before the fault check, so a file without maps gets this text even when FErrorCode is
    // set.
    if (!maps.Any())
        return name + kNoMapsText;
    if (project.FErrorCode != 0)
        return "Opened " + name + " " + MapsText(maps) +
               "; warning: the project loaded with a fault: " + project.FErrorText;
    return "Opened " + name + ": level \"" + project.FLevelName + "\", " + MapsText(maps) + ".";
}

std::string TargaReadText(const std::string& path, int width, int height)
{
    return "Read " + ShownFileName(path) + ": Targa, " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels.";
}

std::string HeightFieldReadText(const std::string& path, const HeightSource& source, int width, int height,
                                RangeRule::Kind rule, const HeightsReport& report)
{
    std::string text = "Read " + ShownFileName(path) + ": " + source.format + ", " + std::to_string(width) + " x " +
                       std::to_string(height) + " samples";
    if (!report.fitted.empty())
        text += "; " + report.fitted;
    text += "; range " + RangeRuleText(rule, report.low, report.high);
    // Each warning brings its own "; warning: ", and one full stop closes the whole line.
    for (const std::string& warning : ReportWarnings(report))
        text += "; warning: " + warning;
    return text + ".";
}

std::string MapRefusedText(const std::string& path, const std::string& reason)
{
    // The reason ends the line as it stands, so it must bring its own full stop.
    return "Refused " + ShownFileName(path) + ": " + reason;
}

std::string SavedText(const std::string& path, bool track, const std::string& mapPath, bool targa, bool povMap)
{
    std::string text = "Saved " + ShownFileName(path) + ": the " + (track ? "Track" : "Perimeter") + " map, from " +
                       ShownFileName(mapPath);
    // povMap counts only for a Targa map; otherwise the line ends after the map's name.
    if (targa)
        text += povMap ? " (POV Ray map)" : " (not a POV Ray map)";
    return text + ".";
}

std::string StepFailedText(const std::string& path) { return ShownFileName(path) + ": nothing done, see the message."; }

}  // namespace loamgraft
