#include "main.h"

#include "Pictures.h"
#include "FieldPanelText.h"
#include "StatusText.h"
#include "controls/QuorlButton.h"
#include "controls/QuorlPanel.h"
#include "cli/WindowCommandLine.h"
#include "heightfield/HeightFieldReader.h"
#include "heightfield/HeightPipeline.h"
#include "heightfield/Relief.h"
#include "heightfield/SourceView.h"
#include "platform/bytes/Files.h"
#include "platform/bytes/MessageBox.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "project/PreparedMap.h"
#include "project/ProjectMaps.h"
#include "strings/MVAStrings.h"
#include "targa/QuorlTarga.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace loamgraft {

namespace {

// The client heights: the three steps only; with the preview, its option and the option's
// explanation; and after a refused map, the steps with a line of the empty preview area.
constexpr int kStepsHeight = 265;
constexpr int kPreviewHeight = 547;
constexpr int kRefusedHeight = 268;
// A height field's preview, with its choices below it, a row each.
constexpr int kFieldChoicesTop = 535;
constexpr int kFieldRow = 23;
constexpr int kFieldHeight = kFieldChoicesTop + 5 * kFieldRow + 1;

constexpr TColor kPanelColor = 1251115;  // red 43, green 23, blue 19
constexpr TColor kPanelMask = 33558560;  // the tile's bottom-left pixel, flagged transparent

// Targa output mode 2: 24-bit pixels, which the injection reads.
constexpr std::uint16_t kTargaTrueColour = 2;

constexpr char kTargaPattern[] = "*.tga";

// "DESCRIPTION (PATTERNS)|PATTERNS", a filter's entry.
std::string FilterEntry(const std::string& description, const std::string& patterns)
{
    return description + " (" + patterns + ")|" + patterns;
}

// The height-map dialog's filter: every kind the window reads, then the Targa files, the height
// fields and all files. The patterns come from the list of kinds that recognition and drops
// use, so a kind added there shows here at once.
std::string HeightMapDialogFilter()
{
    std::string fields;
    for (const char* extension : kHeightFieldExtensions)
        fields += (fields.empty() ? "*." : ";*.") + std::string(extension);
    return FilterEntry(kEveryHeightMapName, std::string(kTargaPattern) + ";" + fields) + "|" + kHeightMapFilter + "|" +
           FilterEntry(kHeightFieldName, fields) + "|" + kAllFilesFilter;
}

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner)
{
    SetCaption(kProgramTitle);
    SetBounds(455, 184, 518, kStepsHeight);
    CreateComponents();
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
    // Files from a file manager.
    SetAcceptFiles(true);
    OnDragFiles = [this](TObject*, const std::vector<std::string>& files, bool& Accept) {
        Accept = CanDropFiles(files);
    };
    OnDropFiles = [this](TObject*, const std::vector<std::string>& files, int, int) { DropFiles(files); };
    // Ctrl+O, Ctrl+M and Ctrl+S, wherever the focus is.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState Shift) { ShortcutKey(Key, Shift); };
    OnResize = [this](TObject*) { KeepTabStopsInSight(); };
    KeepTabStopsInSight();
    DoCreate();
}

TForm1::~TForm1() { DoDestroy(); }

