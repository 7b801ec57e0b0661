#pragma once

// What the window's status line says after each step: the project opened, the map read, the
// file saved, in the words the command-line tool uses for the same work. Names are shown
// without their folders.

#include <string>

#include "heightfield/HeightPipeline.h"

namespace loamgraft {

class TMVAProject;
struct MapOffsets;

// A file's name without its folder, as windows-1252 text for the window to show.
std::string ShownFileName(const std::string& path);

// "Opened NAME: level "LEVEL", with the Track and Perimeter maps.", with the load fault as a
// warning; a file without a map is said to be no project.
std::string ProjectOpenedText(const std::string& path, const TMVAProject& project, const MapOffsets& maps);

// "Read NAME: Targa, 257 x 257 pixels."
std::string TargaReadText(const std::string& path, int width, int height);

// "Read NAME: FORMAT, W x H samples; fitted ...; range ...; warning: ...", where `rule` is the
// range rule that was in force.
std::string HeightFieldReadText(const std::string& path, const HeightSource& source, int width, int height,
                                RangeRule::Kind rule, const HeightsReport& report);

// A map the window did not take, and why.
std::string MapRefusedText(const std::string& path, const std::string& reason);

// "Saved NAME: the Track map, from MAP (POV Ray map)."; `targa` tells whether the "POV Ray map"
// choice counted.
std::string SavedText(const std::string& path, bool track, const std::string& mapPath, bool targa, bool povMap);

// What the line says while a step works, which stays if the step ends in an error box.
std::string StepFailedText(const std::string& path);

}  // namespace loamgraft
