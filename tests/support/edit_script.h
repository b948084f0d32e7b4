// One table of key and mouse sequences for a single-line edit box, and the text, caret and
// selection each must leave. It runs on our edit control and on Qt's line edit: the two agree
// except where a case says why they do not.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace edit_script {

// The order matters: QtKey indexes its table by this enum's value, so a key added here needs the
// same place in that table.
enum class Key { Left, Right, Home, End, Backspace, Delete, Insert, A, C, V, X, Z };
// Bit flags, combined with |, as in Press(Key::Right, kControl | kShift); Step keeps them as a
// plain unsigned.
enum Modifiers : unsigned { kNone = 0, kShift = 1, kControl = 2 };

// A point on the text line: `boundary`'s caret position, moved by `fraction` of the width of the
// character after it (before it, when negative; past the end, of the last one).
struct Spot {
    // Example: on "1234", Click(1, 0.25) lands a quarter of the way into the '2'. The case expects
    // the caret at 1; with 0.75 it expects 2.
    int boundary = 0;
    double fraction = 0;
};

// One record for every kind of step; each field matters only for the kinds named beside it, and
// the others keep their defaults.
struct Step {
    // Applied in Play's switch, in the order the case lists them.
    enum class Kind { Type, Press, Click, DoubleClick, Drag, SetClipboard };
    Kind kind = Kind::Type;
    std::u16string text;         // Type, SetClipboard
    Key key = Key::Left;         // Press
    unsigned modifiers = kNone;  // Press; Shift for Click
    Spot at, to;                 // mouse steps; Drag from `at` to `to`, the button held
};

// The builders fill every unused field so the braced list matches the field order: kind, text,
// key, modifiers, at, to.
inline Step Type(std::u16string text) {
    return {Step::Kind::Type, std::move(text), Key::Left, kNone, {}, {}};
}
inline Step Press(Key key, unsigned modifiers = kNone) {
    return {Step::Kind::Press, {}, key, modifiers, {}, {}};
}
// Only kShift is read from a click's modifiers; Play turns it into the bool that Box::Click takes.
inline Step Click(int boundary, double fraction, unsigned modifiers = kNone) {
    return {Step::Kind::Click, {}, Key::Left, modifiers, {boundary, fraction}, {}};
}
inline Step DoubleClick(int boundary, double fraction) {
    return {Step::Kind::DoubleClick, {}, Key::Left, kNone, {boundary, fraction}, {}};
}
// One Spot marks where the button goes down and the other where it comes up.
inline Step Drag(Spot from, Spot to) { return {Step::Kind::Drag, {}, Key::Left, kNone, from, to}; }
inline Step SetClipboard(std::u16string text) {
    return {Step::Kind::SetClipboard, std::move(text), Key::Left, kNone, {}, {}};
}

// The selection is the half-open range [selStart, selEnd). The caret sits at one of its ends, or
// anywhere when the range is empty. The defaulted == compares all four fields.
struct State {
    std::u16string text;
    int selStart = 0;
    int selEnd = 0;
    int caret = 0;
    bool operator==(const State&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const State& s) {
        out << '"';
        // Code units of 0x80 and above print as '?', so a failure message stays plain ASCII.
        for (char16_t c : s.text) out << (c < 0x80 ? static_cast<char>(c) : '?');
        return out << "\" selection [" << s.selStart << ", " << s.selEnd << ") caret " << s.caret;
    }
};

// An empty selection: start, end and caret all at one position.
inline State Caret(std::u16string text, int caret) {
    return {std::move(text), caret, caret, caret};
}
// The caret is given apart from the range because it may sit at either end. DragBackwards expects
// [1, 4) with the caret at 1, and DragSelects expects the caret at 4.
inline State Selected(std::u16string text, int start, int end, int caret) {
    return {std::move(text), start, end, caret};
}

// Where Qt's line edit differs on purpose, and why.
struct QtDiffers {
    // The outcome expected from Qt's box in place of `expected` and `changes`; `why` gives the
    // reason in words.
    State state;
    int changes = 0;
    const char* why = nullptr;
};