void TForm1::CreateComponents()
{
    QuorlPanel1 = new TQuorlPanel(this);
    QuorlPanel1->SetAlign(TAlign::alClient);
    QuorlPanel1->SetBevelOuter(TBevelCut::bvNone);
    QuorlPanel1->SetColor(kPanelColor);
    QuorlPanel1->Font().SetColor(clInfoBk);
    QuorlPanel1->Font().SetName("MS Sans Serif");
    QuorlPanel1->Font().SetHeight(-11);
    QuorlPanel1->SetShowBitmap(TShowBitmap::sbTiled);
    QuorlPanel1->SetRandomMax(16);
    QuorlPanel1->SetRandomMin(8);
    QuorlPanel1->SetGlyph(LoadPicture(kPanelTile).get());
    QuorlPanel1->SetMask(kPanelMask);

    const std::unique_ptr<TBitmap> openGlyph = LoadPicture(kOpenGlyph);
    OpenPRJBtn = MakeButton(18, 52, kProjectButtonCaption, *openGlyph);
    OpenPRJBtn->OnClick = [this](TObject* Sender) { OpenPRJBtnClick(Sender); };
    OpenTGAbtn = MakeButton(19, 102, kHeightMapButtonCaption, *openGlyph);
    OpenTGAbtn->SetEnabled(false);
    OpenTGAbtn->OnClick = [this](TObject* Sender) { OpenTGAbtnClick(Sender); };
    SavePRJbtn = MakeButton(19, 154, kSaveButtonCaption, *LoadPicture(kSaveGlyph));
    SavePRJbtn->SetEnabled(false);
    SavePRJbtn->OnClick = [this](TObject* Sender) { SavePRJbtnClick(Sender); };
    // The exit button has always carried the project button's caption; its glyph says what it does.
    ExitBtn = MakeButton(19, 210, kProjectButtonCaption, *LoadPicture(kExitGlyph));
    ExitBtn->OnClick = [this](TObject* Sender) { ExitBtnClick(Sender); };

    Label1 = MakeLabel(29, 13, 493, 32, kIntroText);

    TrackSelect = new TRadioButton(QuorlPanel1);
    TrackSelect->SetBounds(75, 78, 113, 17);
    TrackSelect->SetCaption(kTrackChoice);
    TrackSelect->SetChecked(true);
    TrackSelect->SetTabStop(true);
    PerimSelect = new TRadioButton(QuorlPanel1);
    PerimSelect->SetBounds(198, 78, 113, 17);
    PerimSelect->SetCaption(kPerimeterChoice);
    for (TRadioButton* choice : {TrackSelect, PerimSelect})
        choice->OnClick = [this](TObject*) { MapChoiceClick(); };

    Label2 = MakeLabel(76, 53, 418, 24, kOpenProjectText);
    Label3 = MakeLabel(76, 108, 418, 32, kOpenHeightMapText);
    Label4 = MakeLabel(76, 164, 418, 24, kSaveText);
    Label5 = MakeLabel(76, 220, 418, 24, kExitText);

    // The open dialog takes only files that exist, so that a mistyped name is answered there
    // and then, not by a box about the file's contents; a project saved under a name without
    // an extension gets the one its dialog's filter, and the track editor, list.
    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetFileMustExist(true);
    SaveDialog = new TSaveDialog(this);
    SaveDialog->SetFilter(kProjectFilter);
    SaveDialog->SetDefaultExt(kProjectExtension);

    Image1 = new TImage(QuorlPanel1);
    Image1->SetBounds(19, 268, 257, 257);
    Image1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        PreviewMouseDown(button, x, y);
    };
    Image1->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) { PreviewMouseMove(shift, x, y); };
    Image1->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        PreviewMouseUp(button, x, y);
    };
    // A Targa picture's views go round by a click, as by Ctrl+B.
    Image1->OnClick = [this](TObject*) {
        if (FMapShown && !FField)
            NextPreviewView();
    };
    Image1->OnDblClick = Image1->OnClick;

    POVChk = new TCheckBox(QuorlPanel1);
    POVChk->SetBounds(289, 267, 97, 17);
    POVChk->SetCaption(kPovMapChoice);
    POVChk->SetChecked(true);
    // The terrain a Targa picture makes depends on how its pixels are read.
    POVChk->OnClick = [this](TObject*) {
        if (FMapShown && !FField && FView == TPreviewView::NewTerrain)
            ShowPreview();
    };

    Label6 = MakeLabel(288, 294, 203, 190, kPovMapText);
    // Two lines below the exit step's one, above the lowest height the window takes, so the line
    // is in sight whatever the steps did; empty, it draws nothing.
    StatusLabel = MakeLabel(76, 236, 434, 28, "");
    // A long line (a height field's fit, range and warnings) ends in "..." in its two lines; the
    // hint holds it whole.
    StatusLabel->SetEndEllipsis(true);
    // The height field's panel takes the place of the box and its text, its choices below the
    // preview, where the window grows for them.
    FieldLabel = MakeLabel(288, 267, 212, 258, "");
    CreateFieldChoices();

    PlaceTabStops();

    const std::unique_ptr<TBitmap> smallIcon = LoadPicture(kIconSmall), largeIcon = LoadPicture(kIconLarge);
    TBitmap* const icon[] = {smallIcon.get(), largeIcon.get()};
    SetIcon(icon);
}

void TForm1::PlaceTabStops()
{
    for (TQuorlButton* button : {OpenPRJBtn, OpenTGAbtn, SavePRJbtn, ExitBtn})
        button->SetTabStop(true);
    // The order of the steps, round: Project, Track or Perimeter, POVray, its "POV Ray map"
    // choice or a height field's choices, Save, Exit. The Track choice keeps the first place, so
    // the focus starts on it as it always has.
    TWinControl* const order[] = {TrackSelect,
                                  PerimSelect,
                                  OpenTGAbtn->FocusStop(),
                                  POVChk,
                                  FlipChk,
                                  MirrorChk,
                                  TurnGroup,
                                  RangeGroup,
                                  LowEdit,
                                  HighEdit,
                                  SquareGroup,
                                  FilterGroup,
                                  ViewGroup,
                                  SavePRJbtn->FocusStop(),
                                  ExitBtn->FocusStop(),
                                  OpenPRJBtn->FocusStop()};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
        order[i]->SetTabOrder(i);
}

void TForm1::KeepTabStopsInSight()
{
    // The "POV Ray map" choice lies below the steps: while the window does not show all of it,
    // Tab passes it by, and a focus it held goes on to the next stop.
    const bool inSight = POVChk->Top() + POVChk->Height() <= ClientHeight();
    POVChk->SetTabStop(inSight);
    if (!inSight && POVChk->Focused())
        SelectNext(POVChk, true, true);
}

