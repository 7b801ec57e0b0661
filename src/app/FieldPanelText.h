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
inline constexpr char kBetweenChoice[] = "from";
inline constexpr char kBetweenToText[] = "to";
// The status line while the two numbers do not make a range.
inline constexpr char kRangeFieldsText[] =
    "The heights from LOW to HIGH need two numbers in the file's units, LOW below HIGH, such as -20 and 1500; "
    "the map keeps the range it had.";
inline constexpr char kSquareText[] = "Square:";
inline constexpr char kWholeChoice[] = "the whole field";
inline constexpr char kCentredChoice[] = "largest, centred";
// Until the user drags one; then "the square X,Y,SIZE".
inline constexpr char kNoChosenChoice[] = "drag one on the whole field";
inline constexpr char kChosenChoice[] = "the square ";
inline constexpr char kViewText[] = "Show:";
inline constexpr char kNewTerrainView[] = "the new terrain";
inline constexpr char kProjectTerrainView[] = "the project's now";
inline constexpr char kWholeFieldView[] = "the whole field";
// The preview's hint: how to change what it shows.
inline constexpr char kTargaPreviewHint[] =
    "Click here or press Ctrl+B to show the picture, the terrain it makes, or the terrain the project holds now";
inline constexpr char kFieldPreviewHint[] =
    "Ctrl+B shows the new terrain, the terrain the project holds now, or the whole field; on the whole field, "
    "drag a square to make the map from it";

// Before the command line that writes the same map.
inline constexpr char kSameCommandLineText[] = "The same from a command line, in the map's folder:\n";

// "NAME: FORMAT, W x H samples, 32-bit floats, from L to H; N no-data samples filled, M
// clamped.\nThe map is made from the square X,Y,SIZE (the largest, centred)." and so on.
std::string FieldPanelText(PreparedField& field);

// A height in the file's units as the LOW and HIGH fields show it: as short as gives the value
// back, the value's float where it is one (a float sample's 29.93641, not 29.936410903930664).
std::string FieldNumberText(double value);

}  // namespace loamgraft
