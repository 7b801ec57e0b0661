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

// A save whose new content is in place but whose folder's flush failed: the save happened.
inline std::string FolderNotFlushedText(const std::string& fileName)
{
    return fileName +
           " was saved, but the system could not flush its folder to the disk: a power cut now may still undo "
           "the save.";
}
inline constexpr char kSaveWarningCaption[] = "Save warning";

// The main window.
inline constexpr char kFaultedProjectCaption[] = "Loamgraft ";  // the blank is the window's own
inline constexpr char kProjectCaptionOpen[] = "Loamgraft [";
inline constexpr char kProjectCaptionClose[] = "]";
inline constexpr char kProjectFilter[] = "MVA Project (*.MVAproject)|*.MVAproject";
inline constexpr char kOpenProjectTitle[] = "Open Mva Project file";
// The extension a project saved without one is given.
inline constexpr char kProjectExtension[] = "MVAproject";
inline constexpr char kHeightMapFilter[] = "POV ray map (*.tga)|*.tga";
// The other entries of the height-map dialog's filter, whose patterns the window takes from its
// list of the kinds it reads: all of them (first, and chosen at the start), the height fields
// of POV-Ray (16-bit greyscale PNG), terrain generators and elevation models (after the Targa
// files), and last every file.
inline constexpr char kEveryHeightMapName[] = "Height maps";
inline constexpr char kHeightFieldName[] = "Height fields";
inline constexpr char kAllFilesFilter[] = "All files|*";
inline constexpr char kOpenHeightMapTitle[] = "Inject Displacement map";
// A height field the window cannot use: the box's caption.
inline constexpr char kUnusableHeightFieldCaption[] = "Height map refused";
// A file opened as a project in which the injection's search finds neither map: the box's
// caption, and what follows the file's name in its text; the hint of a choice whose map the
// project lacks; and what `info` warns of a file without a single block of a project.
inline constexpr char kNotAProjectCaption[] = "Not a track project";
inline constexpr char kNoMapsText[] =
    " holds no Track or Perimeter map: it is not a track project, or it is cut short.";
inline constexpr char kNoTrackMapHint[] = "This project holds no Track map to write into";
inline constexpr char kNoPerimeterMapHint[] = "This project holds no Perimeter map to write into";
inline constexpr char kNoProjectBlockText[] = " holds no block of a track project: it is not a track project";
// The status line after a Save that wrote nothing: no project held, or the map not found.
inline constexpr char kNothingSavedText[] = "Nothing saved: no project is open.";
inline constexpr char kNotWrittenText[] = " was not written: ";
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