void TForm1::ShortcutKey(std::uint16_t& Key, TShiftState Shift)
{
    using enum TShiftStateItem;
    if (!Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || Shift.Contains(ssShift))
        return;
    TQuorlButton* button = Key == 'O' ? OpenPRJBtn : Key == 'M' ? OpenTGAbtn : Key == 'S' ? SavePRJbtn : nullptr;
    if (Key == 'B' && FMapShown) {
        Key = 0;
        NextPreviewView();
        return;
    }
    // A step that is off takes no shortcut either.
    if (!button || !button->Enabled())
        return;
    Key = 0;
    button->Click();
}

void TForm1::CreateFieldChoices()
{
    const auto check = [this](int left, int top, int width, const char* caption) {
        auto* box = new TCheckBox(QuorlPanel1);
        box->SetBounds(left, top, width, 17);
        box->SetCaption(caption);
        box->SetTabStop(true);
        box->OnClick = [this](TObject*) { FieldOptionClick(); };
        return box;
    };
    const auto group = [this](int left, int top, int width) {
        auto* panel = new TPanel(QuorlPanel1);
        panel->SetBounds(left, top, width, 19);
        panel->SetBevelOuter(TBevelCut::bvNone);
        panel->SetColor(kPanelColor);
        panel->Font().Assign(QuorlPanel1->Font());
        return panel;
    };
    const auto radio = [this](TPanel* parent, int left, int width, const char* caption) {
        auto* choice = new TRadioButton(parent);
        choice->SetBounds(left, 1, width, 17);
        choice->SetCaption(caption);
        choice->OnClick = [this](TObject*) { FieldOptionClick(); };
        return choice;
    };
    const auto view = [this, &radio](int left, int width, const char* caption, TPreviewView shows) {
        TRadioButton* choice = radio(ViewGroup, left, width, caption);
        choice->OnClick = [this, shows](TObject*) { SetPreviewView(shows); };
        return choice;
    };
    FlipChk = check(19, kFieldChoicesTop, 130, kFlipChoice);
    MirrorChk = check(150, kFieldChoicesTop, 130, kMirrorChoice);
    TurnLabel = MakeLabel(288, kFieldChoicesTop + 2, 34, 17, kTurnText);
    TurnGroup = group(322, kFieldChoicesTop - 1, 188);
    const int turnLefts[] = {0, 52, 92, 140}, turnWidths[] = {52, 40, 48, 48};
    for (int i = 0; i < 4; ++i)
        TurnChoice[i] = radio(TurnGroup, turnLefts[i], turnWidths[i], kTurnChoices[i]);
    // The rows below the first: a caption and a group of choices, lined up in the same columns.
    const int columns[] = {0, 112, 236}, widths[] = {110, 122, 199};
    const auto row = [this, &group](int index, const char* caption, TLabel*& label, int width = 435) {
        label = MakeLabel(19, kFieldChoicesTop + index * kFieldRow + 3, 56, 17, caption);
        return group(75, kFieldChoicesTop + index * kFieldRow, width);
    };
    // "from", then LOW, "to" and HIGH.
    constexpr int kBetweenWidth = 50, kNumberWidth = 64;
    // The group ends where the LOW and HIGH fields begin, so that it does not cover the "to".
    RangeGroup = row(1, kRangeText, RangeLabel, columns[2] + kBetweenWidth);
    KeepChoice = radio(RangeGroup, columns[0], widths[0], kKeepChoice);
    StretchChoice = radio(RangeGroup, columns[1], widths[1], kStretchChoice);
    BetweenChoice = radio(RangeGroup, columns[2], kBetweenWidth, kBetweenChoice);
    const auto number = [this](int left) {
        auto* field = new TNumberEdit(QuorlPanel1);
        field->SetBounds(left, kFieldChoicesTop + kFieldRow, kNumberWidth, 19);
        // The panel's light text would not show on the field's white.
        field->Font().SetColor(clWindowText);
        // Enter takes what was typed, as each change already did.
        field->OnChange = field->OnAccept = [this](TObject*) { RangeFieldChange(); };
        return field;
    };
    const int lowLeft = 75 + columns[2] + kBetweenWidth;
    LowEdit = number(lowLeft);
    ToLabel = MakeLabel(lowLeft + kNumberWidth + 4, kFieldChoicesTop + kFieldRow + 3, 16, 17, kBetweenToText);
    HighEdit = number(lowLeft + kNumberWidth + 20);
    SquareGroup = row(2, kSquareText, SquareLabel);
    WholeChoice = radio(SquareGroup, columns[0], widths[0], kWholeChoice);
    CentredChoice = radio(SquareGroup, columns[1], widths[1], kCentredChoice);
    ChosenChoice = radio(SquareGroup, columns[2], widths[2], kNoChosenChoice);
    FilterGroup = row(3, kFilterText, FilterLabel);
    CubicChoice = radio(FilterGroup, columns[0], widths[0], kCubicChoice);
    LinearChoice = radio(FilterGroup, columns[1], widths[1], kLinearChoice);
    BoxChoice = radio(FilterGroup, columns[2], widths[2], kBoxChoice);
    ViewGroup = row(4, kViewText, ViewLabel);
    NewTerrainView = view(columns[0], widths[0], kNewTerrainView, TPreviewView::NewTerrain);
    ProjectTerrainView = view(columns[1], widths[1], kProjectTerrainView, TPreviewView::ProjectTerrain);
    WholeFieldView = view(columns[2], widths[2], kWholeFieldView, TPreviewView::WholeField);
    for (TControl* control : FieldControls())
        control->SetVisible(false);
}

