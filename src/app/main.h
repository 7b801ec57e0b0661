#pragma once

// The main window. It leads the user through three steps, one skinned button each, on a tiled
// background panel: open a project file, open a 257 x 257 height map (shown as a preview), and
// save the project with the map written into its Track or Perimeter displacement map. A fourth
// button closes the program.

#include <memory>
#include <string>
#include <vector>

#include "heightfield/HeightFieldReader.h"
#include "heightfield/PreparedField.h"
#include "platform/ui/Forms.h"

namespace loamgraft {

class TCheckBox;
class TImage;
class TLabel;
class TMVAProject;
class PreparedMap;
struct FileContent;
struct MapOffsets;
class TOpenDialog;
class TPanel;
class TControl;
class TQuorlButton;
class TQuorlPanel;
class TRadioButton;
class TSaveDialog;

class TForm1 : public TForm {
public:
    // Builds the window with its controls; the window owns them all.
    explicit TForm1(TComponent* owner = nullptr);
    ~TForm1() override;

    // The components. All but the panel and the two dialogs lie on the panel.
    TQuorlButton* OpenPRJBtn;
    TQuorlPanel* QuorlPanel1;
    TQuorlButton* OpenTGAbtn;
    TQuorlButton* SavePRJbtn;
    TQuorlButton* ExitBtn;
    TLabel* Label1;
    TRadioButton* TrackSelect;
    TRadioButton* PerimSelect;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TOpenDialog* OpenDialog;  // shared by the project and the height-map steps
    TSaveDialog* SaveDialog;
    TImage* Image1;  // the preview of the height map
    TCheckBox* POVChk;
    TLabel* Label6;
    // What the last step did, in sight at every height of the window; empty at the start.
    TLabel* StatusLabel;
    // While a height field is open, where the "POV Ray map" box and its text stand: what the
    // file is, the square of it used, and the loamgraft-cli line that writes the same map.
    TLabel* FieldLabel;
    // The height field's options, below its preview: orientation and the height range.
    TCheckBox* FlipChk;
    TCheckBox* MirrorChk;
    TLabel* TurnLabel;
    TPanel* TurnGroup;
    TRadioButton* TurnChoice[4];  // none, 90, 180, 270 degrees clockwise
    TLabel* RangeLabel;
    TPanel* RangeGroup;
    TRadioButton* KeepChoice;
    TRadioButton* StretchChoice;
    TRadioButton* BetweenChoice;  // the LOW:HIGH given at start, when one was

    // The handlers, bound to the window's and the buttons' events.
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    // Open Project: loads the chosen project file; the title shows its level name.
    void OpenPRJBtnClick(TObject* Sender);
    // Exit: closes the window, which ends the program.
    void ExitBtnClick(TObject* Sender);
    // Open Height Map: decodes the chosen Targa file, where a 257 x 257 map is previewed and may
    // be saved and any other size is refused; or reads a height field of any square size,
    // fitted onto the map and previewed as a shaded relief.
    void OpenTGAbtnClick(TObject* Sender);
    // Save: writes the project with the height map injected under a name the user chooses.
    void SavePRJbtnClick(TObject* Sender);

    // Files from outside the window (the command line, a drop): the project is opened as the
    // Project step opens it, then the height map as the POVray step does, if that step is
    // enabled by then. Either may be empty.
    void OpenFiles(const std::string& projectFile, const std::string& heightMapFile);
    // How height fields are read and fitted from now on, as loamgraft-cli inject takes it: what
    // the window's command line gave. A field that is not square and is given neither a crop
    // nor a stretch opens with its largest centred square.
    void SetHeightFieldOptions(const RawOptions& raw, const MapOptions& options);
    // Dragged files are taken when one is a project (*.MVAproject), or a height map (*.tga,
    // *.png) while the height-map step is enabled; dropping them opens them as above.
    bool CanDropFiles(const std::vector<std::string>& files) const;
    void DropFiles(const std::vector<std::string>& files);

    // What the window holds, for those who look at it from outside.
    const TMVAProject* Project() const { return FProject.get(); }
    const TBitmap* HeightMap() const { return FBitmap.get(); }
    // The height field open now, with the options it is written with; null for a Targa picture
    // and before a map is open.
    const PreparedMap* PreparedHeightField() const { return FField.get(); }

private:
    void CreateComponents();
    // The four buttons take the focus, in the order of the steps with the choices.
    void PlaceTabStops();
    // Tab stops only at what the window shows.
    void KeepTabStopsInSight();
    // Ctrl+O, Ctrl+M and Ctrl+S press the steps' buttons while they are enabled.
    void ShortcutKey(std::uint16_t& Key, TShiftState Shift);
    // The steps' work once a file is chosen.
    void OpenProjectFile(const std::string& fileName);
    void OpenHeightMapFile(const std::string& fileName);
    // Enables the choice of each map the project holds, and says in the hint of the other why
    // it is off.
    void OfferMaps(const MapOffsets& maps);
    // A Targa picture, decoded from its bytes as the seed decoded its file.
    void OpenTarga(const std::string& fileName, const FileContent& content);
    // A height field: fitted onto the map with the options in force and previewed as a relief,
    // or refused with a box that says why.
    void OpenHeightField(const std::string& fileName, const FileContent& content, HeightFormat format);
    // Shows the "POV Ray map" box and its text for a Targa picture, the field's panel for a
    // height field.
    void ShowMapChoices(bool targa);
    // The panel's controls as the field's options say, and the options as the controls say.
    void ShowFieldOptions();
    void FieldOptionClick();
    // The field's heights made again with its options, shown as the preview's relief.
    void ShowFieldRelief();
    // What the file is, the square used and the command line that writes the same map.
    void ShowFieldText();
    void CreateFieldChoices();
    // The panel's controls, shown while a height field is open.
    std::vector<TControl*> FieldControls() const;
    // Shows the preview of the map read from `fileName`, grows the window to it and enables
    // Save.
    void ShowMap(const TBitmap& preview, const std::string& fileName, bool targa);
    TLabel* MakeLabel(int left, int top, int width, int height, const char* text);
    // The status line's text; the whole of it also in its hint, where a long one is cut short.
    void SetStatus(const std::string& text);
    TQuorlButton* MakeButton(int left, int top, const char* caption, const TBitmap& glyph);

    // The project opened last; null before the first and while the next one is read.
    std::unique_ptr<TMVAProject> FProject;
    // The height map, from FormCreate to FormDestroy.
    std::unique_ptr<TBitmap> FBitmap;
    // The file the map in FBitmap was read from, and whether it was a Targa picture (whose
    // pixels the "POV Ray map" choice reads one way or the other).
    std::string FMapFileName;
    bool FMapIsTarga = true;
    // The height field being prepared, while one is the map; its options for the next one.
    std::unique_ptr<PreparedMap> FField;
    RawOptions FRawOptions;
    MapOptions FFieldOptions;
};

// The main window, once the program has made it.
inline TForm1* Form1 = nullptr;

}  // namespace loamgraft
