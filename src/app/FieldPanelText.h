#pragma once

// What the window's height-field panel says of the field open: what the file is and the square
// of it the map is made from.

#include <string>

namespace loamgraft {

class PreparedField;

// The panel's choices.
inline constexpr char kFlipChoice[] = "Flip north-south";
inline constexpr char kMirrorChoice[] = "Mirror west-east";
inline constexpr char kTurnText[] = "Turn:";
// Clockwise, in degrees.
inline constexpr const char* kTurnChoices[] = {"none", "90", "180", "270"};
inline constexpr char kRangeText[] = "Heights:";
inline constexpr char kKeepChoice[] = "keep the scale";
inline constexpr char kStretchChoice[] = "lowest to highest";
inline constexpr char kBetweenChoice[] = "as given at start";

// Before the command line that writes the same map.
inline constexpr char kSameCommandLineText[] = "The same from a command line, in the map's folder:\n";

// "NAME: FORMAT, W x H samples, 32-bit floats, from L to H; N no-data samples filled, M
// clamped.\nThe map is made from the square X,Y,SIZE (the largest, centred)." and so on.
std::string FieldPanelText(PreparedField& field);

}  // namespace loamgraft
