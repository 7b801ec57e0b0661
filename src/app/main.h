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
#include "heightfield/SourceView.h"
#include "platform/ui/Forms.h"
#include "project/ProjectMaps.h"

namespace loamgraft {

class TCheckBox;
class TImage;
class TLabel;
class TMVAProject;
class TNumberEdit;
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
    // From LOW to HIGH, in the file's units: the two numbers in the fields beside it.
    TRadioButton* BetweenChoice;
    TNumberEdit* LowEdit;
    TLabel* ToLabel;
    TNumberEdit* HighEdit;
    // The square of the field the map is made from: the whole field (stretched when it is not
    // square), the largest centred square, or the one the user dragged (or gave at start).
    TLabel* SquareLabel;
    TPanel* SquareGroup;
    TRadioButton* WholeChoice;
    TRadioButton* CentredChoice;
    TRadioButton* ChosenChoice;
    // How the field is fitted onto the map: the filter --filter names.
    TLabel* FilterLabel;
    TPanel* FilterGroup;
    TRadioButton* CubicChoice;
    TRadioButton* LinearChoice;
    TRadioButton* BoxChoice;
    // What the preview shows of a height field; a Targa picture's views change by the key and
    // a click on the preview, so that its window stays as it always was.
    TLabel* ViewLabel;
    TPanel* ViewGroup;
    TRadioButton* NewTerrainView;
    TRadioButton* ProjectTerrainView;
    TRadioButton* WholeFieldView;

    // What the preview can show: a Targa file's picture as it is, the terrain the save will
    // write, the terrain the chosen map of the project holds now, and a height field whole,
    // with the square the map is made from, on which a drag chooses another.
    enum class TPreviewView { Picture, NewTerrain, ProjectTerrain, WholeField };
    TPreviewView PreviewView() const { return FView; }
    // Shows a view the map open offers (a Targa picture has no whole field, a height field no
    // picture); another is ignored.
    void SetPreviewView(TPreviewView view);
    // The next view the map offers, round (Ctrl+B).
    void NextPreviewView();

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
    // Draws the view in force into the preview, and marks its choice.
    void ShowPreview();
    // The whole field's view with `square` framed (the square in force when nothing).
    void DrawWholeField(const std::optional<FitCrop>& square);
    // The views the map open offers, in the order Ctrl+B goes through them.
    std::vector<TPreviewView> OfferedViews() const;
    // A drag on the whole field's view chooses the square it covers.
    void PreviewMouseDown(TMouseButton button, int x, int y);
    void PreviewMouseMove(TShiftState shift, int x, int y);
    void PreviewMouseUp(TMouseButton button, int x, int y);
    // The Track or Perimeter choice changed: the project's terrain shown and the command line
    // follow it.
    void MapChoiceClick();
    // The options as they stand, applied to the field: preview, panel text and status line.
    void ApplyFieldOptions(const MapOptions& options);
    // The status line for the field as it is prepared now.
    void ShowFieldStatus();
    // The range the LOW and HIGH fields give, when they give one.
    std::optional<RangeRule> TypedRange() const;
    // A change in the LOW or HIGH field, or Enter there: a range they give is chosen at once;
    // while they give none, the status line says what they need.
    void RangeFieldChange();
    // What the file is, the square used and the command line that writes the same map.
    void ShowFieldText();
    void CreateFieldChoices();
    // The panel's controls, shown while a height field is open.
    std::vector<TControl*> FieldControls() const;
    // Shows the preview of the map read from `fileName` in its first view, grows the window to
    // it and enables Save.
    void ShowMap(const std::string& fileName, bool targa);
    // A map was refused: no preview of it, Save off, the window at its refused height.
    void RefuseMap(const std::string& fileName, const std::string& reason, const char* caption);
    TLabel* MakeLabel(int left, int top, int width, int height, const char* text);
    // The status line's text; the whole of it also in its hint, where a long one is cut short.
    void SetStatus(const std::string& text);
    TQuorlButton* MakeButton(int left, int top, const char* caption, const TBitmap& glyph);

    // The project opened last; null before the first and while the next one is read.
    std::unique_ptr<TMVAProject> FProject;
    // The height map, from FormCreate to FormDestroy.
    std::unique_ptr<TBitmap> FBitmap;
    // The file the map shown was read from: the Targa picture in FBitmap, or FField's height
    // field.
    std::string FMapFileName;
    // Whether the preview shows a map that Save writes (not before the first, nor after one
    // refused).
    bool FMapShown = false;
    // While the panel's controls are being set from the options, their clicks change nothing.
    bool FShowingOptions = false;
    // The height field being prepared, while one is the map; its options for the next one.
    std::unique_ptr<PreparedMap> FField;
    RawOptions FRawOptions;
    MapOptions FFieldOptions;
    // The terrain the project holds now: as read at open, and as each save wrote it.
    ProjectTerrain FTerrain;
    TPreviewView FView = TPreviewView::Picture;
    // The square last dragged on the whole field's view (or given at start), for its choice.
    std::optional<FitCrop> FChosenSquare;
    // The whole field's relief, made when that view is first shown for the field.
    SourceView FSourceView;
    std::vector<std::uint8_t> FSourceRelief;
    // Where a press on the whole field's view began, while the button is held.
    std::optional<std::pair<int, int>> FDragFrom;
};

// The main window, once the program has made it.
inline TForm1* Form1 = nullptr;

}  // namespace loamgraft