std::vector<TControl*> TForm1::FieldControls() const
{
    return {FieldLabel, FlipChk,  MirrorChk,   TurnLabel,   TurnGroup,   RangeLabel,  RangeGroup, LowEdit,
            ToLabel,    HighEdit, SquareLabel, SquareGroup, FilterLabel, FilterGroup, ViewLabel,  ViewGroup};
}

TLabel* TForm1::MakeLabel(int left, int top, int width, int height, const char* text)
{
    auto* label = new TLabel(QuorlPanel1);
    label->SetBounds(left, top, width, height);
    label->SetTransparent(true);
    label->SetWordWrap(true);
    label->SetCaption(text);
    return label;
}

void TForm1::SetStatus(const std::string& text)
{
    StatusLabel->SetCaption(text);
    StatusLabel->SetHint(text);
    StatusLabel->SetShowHint(!text.empty());
}

TQuorlButton* TForm1::MakeButton(int left, int top, const char* caption, const TBitmap& glyph)
{
    auto* button = new TQuorlButton(QuorlPanel1);
    button->SetBounds(left, top, 48, 43);
    button->SetCaption(caption);
    button->SetHint(kButtonHint);
    button->SetShowHint(true);
    // Four cells of 32-bit pixels: the button blends the cell of its look over the panel.
    button->SetGlyph(&glyph);
    button->SetNumGlyphs(4);
    button->SetMaskColor(clBlack);
    button->OverStyle().SetBevel(TBevelCut::bvRaised);
    button->DownStyle().SetBevel(TBevelCut::bvLowered);
    for (TButtonStyle* style : {&button->OverStyle(), &button->NotOverStyle(), &button->DownStyle()})
        style->SetColor(clBlack);
    button->SetCanDrag(false);
    button->SetMouseOver(false);
    return button;
}

void TForm1::FormCreate(TObject*) { FBitmap = std::make_unique<TBitmap>(); }

void TForm1::FormDestroy(TObject*)
{
    FProject.reset();
    FBitmap.reset();
}

void TForm1::OpenPRJBtnClick(TObject*)
{
    OpenDialog->SetFilter(kProjectFilter);
    OpenDialog->SetTitle(kOpenProjectTitle);
    OpenDialog->SetSelectFileName(true);
    if (!OpenDialog->Execute())
        return;
    OpenProjectFile(OpenDialog->FileName());
}

void TForm1::OpenProjectFile(const std::string& fileName)
{
    // Stays if an error ends the step.
    SetStatus(StepFailedText(fileName));
    FProject.reset();
    TMemoryStream data;
    data.LoadFromFile(fileName);
    FProject = std::make_unique<TMVAProject>(fileName, data);
    // Any file reads as a project of some sort; the maps, found as the save will find them,
    // tell whether it is one, before the user prepares a height map for it.
    const MapOffsets maps = FindMapOffsets(*FProject, data);
    const bool loaded = FProject->FErrorCode == 0 && maps.Any();
    OpenTGAbtn->SetEnabled(loaded);
    SetCaption(loaded ? kProjectCaptionOpen + FProject->FLevelName + kProjectCaptionClose : kFaultedProjectCaption);
    OfferMaps(maps);
    FTerrain = ReadProjectTerrain(data, maps);
    ShowPreview();
    SetStatus(ProjectOpenedText(fileName, *FProject, maps));
    if (!maps.Any())
        MessageBoxA(nullptr, (fileName + kNoMapsText).c_str(), kNotAProjectCaption, MB_OK);
}

void TForm1::OfferMaps(const MapOffsets& maps)
{
    const auto offer = [](TRadioButton* choice, bool found, const char* whyNot) {
        choice->SetEnabled(found);
        choice->SetHint(found ? "" : whyNot);
        choice->SetShowHint(!found);
    };
    offer(TrackSelect, maps.track.has_value(), kNoTrackMapHint);
    offer(PerimSelect, maps.perimeter.has_value(), kNoPerimeterMapHint);
    // The choice of a map that is missing goes to the one there is.
    if (maps.track && !maps.perimeter)
        TrackSelect->SetChecked(true);
    else if (maps.perimeter && !maps.track)
        PerimSelect->SetChecked(true);
}

