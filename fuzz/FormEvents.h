#pragma once

// The input of the main window's fuzz target: how the program starts, then one window-system
// event after the other, each a byte naming it and a few bytes for what it needs. The answers
// of the dialogs and boxes that come up on the way are read from the same bytes, where the
// dialog opens. Bytes past the end read as 0. The seeds are written with EventWriter, so that
// they stay readable and in step with the decoder.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace loamgraft::fuzz::form {

enum class Event : std::uint8_t {
    Move,          // place
    Press,         // button, place
    Release,       // button, place
    DoubleClick,   // place: a left click, then a press marked as the second of a double click
    Leave,         // place (outside the window)
    CaptureLost,   // the system took the pointer (another window activated, a grab)
    KeyDown,       // key
    KeyUp,         // key
    KeyRepeatX,    // key: X's repeat of a held key, a release and a press with one time stamp
    KeyRepeatWin,  // key: Windows's repeat of a held key, a press again
    Character,     // key: the character it types, alone
    FilesDropped,  // count less 1 (0 to 2), that many files, place: asked first, then dropped
    CloseRequested,
    Deactivated,  // another window became the active one
    Activated,
    Resized,  // the user gave the window a client height of 2 x the byte
    RunLoop,  // the event loop runs what was posted (steps, timers)
    Tick,     // the clock moves on by the byte, in milliseconds
    Paint,    // the system asks for what changed
    Count
};

enum class Button : std::uint8_t { Left, Right, Middle, Count };

// Places of the window. The four buttons come first, each with the points of interest of a
// button: its middle, its top-left pixel (outside, as the skinned button counts it), the one
// beside it, its right edge (outside), its bottom edge (inside for a click, outside for its own
// tracking), the row below it.
enum class Place : std::uint8_t {
    ProjectButton = 0,
    MapButton = 6,
    SaveButton = 12,
    ExitButton = 18,
    CheckBox = 24,
    Track,
    Perimeter,
    Panel,
    Preview,
    Label,
    LeftOfWindow,
    RightOfWindow,
    BelowWindow,
    Count,
    // A byte at or past Count is followed by two bytes: x and y anywhere over and around the
    // window.
    Anywhere = 255,
};
inline constexpr int kButtonPoints = 6;

enum class ButtonPoint : std::uint8_t { Middle, TopLeft, NextToTopLeft, RightEdge, BottomEdge, Below };

constexpr Place PlaceOn(Place button, ButtonPoint point)
{
    return static_cast<Place>(static_cast<int>(button) + static_cast<int>(point));
}

enum class Key : std::uint8_t {
    Tab,
    ShiftTab,
    Left,
    Right,
    Up,
    Down,
    Space,
    Return,
    Escape,
    AltP,     // Alt and a letter: only ever an accelerator
    LetterX,  // a plain letter
    Alt,
    F10,
    CtrlO,  // the steps' shortcuts
    CtrlM,
    CtrlS,
    Count
};

// The files a dialog can be answered with, or dropped on the window.
enum class File : std::uint8_t {
    Project,         // loads cleanly, level "Fuzz Level"
    FaultedProject,  // loads with a fault
    MissingProject,  // no such file
    Map,             // a 257 x 257 Targa file
    PngMap,          // a 257 x 257 greyscale PNG
    SmallMap,        // 256 x 256
    BadMap,          // no Targa file at all
    ColourPng,       // a PNG in colour, which the window refuses with an error
    HugeMap,         // a header claiming far more pixels than its bytes hold
    Notes,           // neither a project nor a map
    UpperCaseMap,    // a map named *.TGA
    Output,          // where a save may go
    OutputNowhere,   // in a folder that does not exist
    Count
};

// How a dialog or box is answered: cancelled, failing (the system could not show it), or, for
// a file dialog, with a file (the byte minus 2). After the answer comes a byte of what happens
// to the window while it is open: bit 0 the pointer is taken from it (as Qt blocks a window),
// bit 1 it stops being the active one until the dialog goes, bit 2 the loop runs what was
// posted.
enum class Answer : std::uint8_t { Cancel, Fail, FileFirst };
enum Meanwhile : std::uint8_t { kNothing = 0, kBlocked = 1, kInactive = 2, kLoopRuns = 4 };

// The first byte: bit 0 the keys carry time stamps (as X and Windows give them; else 0), bits 1
// and 2 the files named on the command line (none, a project, a project and a map, a faulted
// project and a map).
enum Start : std::uint8_t { kNoStamps = 0, kStamps = 1, kStartProject = 2, kStartProjectAndMap = 4, kStartFaulted = 6 };

class EventWriter {
public:
    explicit EventWriter(std::uint8_t start = kStamps) { FBytes.push_back(start); }

    EventWriter& Put(Event event, std::initializer_list<std::uint8_t> arguments = {})
    {
        FBytes.push_back(static_cast<std::uint8_t>(event));
        FBytes.insert(FBytes.end(), arguments);
        return *this;
    }
    EventWriter& Move(Place at) { return Put(Event::Move, {static_cast<std::uint8_t>(at)}); }
    EventWriter& Press(Place at, Button button = Button::Left)
    {
        return Put(Event::Press, {static_cast<std::uint8_t>(button), static_cast<std::uint8_t>(at)});
    }
    EventWriter& Release(Place at, Button button = Button::Left)
    {
        return Put(Event::Release, {static_cast<std::uint8_t>(button), static_cast<std::uint8_t>(at)});
    }
    // Moves there, presses and releases, as a hand does.
    EventWriter& Click(Place at) { return Move(at).Press(at).Release(at); }
    EventWriter& Key(Event event, form::Key key) { return Put(event, {static_cast<std::uint8_t>(key)}); }
    EventWriter& Tap(form::Key key) { return Key(Event::KeyDown, key).Tick(80).Key(Event::KeyUp, key).Tick(120); }
    EventWriter& Tick(std::uint8_t milliseconds) { return Put(Event::Tick, {milliseconds}); }
    EventWriter& Answer(form::Answer answer, std::uint8_t meanwhile = kNothing)
    {
        FBytes.insert(FBytes.end(), {static_cast<std::uint8_t>(answer), meanwhile});
        return *this;
    }
    EventWriter& Answer(File file, std::uint8_t meanwhile = kNothing)
    {
        FBytes.insert(
            FBytes.end(),
            {static_cast<std::uint8_t>(static_cast<int>(form::Answer::FileFirst) + static_cast<int>(file)), meanwhile});
        return *this;
    }
    EventWriter& Drop(std::initializer_list<File> files, Place at = Place::Panel)
    {
        FBytes.push_back(static_cast<std::uint8_t>(Event::FilesDropped));
        FBytes.push_back(static_cast<std::uint8_t>(files.size() - 1));
        for (const File file : files)
            FBytes.push_back(static_cast<std::uint8_t>(file));
        FBytes.push_back(static_cast<std::uint8_t>(at));
        return *this;
    }

    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

private:
    std::vector<std::uint8_t> FBytes;
};

}  // namespace loamgraft::fuzz::form