struct Case {
    // The trailing defaults let most cases stop after `expected`: no changes, no clipboard stated,
    // and no Qt difference.
    Case(const char* name, std::u16string text, int selStart, int selEnd, std::vector<Step> steps,
         State expected, int changes = 0, std::optional<std::u16string> clipboard = std::nullopt,
         std::optional<QtDiffers> qt = std::nullopt)
        : name(name),
          text(std::move(text)),
          selStart(selStart),
          selEnd(selEnd),
          steps(std::move(steps)),
          expected(std::move(expected)),
          changes(changes),
          clipboard(std::move(clipboard)),
          qt(std::move(qt)) {}

    // Printed by PrintTo, so a failing parameterised case shows this name and not the object's
    // bytes.
    const char* name;
    std::u16string text;  // at the start, with the selection from `selStart` to `selEnd` and
    int selStart;         // the caret at `selEnd`
    int selEnd;
    std::vector<Step> steps;
    State expected;
    // Worked example from UndoTypingOverTheSelection: "0" is selected and "42" is typed, giving
    // one change per character. The undo adds a third, so the case expects 3.
    int changes;                              // how many times the text changed on the way
    // CopyAndPaste sets the clipboard to "-" first, so the expected "23" can only come from the
    // copy.
    std::optional<std::u16string> clipboard;  // what the clipboard holds at the end
    std::optional<QtDiffers> qt;