void TForm1::ExitBtnClick(TObject*) { Close(); }

void TForm1::OpenTGAbtnClick(TObject*)
{
    OpenDialog->SetFilter(HeightMapDialogFilter());
    OpenDialog->SetTitle(kOpenHeightMapTitle);
    // In the folder last chosen from, but with no name selected: the one chosen last is most
    // often the project, which Enter would then take as the map.
    OpenDialog->SetSelectFileName(false);
    if (!OpenDialog->Execute())
        return;
    OpenHeightMapFile(OpenDialog->FileName());
}

void TForm1::OpenHeightMapFile(const std::string& fileName)
{
    SetStatus(StepFailedText(fileName));
    // The file is read once, and its kind told once, from its bytes and its name. A file that
    // cannot be opened is no bytes, which the Targa decoder refuses as it refuses an empty file,
    // unless its name says it is a height field, whose reader's error names the trouble.
    FileContent content;
    try {
        content = ReadWholeFile(fileName);
    } catch (const EFOpenError&) {
        if (RecogniseHeightField(nullptr, 0, fileName, FRawOptions))
            throw;
    }
    const std::optional<HeightFormat> format =
        RecogniseHeightField(content.bytes.get(), static_cast<std::size_t>(content.size), fileName, FRawOptions);
    if (format)
        OpenHeightField(fileName, content, *format);
    else
        OpenTarga(fileName, content);
}

void TForm1::OpenTarga(const std::string& fileName, const FileContent& content)
{
    // Only a picture of the map's size is decoded: another is refused from its header, before
    // the decoder asks for the picture's memory.
    const auto declared = TQuorlTarga::DeclaredSize(content.bytes.get(), content.size);
    const bool mapSized = !declared || *declared == std::pair<int, int>{kMapSide, kMapSide};
    // The decoder does all its work in its constructor and is gone at the end of the block,
    // also when an error passes.
    if (mapSized) {
        const TQuorlTarga decoder(content.bytes.get(), content.size, *FBitmap, kTargaTrueColour);
    }
    SavePRJbtn->SetEnabled(false);
    if (mapSized && FBitmap->Width() == kMapSide && FBitmap->Height() == kMapSide) {
        FField.reset();
        ShowMapChoices(true);
        ShowMap(fileName, true);
        SetStatus(TargaReadText(fileName, FBitmap->Width(), FBitmap->Height()));
    } else {
        RefuseMap(fileName, kWrongSizeText, kWrongSizeCaption);
    }
}

void TForm1::OpenHeightField(const std::string& fileName, const FileContent& content, HeightFormat format)
{
    std::string reason;
    try {
        auto map = std::make_unique<PreparedMap>(format, content.bytes.get(), static_cast<std::size_t>(content.size),
                                                 fileName, FRawOptions);
        PreparedField& field = map->Field();
        MapOptions options = FFieldOptions;
        if (!options.fit.crop && !options.fit.stretch && field.Width() != field.Height())
            options.fit.crop = CentredSquare(field.Width(), field.Height());
        field.SetOptions(options);
        // The heights as the project's map takes them, 16 bits each; made here, so that a field
        // the options do not fit is refused before anything of it is shown.
        field.Heights();
        FField = std::move(map);
        FSourceRelief.clear();
        FChosenSquare.reset();
        // The fields start with the range given at start, or the file's lowest and highest.
        const bool given = options.range.kind == RangeRule::Kind::Between;
        LowEdit->SetText(FieldNumberText(given ? options.range.low : field.Source().min));
        HighEdit->SetText(FieldNumberText(given ? options.range.high : field.Source().max));
        ShowMapChoices(false);
        ShowMap(fileName, false);
        ShowFieldStatus();
        return;
    } catch (const EBadInput& refused) {
        // Unreadable, colour, all void, too large, a crop beyond it: the map is refused, as a
        // Targa picture of the wrong size is, with the reason instead. A platform fault (out of
        // memory, a file that cannot be opened) ends the command and reaches the platform's box.
        reason = refused.Message();
    }
    RefuseMap(fileName, reason, kUnusableHeightFieldCaption);
}

void TForm1::RefuseMap(const std::string& fileName, const std::string& reason, const char* caption)
{
    SavePRJbtn->SetEnabled(false);
    FMapShown = false;
    // A height field's choices, out of sight below the refused height, are no stops for Tab; a
    // focus one of them held goes on to the next stop, as the "POV Ray map" box's does.
    const bool focusInChoices =
        ActiveControl() && ActiveControl() != this && std::ranges::any_of(FieldControls(), [this](TControl* control) {
            return IsControlWithin(ActiveControl(), control);
        });
    for (TControl* control : FieldControls())
        control->SetVisible(false);
    if (focusInChoices)
        SelectNext(ViewGroup, true, true);
    SetStatus(MapRefusedText(fileName, reason));
    SetClientHeight(kRefusedHeight);
    MessageBoxA(nullptr, reason.c_str(), caption, MB_OK);
}

