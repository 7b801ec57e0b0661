#pragma once

// The system's fixed texts, byte for byte, in one place.

#include <cstdint>
#include <string>

namespace loamgraft {

// The message of a project error code; codes the table does not list give the empty text.
std::string ProjectErrorText(std::int32_t code);

inline constexpr char kProgramTitle[] = "Loamgraft";
inline constexpr char kInvalidTgaText[] = "Invalid TGA file!";
// A header that declares a picture its pixel data cannot fill (a few bytes declaring a
// gigabyte): refused before the memory is asked for.
inline constexpr char kTgaDataTooShortText[] =
    "Invalid TGA file! Its header declares a picture far larger than its pixel data can hold.";
inline constexpr char kWrongSizeText[] = "The displacement map isn't 257x257.";
inline constexpr char kWrongSizeCaption[] = "Wrong size map";
inline constexpr char kMapNotFoundText[] = "Couldn't find the Track Displacement map in the Project";
inline constexpr char kInjectionErrorCaption[] = "Injection error";
inline constexpr char kAlphaErrorText[] = "Alpha Error: ";
inline constexpr char kAlphaErrorCaption[] = "Error";

// The main window.
inline constexpr char kFaultedProjectCaption[] = "Loamgraft ";  // the blank is the window's own
inline constexpr char kProjectCaptionOpen[] = "Loamgraft [";
inline constexpr char kProjectCaptionClose[] = "]";
inline constexpr char kProjectFilter[] = "MVA Project (*.MVAproject)|*.MVAproject";
inline constexpr char kOpenProjectTitle[] = "Open Mva Project file";
inline constexpr char kHeightMapFilter[] = "POV ray map (*.tga)|*.tga";
// The second entry of the height-map dialog's filter, after the Targa files: the height fields
// of POV-Ray (16-bit greyscale PNG), terrain generators and elevation models.
inline constexpr char kHeightFieldFilter[] =
    "Height fields (*.png;*.tif;*.tiff;*.r16;*.raw;*.r32;*.pgm;*.pfm;*.hgt;*.asc)|"
    "*.png;*.tif;*.tiff;*.r16;*.raw;*.r32;*.pgm;*.pfm;*.hgt;*.asc";
inline constexpr char kOpenHeightMapTitle[] = "Inject Displacement map";
// A height field the window cannot use: the box's caption, and what follows a non-square
// field's name and size in the box's text.
inline constexpr char kUnusableHeightFieldCaption[] = "Height map refused";
inline constexpr char kNotSquareWindowText[] =
    " samples, not square. The window fits square height fields onto the 257 x 257 map; take a square "
    "of this one with loamgraft-cli inject --crop X,Y,SIZE, or fit each side on its own with "
    "loamgraft-cli inject --stretch.";
inline constexpr char kProjectButtonCaption[] = "Project";
inline constexpr char kHeightMapButtonCaption[] = "POVray";
inline constexpr char kSaveButtonCaption[] = "Save";
inline constexpr char kButtonHint[] = "Open the project file";
inline constexpr char kIntroText[] =
    "This program will inject the displacement heights from a POV ray TGA file into your MVA Project file.";
inline constexpr char kOpenProjectText[] =
    "Close your Project file before opening it here. Select the Project file you want to use.";
inline constexpr char kOpenHeightMapText[] =
    "Open the TGA file that you want to Inject into the Project, it must be a 257x257 POV ray TGA. This will "
    "also perform the injection";
inline constexpr char kSaveText[] = "Finally, save the modified Project file.";
inline constexpr char kExitText[] = "Exit, the program, load the Project into the RBW editor and Pack it.";
inline constexpr char kTrackChoice[] = "Track";
inline constexpr char kPerimeterChoice[] = "Perimeter";
inline constexpr char kPovMapChoice[] = "POV Ray map";
// Two blanks before "Red", as the window has always shown it.
inline constexpr char kPovMapText[] =
    "If you check this box then the height calculation will use both the  Red and Green channels when "
    "calculating the height, otherwise it will only use the Red channel which leads to a lower height "
    "resolution. It is best to check this only for POV ray images.";

}  // namespace loamgraft