    // Googletest calls a PrintTo found next to the type whenever it prints a parameter value.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

// 40 digits: longer than the box in every font, so it scrolls.
inline const std::u16string kLong = u"0123456789012345678901234567890123456789";

// A case to a paragraph, by hand.
// clang-format off
inline const std::vector<Case>& Cases() {
    // A function-local static, built on the first call with the language's guarded initialisation;
    // the returned reference stays valid until the program ends.
    static const std::vector<Case> cases = {
        // Typing, Backspace and Delete.
        {"TypeAtTheCaret", u"12", 1, 1, {Type(u"ab")}, Caret(u"1ab2", 3), 2},
        {"TypeOverTheSelection", u"0", 0, 1, {Type(u"42")}, Caret(u"42", 2), 2},
        {"BackspaceOneCharacter", u"1234", 4, 4, {Press(Key::Backspace)}, Caret(u"123", 3), 1},
        {"BackspaceAtTheStart", u"12", 0, 0, {Press(Key::Backspace)}, Caret(u"12", 0), 0},
        {"BackspaceTheSelection", u"12345", 1, 3, {Press(Key::Backspace)}, Caret(u"145", 1), 1},
        {"DeleteOneCharacter", u"1234", 1, 1, {Press(Key::Delete)}, Caret(u"134", 1), 1},
        {"DeleteAtTheEnd", u"12", 2, 2, {Press(Key::Delete)}, Caret(u"12", 2), 0},
        {"DeleteTheSelection", u"12345", 1, 4, {Press(Key::Delete)}, Caret(u"15", 1), 1},

        // The caret by keys.
        {"LeftAndRight", u"1234", 4, 4,
         {Press(Key::Left), Press(Key::Left), Press(Key::Right)}, Caret(u"1234", 3)},
        {"LeftStopsAtTheStart", u"12", 0, 0, {Press(Key::Left)}, Caret(u"12", 0)},
        {"RightStopsAtTheEnd", u"12", 2, 2, {Press(Key::Right)}, Caret(u"12", 2)},
        {"LeftFromASelection", u"12345", 1, 4, {Press(Key::Left)}, Caret(u"12345", 3)},
        {"RightFromASelection", u"12345", 1, 3, {Press(Key::Right)}, Caret(u"12345", 4)},
        {"ShiftLeftSelectsAndShiftRightGivesBack", u"1234", 4, 4,
         {Press(Key::Left, kShift), Press(Key::Left, kShift), Press(Key::Right, kShift)},
         Selected(u"1234", 3, 4, 3)},
        {"HomeAndEnd", u"1234", 2, 2,
         {Press(Key::Home), Type(u"x"), Press(Key::End), Type(u"y")}, Caret(u"x1234y", 6), 2},
        {"ShiftHome", u"1234", 3, 3, {Press(Key::Home, kShift)}, Selected(u"1234", 0, 3, 0)},
        {"ShiftEnd", u"1234", 1, 1, {Press(Key::End, kShift)}, Selected(u"1234", 1, 4, 4)},
        {"ShiftHomeThenShiftEndTurnsAtTheAnchor", u"1234", 2, 2,
         {Press(Key::Home, kShift), Press(Key::End, kShift)}, Selected(u"1234", 2, 4, 4)},
        {"ControlRightByWords", u"ab cd-ef", 0, 0,
         {Press(Key::Right, kControl), Press(Key::Right, kControl), Press(Key::Right, kControl)},
         Caret(u"ab cd-ef", 6)},
        {"ControlLeftByWords", u"ab cd-ef", 8, 8,
         {Press(Key::Left, kControl), Press(Key::Left, kControl), Press(Key::Left, kControl)},
         Caret(u"ab cd-ef", 3)},
        {"ControlShiftRightSelectsAWord", u"ab cd", 0, 0, {Press(Key::Right, kControl | kShift)},
         Selected(u"ab cd", 0, 3, 3)},
        {"ControlShiftLeftSelectsAWord", u"ab cd", 5, 5, {Press(Key::Left, kControl | kShift)},
         Selected(u"ab cd", 3, 5, 3)},
        {"ControlASelectsAll", u"1234", 2, 2, {Press(Key::A, kControl)},
         Selected(u"1234", 0, 4, 4)},

        // The clipboard.
        {"CopyAndPaste", u"1234", 1, 3,
         {SetClipboard(u"-"), Press(Key::C, kControl), Press(Key::End), Press(Key::V, kControl)},
         Caret(u"123423", 6), 1, u"23"},
        {"CutAndPaste", u"1234", 0, 2,
         {Press(Key::X, kControl), Press(Key::End), Press(Key::V, kControl)}, Caret(u"3412", 4),
         2, u"12"},
        {"ControlInsertCopiesShiftInsertPastes", u"ab", 0, 2,
         {SetClipboard(u"-"), Press(Key::Insert, kControl), Press(Key::End),
          Press(Key::Insert, kShift)},
         Caret(u"abab", 4), 1, u"ab"},
        {"ShiftDeleteCuts", u"abc", 1, 2, {Press(Key::Delete, kShift)}, Caret(u"ac", 1), 1, u"b"},
        {"PasteReplacesTheSelection", u"1234", 1, 3,
         {SetClipboard(u"77"), Press(Key::V, kControl)}, Caret(u"1774", 3), 1},
        {"CopyWithoutASelectionKeepsTheClipboard", u"12", 1, 1,
         {SetClipboard(u"x"), Press(Key::C, kControl)}, Caret(u"12", 1), 0, u"x"},
        {"CutWithoutASelectionDoesNothing", u"12", 1, 1,
         {SetClipboard(u"x"), Press(Key::X, kControl)}, Caret(u"12", 1), 0, u"x"},
        {"PasteKeepsTheFirstLine", u"12", 2, 2, {SetClipboard(u"5\n6"), Press(Key::V, kControl)},
         Caret(u"125", 3), 1, std::nullopt,
         QtDiffers{Caret(u"125\n6", 5), 1,
                   "a single line takes the first line of a text of several"}},

        // Undo.
        {"UndoTyping", u"12", 2, 2, {Type(u"345"), Press(Key::Z, kControl)}, Caret(u"12", 2), 4},
        {"UndoBackspaces", u"1234", 4, 4,
         {Press(Key::Backspace), Press(Key::Backspace), Press(Key::Z, kControl)},
         Caret(u"1234", 4), 3},
        {"UndoTypingOverTheSelection", u"0", 0, 1, {Type(u"42"), Press(Key::Z, kControl)},
         Selected(u"0", 0, 1, 1), 3},
        {"UndoCut", u"1234", 1, 3, {Press(Key::X, kControl), Press(Key::Z, kControl)},
         Selected(u"1234", 1, 3, 3), 2},
        {"UndoPaste", u"12", 1, 1,
         {SetClipboard(u"9"), Press(Key::V, kControl), Press(Key::Z, kControl)}, Caret(u"12", 1),
         2},
        {"UndoOnlyTheLastEdit", u"12", 2, 2,
         {Type(u"3"), Press(Key::Home), Type(u"0"), Press(Key::Z, kControl)}, Caret(u"123", 0),
         3},
        {"UndoWithNothingToUndo", u"12", 2, 2, {Press(Key::Z, kControl)}, Caret(u"12", 2), 0},
        {"UndoTwiceRedoes", u"12", 2, 2,
         {Type(u"3"), Press(Key::Z, kControl), Press(Key::Z, kControl)}, Caret(u"123", 3), 3,
         std::nullopt,
         QtDiffers{Caret(u"12", 2), 2,
                   "one level of undo, which a second undo takes back, where Qt keeps a history"}},

        // The mouse.
        {"ClickNearTheLeftOfACharacter", u"1234", 4, 4, {Click(1, 0.25)}, Caret(u"1234", 1)},
        {"ClickNearTheRightOfACharacter", u"1234", 4, 4, {Click(1, 0.75)}, Caret(u"1234", 2)},
        {"ClickPastTheEnd", u"12", 0, 0, {Click(2, 3.0)}, Caret(u"12", 2)},
        {"ClickLeftOfTheText", u"12", 2, 2, {Click(0, -0.3)}, Caret(u"12", 0)},
        {"ClickTakesTheSelectionAway", u"1234", 0, 4, {Click(2, 0.25)}, Caret(u"1234", 2)},
        {"ShiftClickExtends", u"1234", 1, 1, {Click(3, 0.25, kShift)}, Selected(u"1234", 1, 3, 3)},
        {"ShiftClickTurnsAtTheAnchor", u"12345", 1, 2,
         {Click(4, 0.25, kShift), Click(0, 0.25, kShift)}, Selected(u"12345", 0, 1, 0)},
        {"ClickThenType", u"1234", 4, 4, {Click(2, 0.25), Type(u"x")}, Caret(u"12x34", 3), 1},
        {"DragSelects", u"12345", 0, 0, {Drag({1, 0.25}, {4, 0.25})}, Selected(u"12345", 1, 4, 4)},
        {"DragBackwards", u"12345", 0, 0, {Drag({4, 0.25}, {1, 0.25})},
         Selected(u"12345", 1, 4, 1)},
        {"DragPastTheEnd", u"12345", 0, 0, {Drag({1, 0.25}, {5, 3.0})},
         Selected(u"12345", 1, 5, 5)},
        {"DoubleClickSelectsAWord", u"12 345 6", 0, 0, {DoubleClick(4, 0.5)},
         Selected(u"12 345 6", 3, 6, 6)},
        {"DoubleClickLeavesTheSpaceAfterTheWord", u"ab cd", 5, 5, {DoubleClick(0, 0.25)},
         Selected(u"ab cd", 0, 2, 2)},
        {"DoubleClickOnPunctuation", u"a-b", 0, 0, {DoubleClick(1, 0.25)},
         Selected(u"a-b", 1, 2, 2)},
        {"DoubleClickThenType", u"12 345", 0, 0, {DoubleClick(4, 0.5), Type(u"9")},
         Caret(u"12 9", 4), 1},

        // A text longer than the box: the mouse lands where the text is shown.
        {"ClickInAScrolledText", kLong, 40, 40, {Click(38, 0.25), Press(Key::Home), Click(2, 0.25)},
         Caret(kLong, 2)},
        {"ShiftClickInAScrolledText", kLong, 40, 40, {Click(37, 0.75, kShift)},
         Selected(kLong, 38, 40, 38)},
    };
    // Each call returns the same vector, so the cases keep their order and their names between
    // runs.
    return cases;
}
// clang-format on

// Runs a case's steps on a box; each harness says how keys and the mouse reach its box.
class Box {
public:
    virtual ~Box() = default;
    // Puts `text` in the box with [selStart, selEnd) selected and the caret at selEnd, as Case
    // describes its start.
    virtual void Start(const std::u16string& text, int selStart, int selEnd) = 0;
    virtual void Type(const std::u16string& text) = 0;
    virtual void Press(Key key, unsigned modifiers) = 0;
    // Mouse steps at pixels along the text line, from the start of its first character.
    virtual void Click(int textX, bool shift) = 0;
    virtual void DoubleClick(int textX) = 0;
    // Both ends are pixels along the text line, measured against one layout taken before the
    // button goes down.
    virtual void Drag(int fromX, int toX) = 0;
    virtual void SetClipboard(const std::u16string& text) = 0;
    virtual std::u16string Clipboard() = 0;
    // Where each caret position lies along the text line now.
    virtual std::vector<int> CaretOffsets() = 0;
    virtual State Now() = 0;
    // Counted from Start, so setting the starting text is not part of the total.
    virtual int Changes() = 0;  // the text's changes since Start
};

// Turns a Spot into a pixel. With x = {0, 8, 16, 24, 32}, Spot{1, 0.25} uses width x[2] - x[1] = 8
// and gives 8 + 2 = 10. With x = {0, 8, 16}, Spot{2, 3.0} has no character after it, so the last
// width, 8, gives 16 + 24 = 40.
inline int TextX(const std::vector<int>& x, Spot s) {
    // The index of the last caret position, which equals the text's length.
    const int last = static_cast<int>(x.size()) - 1;
    const int b = s.boundary;
    double width = 0;
    // For empty text, x has a single entry and the width stays 0. Any fraction then lands on x[0],
    // and x[b + 1] is never read.
    if (last > 0) {
        if (s.fraction >= 0) {
            width = b < last ? x[b + 1] - x[b] : x[last] - x[last - 1];
        } else {
            // Before the first position there is no earlier character, so the first character's
            // width is used. Spot{0, -0.3} with x[1] - x[0] = 8 gives -2.4.
            width = b > 0 ? x[b] - x[b - 1] : x[1] - x[0];
        }
    }
    // The cast truncates toward zero: -2.4 becomes -2 and 2.4 becomes 2.
    return x[b] + static_cast<int>(s.fraction * width);
}

// Only drives the box through the case's steps and checks nothing itself. Comparing Now(),
// Changes() and Clipboard() with the case falls to the caller.
inline void Play(Box& box, const Case& c) {
    box.Start(c.text, c.selStart, c.selEnd);
    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::Kind::Type:
                box.Type(step.text);
                break;
            case Step::Kind::Press:
                box.Press(step.key, step.modifiers);
                break;
            case Step::Kind::Click:
                // The offsets are read fresh for each mouse step, because an earlier step may have
                // scrolled the text. In ClickInAScrolledText, Home scrolls back before the second
                // click.
                box.Click(TextX(box.CaretOffsets(), step.at), (step.modifiers & kShift) != 0);
                break;
            case Step::Kind::DoubleClick:
                box.DoubleClick(TextX(box.CaretOffsets(), step.at));
                break;
            // The offsets are read once, so both ends of the drag are measured against the layout
            // in place before the drag moves anything.
            case Step::Kind::Drag: {
                const std::vector<int> x = box.CaretOffsets();
                box.Drag(TextX(x, step.at), TextX(x, step.to));
                break;
            }
            case Step::Kind::SetClipboard:
                // Setting the clipboard through the box puts the text where the box's own paste
                // reads it.
                box.SetClipboard(step.text);
                break;
        }
    }
}

}  // namespace edit_script