void TForm1::ShowMapChoices(bool targa)
{
    POVChk->SetVisible(targa);
    Label6->SetVisible(targa);
    for (TControl* control : FieldControls())
        control->SetVisible(!targa);
    if (targa)
        return;
    ShowFieldOptions();
    ShowFieldText();
}

void TForm1::ShowFieldOptions()
{
    const PreparedField& field = FField->Field();
    const MapOptions& options = field.Options();
    FShowingOptions = true;
    FlipChk->SetChecked(options.fit.flip);
    MirrorChk->SetChecked(options.fit.mirror);
    TurnChoice[(options.fit.rotation / 90) % 4]->SetChecked(true);
    const RangeRule::Kind rule = RuleFor(field.Source(), options.range);
    if (rule == RangeRule::Kind::Keep)
        KeepChoice->SetChecked(true);
    else if (rule == RangeRule::Kind::Stretch)
        StretchChoice->SetChecked(true);
    else
        BetweenChoice->SetChecked(true);
    // A square field has no other largest square than itself.
    const bool square = field.Width() == field.Height();
    const FitOptions& fit = options.fit;
    CentredChoice->SetVisible(!square);
    if (fit.crop && !fit.stretch && (square || *fit.crop != CentredSquare(field.Width(), field.Height())))
        FChosenSquare = fit.crop;
    ChosenChoice->SetEnabled(FChosenSquare.has_value());
    ChosenChoice->SetCaption(FChosenSquare ? kChosenChoice + FitCropText(*FChosenSquare) : kNoChosenChoice);
    (fit.filter == FitFilter::Box      ? BoxChoice
     : fit.filter == FitFilter::Linear ? LinearChoice
                                       : CubicChoice)
        ->SetChecked(true);
    if (fit.stretch || !fit.crop)
        WholeChoice->SetChecked(true);
    else if (fit.crop == FChosenSquare)
        ChosenChoice->SetChecked(true);
    else
        CentredChoice->SetChecked(true);
    FShowingOptions = false;
}

void TForm1::FieldOptionClick()
{
    if (!FField || FShowingOptions)
        return;
    const PreparedField& field = FField->Field();
    MapOptions options = field.Options();
    options.fit.flip = FlipChk->Checked();
    options.fit.mirror = MirrorChk->Checked();
    for (int i = 0; i < 4; ++i)
        if (TurnChoice[i]->Checked())
            options.fit.rotation = 90 * i;
    if (KeepChoice->Checked())
        options.range.kind = RangeRule::Kind::Keep;
    else if (StretchChoice->Checked())
        options.range.kind = RangeRule::Kind::Stretch;
    const std::optional<RangeRule> typed = TypedRange();
    const bool rangeLacking = BetweenChoice->Checked() && !typed;
    if (BetweenChoice->Checked() && typed)
        options.range = *typed;
    options.fit.filter = BoxChoice->Checked()      ? FitFilter::Box
                         : LinearChoice->Checked() ? FitFilter::Linear
                                                   : FitFilter::Cubic;
    // The whole field, stretched onto the map when it is not square.
    if (WholeChoice->Checked()) {
        options.fit.crop.reset();
        options.fit.stretch = field.Width() != field.Height();
    } else if (CentredChoice->Checked()) {
        options.fit.crop = CentredSquare(field.Width(), field.Height());
        options.fit.stretch = false;
    } else if (ChosenChoice->Checked() && FChosenSquare) {
        options.fit.crop = FChosenSquare;
        options.fit.stretch = false;
    }
    ApplyFieldOptions(options);
    // From LOW to HIGH without two numbers that make a range: the choice goes back to the rule
    // in force, and the status line says what the fields need.
    if (rangeLacking) {
        ShowFieldOptions();
        SetStatus(kRangeFieldsText);
    }
}

void TForm1::ApplyFieldOptions(const MapOptions& options)
{
    if (options != FField->Field().Options()) {
        FField->Field().SetOptions(options);
        ShowFieldOptions();
        ShowFieldText();
        ShowFieldStatus();
    }
    ShowPreview();
}

std::optional<RangeRule> TForm1::TypedRange() const
{
    const std::optional<double> low = LowEdit->Value(), high = HighEdit->Value();
    if (!low || !high || !(*low < *high))
        return std::nullopt;
    return RangeRule{RangeRule::Kind::Between, *low, *high};
}

void TForm1::RangeFieldChange()
{
    if (!FField || FShowingOptions)
        return;
    const std::optional<RangeRule> typed = TypedRange();
    if (!typed) {
        SetStatus(kRangeFieldsText);
        return;
    }
    MapOptions options = FField->Field().Options();
    options.range = *typed;
    // Enter on a range in force, or typing that comes back to it, changes nothing but the
    // status line, which may still say what the fields lacked.
    if (options == FField->Field().Options()) {
        ShowFieldStatus();
        return;
    }
    ApplyFieldOptions(options);
}

void TForm1::ShowFieldStatus()
{
    PreparedField& field = FField->Field();
    SetStatus(HeightFieldReadText(FMapFileName, field.Source(), field.Width(), field.Height(),
                                  RuleFor(field.Source(), field.Options().range), field.Report()));
}

std::vector<TForm1::TPreviewView> TForm1::OfferedViews() const
{
    using enum TPreviewView;
    if (FField)
        return {NewTerrain, ProjectTerrain, WholeField};
    return {Picture, NewTerrain, ProjectTerrain};
}

void TForm1::SetPreviewView(TPreviewView view)
{
    if (FShowingOptions || view == FView || !FMapShown)
        return;
    const std::vector<TPreviewView> offered = OfferedViews();
    if (std::find(offered.begin(), offered.end(), view) == offered.end())
        return;
    FView = view;
    FDragFrom.reset();
    ShowPreview();
}

void TForm1::NextPreviewView()
{
    const std::vector<TPreviewView> offered = OfferedViews();
    const auto at = std::find(offered.begin(), offered.end(), FView);
    SetPreviewView(at == offered.end() || at + 1 == offered.end() ? offered.front() : *(at + 1));
}

void TForm1::ShowPreview()
{
    if (!FMapShown)
        return;
    TBitmap shown;
    switch (FView) {
    case TPreviewView::Picture: Image1->Picture().SetGraphic(FBitmap.get()); break;
    case TPreviewView::NewTerrain:
        ReliefBitmapOfHeights(FField ? FField->Field().Heights() : HeightsOfPicture(*FBitmap, POVChk->Checked()),
                              shown);
        Image1->Picture().SetGraphic(&shown);
        break;
    case TPreviewView::ProjectTerrain: {
        // A map the project does not hold cannot be chosen; its place stays dark.
        const std::optional<Heights16>& now = FTerrain.Of(TrackSelect->Checked());
        if (now) {
            ReliefBitmapOfHeights(*now, shown);
        } else {
            shown.SetPixelFormat(TPixelFormat::pf24bit);
            shown.SetWidth(kMapSide);
            shown.SetHeight(kMapSide);
            for (int y = 0; y < kMapSide; ++y)
                std::fill_n(shown.ScanLine(y), 3 * kMapSide, std::uint8_t{0});
        }
        Image1->Picture().SetGraphic(&shown);
        break;
    }
    case TPreviewView::WholeField: DrawWholeField(std::nullopt); break;
    }
    Image1->SetHint(FField ? kFieldPreviewHint : kTargaPreviewHint);
    Image1->SetShowHint(true);
    if (!FField)
        return;
    TRadioButton* const choice = FView == TPreviewView::ProjectTerrain ? ProjectTerrainView
                                 : FView == TPreviewView::WholeField   ? WholeFieldView
                                                                       : NewTerrainView;
    FShowingOptions = true;
    choice->SetChecked(true);
    FShowingOptions = false;
    // Ctrl+B while the focus is in the row of views takes the focus along to the view shown, so
    // that Space there does not go back to the one left.
    if (IsControlWithin(ActiveControl(), ViewGroup))
        choice->SetFocus();
}

void TForm1::DrawWholeField(const std::optional<FitCrop>& square)
{
    PreparedField& field = FField->Field();
    if (FSourceRelief.empty()) {
        FSourceView = SourceViewOf(field.Width(), field.Height(), kMapSide);
        FSourceRelief = SourceRelief(FSourceView, field.FilledSamples());
    }
    const FitOptions& fit = field.Options().fit;
    TBitmap shown;
    DrawSourceView(FSourceView, FSourceRelief, square ? square : fit.stretch ? std::nullopt : fit.crop, shown);
    Image1->Picture().SetGraphic(&shown);
}

void TForm1::PreviewMouseDown(TMouseButton button, int x, int y)
{
    FDragFrom.reset();
    if (button == TMouseButton::mbLeft && FMapShown && FField && FView == TPreviewView::WholeField)
        FDragFrom = std::pair<int, int>{x, y};
}

void TForm1::PreviewMouseMove(TShiftState shift, int x, int y)
{
    if (!FDragFrom)
        return;
    // The button went up where the window did not hear it: the drag is over, nothing chosen.
    if (!shift.Contains(TShiftStateItem::ssLeft)) {
        FDragFrom.reset();
        DrawWholeField(std::nullopt);
        return;
    }
    DrawWholeField(SquareOfDrag(FSourceView, *FDragFrom, {x, y}));
}

void TForm1::PreviewMouseUp(TMouseButton button, int x, int y)
{
    if (!FDragFrom || button != TMouseButton::mbLeft)
        return;
    const std::pair<int, int> from = *FDragFrom;
    FDragFrom.reset();
    const std::optional<FitCrop> square = SquareOfDrag(FSourceView, from, {x, y});
    if (!square) {
        DrawWholeField(std::nullopt);
        return;
    }
    FChosenSquare = square;
    MapOptions options = FField->Field().Options();
    options.fit.crop = square;
    options.fit.stretch = false;
    ApplyFieldOptions(options);
}

void TForm1::MapChoiceClick()
{
    if (!FMapShown)
        return;
    // The command line names the map; the project's terrain shown is the chosen map's.
    if (FField)
        ShowFieldText();
    if (FView == TPreviewView::ProjectTerrain)
        ShowPreview();
}

void TForm1::ShowFieldText()
{
    PreparedField& field = FField->Field();
    cli::HeightFieldOptions options;
    options.raw = FRawOptions;
    options.range = field.Options().range;
    options.fit = field.Options().fit;
    const std::string project = FProject ? ShownFileName(FProject->FFileName) : "PROJECT.MVAproject";
    FieldLabel->SetCaption(FieldPanelText(field) + "\n\n" + kSameCommandLineText +
                           cli::InjectCommandLine(project, ShownFileName(field.Name()), "OUTPUT.MVAproject", options,
                                                  !TrackSelect->Checked()));
}

void TForm1::ShowMap(const std::string& fileName, bool targa)
{
    FMapFileName = fileName;
    FMapShown = true;
    FView = targa ? TPreviewView::Picture : TPreviewView::NewTerrain;
    FDragFrom.reset();
    ShowPreview();
    SetClientHeight(targa ? kPreviewHeight : kFieldHeight);
    // A height field's window is taller than a small screen leaves below where the window
    // opens; it moves up rather than hide its lowest rows.
    KeepInWorkArea();
    SavePRJbtn->SetEnabled(true);
}

void TForm1::SavePRJbtnClick(TObject*)
{
    if (!SaveDialog->Execute())
        return;
    if (!FProject) {
        SetStatus(kNothingSavedText);
        return;
    }
    const std::string output = SaveDialog->FileName();
    SetStatus(StepFailedText(output));
    // A map that is not found has been reported by the injection itself. A height field goes in
    // with its 16 bits whatever the "POV Ray map" box, which it does not show, says.
    const bool track = TrackSelect->Checked();
    const bool injected = FField ? FProject->InjectAndSave(output, *FField, true, track)
                                 : FProject->InjectAndSave(output, *FBitmap, POVChk->Checked(), track);
    if (!injected) {
        SetStatus(ShownFileName(output) + kNotWrittenText + kMapNotFoundText);
        return;
    }
    // The file just written is the project from now on, as a document is after "Save As": the
    // next save (the other map, another height map) starts from it and keeps what this one
    // wrote. It holds the same level, so the title stays. Its terrain is what was written,
    // which the map's floats give back exactly.
    FProject->FFileName = output;
    (track ? FTerrain.track : FTerrain.perimeter) =
        FField ? FField->Field().Heights() : HeightsOfPicture(*FBitmap, POVChk->Checked());
    (track ? FTerrain.trackClamped : FTerrain.perimeterClamped) = 0;
    ShowPreview();
    SetStatus(SavedText(output, track, FMapFileName, !FField, !FField && POVChk->Checked()));
}

namespace {

enum class FileKind { Other, Project, HeightMap };

FileKind KindOf(const std::string& fileName)
{
    const std::size_t dot = fileName.find_last_of("./");
    if (dot == std::string::npos || fileName[dot] != '.')
        return FileKind::Other;
    std::string extension = fileName.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "mvaproject")
        return FileKind::Project;
    if (extension == "tga")
        return FileKind::HeightMap;
    for (const char* known : kHeightFieldExtensions)
        if (extension == known)
            return FileKind::HeightMap;
    return FileKind::Other;
}

// The first of the files of that kind, or "".
std::string FirstOf(const std::vector<std::string>& files, FileKind kind)
{
    for (const std::string& file : files)
        if (KindOf(file) == kind)
            return file;
    return {};
}

}  // namespace

void TForm1::SetHeightFieldOptions(const RawOptions& raw, const MapOptions& options)
{
    FRawOptions = raw;
    FFieldOptions = options;
}

void TForm1::OpenFiles(const std::string& projectFile, const std::string& heightMapFile)
{
    if (!projectFile.empty()) {
        // As if chosen in the dialog, which starts there next time.
        OpenDialog->SetFileName(projectFile);
        OpenProjectFile(projectFile);
    }
    if (!heightMapFile.empty() && OpenTGAbtn->Enabled()) {
        OpenDialog->SetFileName(heightMapFile);
        OpenHeightMapFile(heightMapFile);
    }
}

bool TForm1::CanDropFiles(const std::vector<std::string>& files) const
{
    return !FirstOf(files, FileKind::Project).empty() ||
           (OpenTGAbtn->Enabled() && !FirstOf(files, FileKind::HeightMap).empty());
}

void TForm1::DropFiles(const std::vector<std::string>& files)
{
    OpenFiles(FirstOf(files, FileKind::Project), FirstOf(files, FileKind::HeightMap));
}

}  // namespace loamgraft
