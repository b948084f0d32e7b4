// Our windows as a screen reader sees them through Qt's accessibility: the dialog and its
// controls, their texts and states as ours are, what a reader does going through our queue,
// and what it is told when the window changes.
#include <QAccessible>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <string>

#include "accessibility_recorder.h"
#include "display_fixture.h"
#include "display_testing.h"
#include "resource.h"

namespace test_support {
namespace {

// Qt's standard name for pressing, used both to see what a control offers and to press it.
const QString& PressName() { return QAccessibleActionInterface::pressAction(); }

// Compares with Seen's ==, so window, message and wParam must all match.
bool Has(const std::vector<Seen>& all, const Seen& s) {
    return std::find(all.begin(), all.end(), s) != all.end();
}

// The notification a button click sends its dialog: the id in the low word, BN_CLICKED in the high
// word.
Seen Clicked(HWND dlg, int id) { return {dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)}; }

QAccessibleInterface* Of(HWND topLevel) {
    return QAccessible::queryAccessibleInterface(display::testing::WindowOf(topLevel));
}

// A child by its role and name (an edit box by its role alone: it has no name).
QAccessibleInterface* Child(QAccessibleInterface* parent, QAccessible::Role role,
                            const QString& name = {}) {
    // Returns the first child, in child order, that matches; a null parent yields null without
    // looking.
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        QAccessibleInterface* c = parent->child(i);
        if (c && c->role() == role &&
            (role == QAccessible::EditableText || c->text(QAccessible::Name) == name))
            return c;
    }
    return nullptr;
}

// Moves a rectangle from window coordinates to screen coordinates, keeping its size, since
// interfaces report their rects in screen coordinates.
QRect OnScreen(QWindow* w, QRect inWindow) {
    return QRect(w->mapToGlobal(inWindow.topLeft()), inWindow.size());
}

// The events heard of the given kinds, in order.
std::vector<Heard> HeardOf(std::initializer_list<QAccessible::Event> types) {
    // Keeps the given kinds in the order they were heard, so other events between them do not
    // matter.
    std::vector<Heard> out;
    for (const Heard& h : HeardEvents()) {
        if (std::find(types.begin(), types.end(), h.type) != types.end()) out.push_back(h);
    }
    return out;
}

class AccessibilityTest : public DisplayTest {
protected:
    // Cleared after the base set-up, so set-up events do not count. Events from an earlier test's
    // windows can still arrive later, at a wait.
    void SetUp() override {
        DisplayTest::SetUp();
        ClearHeard();
    }
    QAccessibleInterface* Dialog() const { return Of(dlg_); }
    QAccessibleInterface* Button(const char* name) const {
        return Child(Dialog(), QAccessible::PushButton, QString::fromLatin1(name));
    }
    QAccessibleInterface* Edit() const { return Child(Dialog(), QAccessible::EditableText); }
};

TEST_F(AccessibilityTest, TheDialogAndItsControlsAreReadFromWhatItShows) {
    MakeDialog();
    QWindow* w = Widget();
    QAccessibleInterface* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Quellor"));
    EXPECT_EQ(dialog->window(), w);
    // The dialog covers its whole window, in screen coordinates.
    EXPECT_EQ(dialog->rect(), OnScreen(w, QRect(QPoint(), w->size())));
    EXPECT_FALSE(dialog->state().disabled);
    // A reader finds it among the application's windows.
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    // The dialog's parent is the application's interface, which also lists it among its children.
    EXPECT_EQ(dialog->parent(), app);
    EXPECT_GE(app->indexOfChild(dialog), 0);

    struct Expected {
        QAccessible::Role role;
        const char* name;
        const char* value;
        HWND handle;
    };
    const Expected expected[] = {
        {QAccessible::PushButton, "++", "", Item(IDC_PLUS)},
        {QAccessible::PushButton, "--", "", Item(IDC_MINUS)},
        {QAccessible::EditableText, "", "0", Item(IDC_COUNTER)},
    };
    ASSERT_EQ(dialog->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.role == QAccessible::EditableText ? "edit box" : e.name);
        QAccessibleInterface* c = dialog->child(i);
        ASSERT_NE(c, nullptr);
        // Asking twice must give the same pointer.
        EXPECT_EQ(c, dialog->child(i)) << "one interface per control, kept";
        EXPECT_EQ(c->role(), e.role);
        EXPECT_EQ(c->text(QAccessible::Name), QString::fromLatin1(e.name));
        EXPECT_EQ(c->text(QAccessible::Value), QString::fromLatin1(e.value));
        EXPECT_EQ(c->parent(), dialog);
        EXPECT_EQ(dialog->indexOfChild(c), i);
        EXPECT_EQ(c->window(), w);
        EXPECT_EQ(c->rect(), OnScreen(w, RectOf(e.handle)));
        // Hit-testing the centre of a control's rect, which is in screen coordinates, must find
        // that same control.
        EXPECT_EQ(dialog->childAt(c->rect().center().x(), c->rect().center().y()), c);
        EXPECT_EQ(c->state().focused, e.handle == Item(IDC_PLUS)) << "the first tab stop";
        EXPECT_TRUE(c->state().focusable);
        EXPECT_FALSE(c->state().disabled);
        // Buttons offer actions and no text interface; the edit box offers text and no actions.
        EXPECT_EQ(c->actionInterface() != nullptr, e.role == QAccessible::PushButton);
        EXPECT_EQ(c->textInterface() != nullptr, e.role == QAccessible::EditableText);
    }
    EXPECT_EQ(dialog->focusChild(), dialog->child(0));
}

TEST_F(AccessibilityTest, TheEditBoxGivesItsTextCaretAndSelection) {
    MakeDialog();
    const HWND edit = Item(IDC_COUNTER);
    SetWindowTextW(edit, u"1234");
    // Selects offsets 1 to 3, the "23" of "1234"; Settle lets the display take the change before
    // it is read.
    SendMessageW(edit, EM_SETSEL, 1, 3);
    Settle();
    QAccessibleInterface* box = Edit();
    ASSERT_NE(box, nullptr);
    QAccessibleTextInterface* text = box->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("1234"));
    EXPECT_EQ(text->characterCount(), 4);
    EXPECT_EQ(text->text(0, 4), QStringLiteral("1234"));
    EXPECT_EQ(text->text(1, 3), QStringLiteral("23"));
    EXPECT_EQ(text->text(2, -1), QStringLiteral("34")) << "-1: to the end";
    EXPECT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(text->cursorPosition(), 3) << "the caret at the selection's end";
    const QAccessible::State s = box->state();
    EXPECT_TRUE(s.editable);
    EXPECT_TRUE(s.selectableText);
    EXPECT_FALSE(s.readOnly);
    EXPECT_NE(box->editableTextInterface(), nullptr);

    // Each character where it is drawn, left to right inside the box.
    const QRect boxRect = box->rect();
    QRect previous;
    for (int i = 0; i < 4; ++i) {
        const QRect r = text->characterRect(i);
        EXPECT_TRUE(boxRect.contains(r)) << "character " << i;
        EXPECT_GT(r.width(), 0);
        if (i > 0) {
            // Each character starts where the previous one ends, with no gap and no overlap.
            EXPECT_EQ(r.left(), previous.left() + previous.width());
        }
        // The centre of each character's rect maps back to that character's offset.
        EXPECT_EQ(text->offsetAtPoint(r.center()), i);
        previous = r;
    }
    EXPECT_EQ(text->offsetAtPoint(boxRect.bottomRight() + QPoint(5, 5)), -1) << "outside the box";

    SendMessageW(edit, EM_SETSEL, 2, 2);
    Settle();
    // A selection from 2 to 2 is no selection, only a caret at 2.
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(text->cursorPosition(), 2);
}

struct PressCase {
    const char* name;
    const char* label;
    int id;
    friend void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }
};

class PressAction : public AccessibilityTest, public ::testing::WithParamInterface<PressCase> {};

// A press is expected to be queued: not handled during doAction, but later, as mouse messages to
// the button, one WM_COMMAND and the focus on the button.
TEST_P(PressAction, ClicksTheButtonThroughTheQueue) {
    MakeDialog();
    const HWND button = Item(GetParam().id);
    QAccessibleInterface* iface = Button(GetParam().label);
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* action = iface->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{PressName()});

    action->doAction(PressName());
    EXPECT_FALSE(Has(commands_, Clicked(dlg_, GetParam().id))) << "not at once: through the queue";
    // Pump runs the queue until the click's command is seen and fails if it never is.
    ASSERT_TRUE(Pump([&] { return Has(commands_, Clicked(dlg_, GetParam().id)); }));
    Settle();
    // The messages of a click, to the button.
    std::vector<Seen> mouse;
    std::copy_if(input_.begin(), input_.end(), std::back_inserter(mouse), [](const Seen& s) {
        return s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP;
    });
    // The down message carries the left-button flag MK_LBUTTON; the up message carries none.
    const std::vector<Seen> click = {{button, WM_LBUTTONDOWN, 0x0001}, {button, WM_LBUTTONUP, 0}};
    EXPECT_EQ(mouse, click);
    EXPECT_EQ(std::count_if(commands_.begin(), commands_.end(),
                            [](const Seen& s) { return s.message == WM_COMMAND; }),
              1);
    EXPECT_EQ(GetFocus(), button) << "as a click gives it the focus";
}

// The last argument names each case after its parameter, as .../Plus.
INSTANTIATE_TEST_SUITE_P(Buttons, PressAction,
                         ::testing::Values(PressCase{"Plus", "++", IDC_PLUS},
                                           PressCase{"Minus", "--", IDC_MINUS}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key given before a press is handled before it: the Tab moves the focus from "++" to "--", then
// the press brings it back.
TEST_F(AccessibilityTest, APressComesAfterTheInputGivenBeforeIt) {
    MakeDialog();
    QWindow* w = Widget();
    const HWND plus = Item(IDC_PLUS), minus = Item(IDC_MINUS);
    ASSERT_EQ(GetFocus(), plus);
    Key(w, Qt::Key_Tab, "\t");  // noted, to "--"
    Button("++")->actionInterface()->doAction(PressName());
    ASSERT_TRUE(Pump([&] { return Has(commands_, Clicked(dlg_, IDC_PLUS)); }));
    Settle();
    // The Tab's key-down goes to "++", which had the focus, and its key-up to "--", where the Tab
    // moved it.
    const auto tab = std::find(input_.begin(), input_.end(), Seen{plus, WM_KEYDOWN, VK_TAB});
    const auto press = std::find(input_.begin(), input_.end(), Seen{plus, WM_LBUTTONDOWN, 0x0001});
    ASSERT_NE(tab, input_.end());
    ASSERT_NE(press, input_.end());
    // Positions in input_ give the order in which the messages arrived.
    EXPECT_LT(tab, press);
    EXPECT_TRUE(Has(input_, {minus, WM_KEYUP, VK_TAB})) << "the Tab was handled first";
    EXPECT_EQ(GetFocus(), plus) << "then the press took the focus back";
}

struct RefusedCase {
    const char* name;
    bool wholeDialog;  // the dialog disabled, or only the button
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

class DisabledPress : public AccessibilityTest,
                      public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DisabledPress, IsNotOfferedAndDoesNothing) {
    MakeDialog();
    // Either the whole dialog or only "++" is disabled.
    EnableWindow(GetParam().wholeDialog ? dlg_ : Item(IDC_PLUS), FALSE);
    Settle();
    QAccessibleInterface* plus = Button("++");
    ASSERT_NE(plus, nullptr);
    // "++" reads as disabled either way; the other controls follow the dialog only when the dialog
    // itself is disabled.
    EXPECT_TRUE(plus->state().disabled);
    EXPECT_EQ(Dialog()->state().disabled, GetParam().wholeDialog);
    EXPECT_EQ(Button("--")->state().disabled, GetParam().wholeDialog);
    EXPECT_TRUE(plus->actionInterface()->actionNames().isEmpty());
    plus->actionInterface()->doAction(PressName());
    // Two rounds of settling, so a press that had been queued would have arrived before the
    // checks.
    Settle();
    Settle();
    EXPECT_FALSE(Has(commands_, Clicked(dlg_, IDC_PLUS)));
    EXPECT_FALSE(Has(input_, {Item(IDC_PLUS), WM_LBUTTONDOWN, 0x0001}));
}

INSTANTIATE_TEST_SUITE_P(Disabled, DisabledPress,
                         ::testing::Values(RefusedCase{"Button", false},
                                           RefusedCase{"Dialog", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a change of ours tells a reader: states, names, the focus.
struct Said {
    QAccessible::Event type;
    QAccessible::Role role;
    const char* name;
    bool disabled = false;
    bool focused = false;
};

struct ChangeCase {
    const char* name;
    std::function<void(HWND dlg)> change;
    std::vector<Said> said;
    friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }
};

class Announced : public AccessibilityTest, public ::testing::WithParamInterface<ChangeCase> {};

// Each change must be heard only after the display takes its next snapshot, and then as exactly
// the case's listed events, in order.
TEST_P(Announced, WhenTheWindowIsBroughtUpToDate) {
    MakeDialog();
    ASSERT_EQ(QGuiApplication::focusWindow(), Widget()) << "the dialog has the keyboard";
    // Settled and cleared first, so only the change's own events are heard.
    Settle();
    ClearHeard();
    GetParam().change(dlg_);
    EXPECT_TRUE(
        HeardOf({QAccessible::StateChanged, QAccessible::Focus, QAccessible::NameChanged}).empty())
        << "nothing before the display takes the new snapshot";
    Settle();
    const std::vector<Heard> heard =
        HeardOf({QAccessible::StateChanged, QAccessible::Focus, QAccessible::NameChanged});
    ASSERT_EQ(heard.size(), GetParam().said.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const Said& want = GetParam().said[i];
        SCOPED_TRACE(::testing::PrintToString(heard[i]));
        EXPECT_EQ(heard[i].type, want.type);
        EXPECT_EQ(heard[i].role, want.role);
        // An edit box's recorded name is its text, so only the other roles are compared by name.
        if (want.role != QAccessible::EditableText) {
            EXPECT_EQ(heard[i].name, QString::fromLatin1(want.name));
        }
        EXPECT_EQ(heard[i].disabled, want.disabled);
        EXPECT_EQ(heard[i].focused, want.focused);
    }
}

constexpr auto kState = QAccessible::StateChanged;
constexpr auto kButton = QAccessible::PushButton;

// In FocusMoves, "++" is first heard losing the focus, as a state change with focused among the
// changed states, then Focus on "--". In DialogDisabled the dialog comes first, then its three
// controls in child order.
INSTANTIATE_TEST_SUITE_P(
    Changes, Announced,
    ::testing::Values(ChangeCase{"FocusMoves",
                                 [](HWND dlg) { SetFocus(GetDlgItem(dlg, IDC_MINUS)); },
                                 {{kState, kButton, "++", false, true},
                                  {QAccessible::Focus, kButton, "--"}}},
                      ChangeCase{"FocusToTheEditBox",
                                 [](HWND dlg) { SetFocus(GetDlgItem(dlg, IDC_COUNTER)); },
                                 {{kState, kButton, "++", false, true},
                                  {QAccessible::Focus, QAccessible::EditableText, ""}}},
                      ChangeCase{"ButtonDisabled",
                                 [](HWND dlg) { EnableWindow(GetDlgItem(dlg, IDC_MINUS), FALSE); },
                                 {{kState, kButton, "--", true}}},
                      ChangeCase{"DialogDisabled",
                                 [](HWND dlg) { EnableWindow(dlg, FALSE); },
                                 {{kState, QAccessible::Dialog, "Quellor", true},
                                  {kState, kButton, "++", true},
                                  {kState, kButton, "--", true},
                                  {kState, QAccessible::EditableText, "", true}}},
                      ChangeCase{"Renamed",
                                 [](HWND dlg) { SetWindowTextW(dlg, u"Autre"); },
                                 {{QAccessible::NameChanged, QAccessible::Dialog, "Autre"}}},
                      ChangeCase{"ButtonRelabelled",
                                 [](HWND dlg) { SetWindowTextW(GetDlgItem(dlg, IDC_PLUS), u"+1"); },
                                 {{QAccessible::NameChanged, kButton, "+1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checked both ways, disabling then enabling and moving the focus there and back, so a state that
// fails to update on the way back shows.
TEST_F(AccessibilityTest, StatesFollowOursBothWays) {
    MakeDialog();
    QAccessibleInterface* plus = Button("++");
    QAccessibleInterface* minus = Button("--");
    ASSERT_NE(plus, nullptr);
    ASSERT_NE(minus, nullptr);
    SetFocus(Item(IDC_MINUS));
    EnableWindow(Item(IDC_PLUS), FALSE);
    Settle();
    EXPECT_FALSE(plus->state().focused);
    EXPECT_TRUE(minus->state().focused);
    EXPECT_EQ(Dialog()->focusChild(), minus);
    EXPECT_TRUE(plus->state().disabled);
    EnableWindow(Item(IDC_PLUS), TRUE);
    SetFocus(Item(IDC_PLUS));
    Settle();
    EXPECT_TRUE(plus->state().focused);
    EXPECT_FALSE(minus->state().focused);
    EXPECT_FALSE(plus->state().disabled);
}

struct TextCase {
    const char* name;
    const char16_t* before;
    const char16_t* after;
    QAccessible::Event type;
    int position;
    const char* removed;
    const char* inserted;
    friend void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }
};

class TextAnnounced : public AccessibilityTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextAnnounced, AsThePartThatChanged) {
    MakeDialog();
    const HWND edit = Item(IDC_COUNTER);
    SetWindowTextW(edit, GetParam().before);
    Settle();
    // Cleared once the first text has settled, so only the second change is heard.
    ClearHeard();
    SetWindowTextW(edit, GetParam().after);
    Settle();
    const std::vector<Heard> heard =
        HeardOf({QAccessible::TextInserted, QAccessible::TextRemoved, QAccessible::TextUpdated});
    // One event per change, however much of the text changed.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, GetParam().type);
    EXPECT_EQ(heard[0].role, QAccessible::EditableText);
    EXPECT_EQ(heard[0].name, QString::fromStdU16String(GetParam().after))
        << "read after the change";
    EXPECT_EQ(heard[0].position, GetParam().position);
    EXPECT_EQ(heard[0].removed, QString::fromLatin1(GetParam().removed));
    EXPECT_EQ(heard[0].inserted, QString::fromLatin1(GetParam().inserted));
}

// The event covers only what lies between the common start and the common end. "12" to "13" keep
// "1", so position 1, removed "2", inserted "3"; "0" to "abc" share nothing, so everything changes
// at 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextAnnounced,
    ::testing::Values(TextCase{"Appended", u"0", u"05", QAccessible::TextInserted, 1, "", "5"},
                      TextCase{"CutInFront", u"05", u"5", QAccessible::TextRemoved, 0, "0", ""},
                      TextCase{"OneReplaced", u"12", u"13", QAccessible::TextUpdated, 1, "2", "3"},
                      TextCase{"AllReplaced", u"0", u"abc", QAccessible::TextUpdated, 0, "0",
                               "abc"},
                      TextCase{"Emptied", u"42", u"", QAccessible::TextRemoved, 0, "42", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessibilityTest, SelectionChangesAreAnnounced) {
    MakeDialog();
    const HWND edit = Item(IDC_COUNTER);
    SetWindowTextW(edit, u"123");
    Settle();
    ClearHeard();
    // 0 to -1 selects everything: "123" gives 0 to 3 with the caret at 3, heard as one selection
    // change and no separate caret move.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Settle();
    const std::vector<Heard> heard =
        HeardOf({QAccessible::TextSelectionChanged, QAccessible::TextCaretMoved});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, QAccessible::TextSelectionChanged);
    EXPECT_EQ(heard[0].selStart, 0);
    EXPECT_EQ(heard[0].selEnd, 3);
    EXPECT_EQ(heard[0].cursor, 3);
}

struct EditCase {
    const char* name;
    const char16_t* before;
    std::function<void(QAccessibleInterface* edit)> edit;
    const char16_t* after;
    friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }
};

class ReaderEdits : public AccessibilityTest, public ::testing::WithParamInterface<EditCase> {};

// A reader's edits go through the queue: the window's text is unchanged right after the call and
// changes once the queue runs.
TEST_P(ReaderEdits, TheTextThroughTheQueue) {
    MakeDialog();
    const HWND edit = Item(IDC_COUNTER);
    SetWindowTextW(edit, GetParam().before);
    Settle();
    QAccessibleInterface* box = Edit();
    ASSERT_NE(box, nullptr);
    GetParam().edit(box);
    EXPECT_EQ(TextOf(edit), GetParam().before) << "not at once: through the queue";
    ASSERT_TRUE(Pump([&] { return TextOf(edit) == GetParam().after; }));
    Settle();
    EXPECT_EQ(box->text(QAccessible::Value), QString::fromStdU16String(GetParam().after));
}

// The end offset is excluded: Delete(1, 3) on "1234" takes "23", leaving "14", and Replace(0, 1,
// "42") puts "42" in place of "0".
INSTANTIATE_TEST_SUITE_P(
    Edits, ReaderEdits,
    ::testing::Values(
        EditCase{
            "Replace", u"0",
            [](QAccessibleInterface* e) { e->editableTextInterface()->replaceText(0, 1, "42"); },
            u"42"},
        EditCase{"Insert", u"12",
                 [](QAccessibleInterface* e) { e->editableTextInterface()->insertText(1, "x"); },
                 u"1x2"},
        EditCase{"Delete", u"1234",
                 [](QAccessibleInterface* e) { e->editableTextInterface()->deleteText(1, 3); },
                 u"14"},
        EditCase{"SetValue", u"5",
                 [](QAccessibleInterface* e) { e->setText(QAccessible::Value, "-7"); }, u"-7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessibilityTest, AReaderMovesTheCaretAndSelectionThroughTheQueue) {
    MakeDialog();
    const HWND edit = Item(IDC_COUNTER);
    SetWindowTextW(edit, u"1234");
    Settle();
    QAccessibleTextInterface* text = Edit()->textInterface();
    text->setSelection(0, 1, 3);
    EXPECT_EQ(text->selectionCount(), 0) << "not at once";
    ASSERT_TRUE(Pump([&] { return text->selectionCount() == 1; }));
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    // EM_GETSEL gives the selection's start in its low word.
    EXPECT_EQ(LOWORD(SendMessageW(edit, EM_GETSEL, 0, 0)), 1);
    // Moving the caret to 4, past the last character of "1234", must also drop the selection.
    text->setCursorPosition(4);
    ASSERT_TRUE(Pump([&] { return text->cursorPosition() == 4 && text->selectionCount() == 0; }));
}

// The message box runs its own loop, so the test looks at it from a timer on the owner. It reads
// the box's role, texts, children, focus and modality and the owner's state, then presses OK as a
// reader would. Afterwards the box's interfaces must be gone and the focus back on "++".
TEST_F(AccessibilityTest, TheMessageBoxIsAnAlertWithItsTextAndItsOkButton) {
    MakeDialog(true);
    // The timer's own id, so the handler acts only on its ticks.
    constexpr UINT_PTR kLook = 9;
    struct Looked {
        bool done = false;
        QAccessible::Role role = QAccessible::NoRole;
        QString name, value;
        std::vector<std::pair<QAccessible::Role, QString>> children;
        QString focus;
        bool modal = false;
        bool ownerDisabled = false;
        bool ownerButtonOffered = true;
        QAccessible::Id box = 0, ok = 0;
    } looked;
    // The box runs its own loop; the owner's timer still reaches it, and looks from there.
    onMessage_ = [&](HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
        // Only the first tick that finds the box does anything.
        if (msg != WM_TIMER || wParam != kLook || looked.done) return;
        const HWND box =
            GetFocus() ? GetParent(GetFocus()) : nullptr;  // its OK button has the focus
        // While the focus is still in the dialog, its parent is the dialog itself, not the box, so
        // that case is skipped.
        QAccessibleInterface* alert = box && box != hDlg ? Of(box) : nullptr;
        if (alert == nullptr) return;
        looked.done = true;
        looked.role = alert->role();
        looked.name = alert->text(QAccessible::Name);
        looked.value = alert->text(QAccessible::Value);
        looked.modal = alert->state().modal;
        for (int i = 0; i < alert->childCount(); ++i)
            looked.children.emplace_back(alert->child(i)->role(),
                                         alert->child(i)->text(QAccessible::Name));
        if (QAccessibleInterface* f = alert->focusChild())
            looked.focus = f->text(QAccessible::Name);
        looked.ownerDisabled = Of(hDlg)->state().disabled;
        looked.ownerButtonOffered = !Button("++")->actionInterface()->actionNames().isEmpty();
        looked.box = QAccessible::uniqueId(alert);
        QAccessibleInterface* ok = Child(alert, QAccessible::PushButton, "OK");
        if (ok == nullptr) return;
        looked.ok = QAccessible::uniqueId(ok);
        ok->actionInterface()->doAction(PressName());  // a reader answers it
    };
    // Ticks every 50 ms until the box is found.
    SetTimer(dlg_, kLook, 50, nullptr);
    // Returns only once OK is pressed from inside the timer's handler.
    const int result =
        MessageBoxW(dlg_, u"Entrez un nombre entier.", u"Quellor", MB_ICONEXCLAMATION);
    KillTimer(dlg_, kLook);

    EXPECT_EQ(result, IDOK);
    ASSERT_TRUE(looked.done);
    EXPECT_EQ(looked.role, QAccessible::AlertMessage);
    EXPECT_EQ(looked.name, QStringLiteral("Quellor"));
    EXPECT_EQ(looked.value, QStringLiteral("Entrez un nombre entier."));
    const std::vector<std::pair<QAccessible::Role, QString>> children = {
        {QAccessible::StaticText, QStringLiteral("Entrez un nombre entier.")},
        {QAccessible::PushButton, QStringLiteral("OK")}};
    EXPECT_EQ(looked.children, children);
    EXPECT_EQ(looked.focus, QStringLiteral("OK"));
    EXPECT_TRUE(looked.modal);
    EXPECT_TRUE(looked.ownerDisabled);
    EXPECT_FALSE(looked.ownerButtonOffered) << "the owner takes no input meanwhile";

    // Lets the box's destruction and the focus's return be heard before the checks.
    Settle();
    // Gone with its window, its button with it.
    EXPECT_EQ(QAccessible::accessibleInterface(looked.box), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(looked.ok), nullptr);
    const std::vector<Heard> destroyed = HeardOf({QAccessible::ObjectDestroyed});
    EXPECT_TRUE(std::any_of(destroyed.begin(), destroyed.end(), [](const Heard& h) {
        return h.role == QAccessible::AlertMessage && h.name == QStringLiteral("Quellor");
    }));
    // The keyboard is back on the dialog: the reader hears where its focus is.
    const std::vector<Heard> focus = HeardOf({QAccessible::Focus});
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back().role, QAccessible::PushButton);
    EXPECT_EQ(focus.back().name, QStringLiteral("++"));
    EXPECT_FALSE(Dialog()->state().disabled);
}

// Hiding, showing and destroying windows must remove or add their interfaces and announce each
// change.
TEST_F(AccessibilityTest, InterfacesGoWithTheirControlsAndWindow) {
    MakeDialog();
    QAccessibleInterface* dialog = Dialog();
    ASSERT_EQ(dialog->childCount(), 3);
    const QAccessible::Id dialogId = QAccessible::uniqueId(dialog);
    const QAccessible::Id plusId = QAccessible::uniqueId(dialog->child(0));
    const QAccessible::Id editId = QAccessible::uniqueId(dialog->child(2));
    const HWND edit = Item(IDC_COUNTER);
    ClearHeard();  // the last test's dialog went at this one's first wait

    // A hidden edit box leaves the tree: two children remain and its old id resolves to null.
    ShowWindow(edit, SW_HIDE);
    Settle();
    EXPECT_EQ(dialog->childCount(), 2);
    EXPECT_EQ(QAccessible::accessibleInterface(editId), nullptr);
    EXPECT_EQ(Edit(), nullptr);
    const std::vector<Heard> destroyed = HeardOf({QAccessible::ObjectDestroyed});
    ASSERT_EQ(destroyed.size(), 1u) << ::testing::PrintToString(destroyed);
    EXPECT_EQ(destroyed[0].role, QAccessible::EditableText)
        << "told while it could still say what it was";

    ClearHeard();
    // Shown again, it comes back as a new interface with its text.
    ShowWindow(edit, SW_SHOW);
    Settle();
    ASSERT_EQ(dialog->childCount(), 3);
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->text(QAccessible::Value), QStringLiteral("0"));
    const std::vector<Heard> created = HeardOf({QAccessible::ObjectCreated});
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].role, QAccessible::EditableText);

    ClearHeard();
    // Destroying the dialog removes its window and every interface under it, children included.
    DestroyWindow(dlg_);
    Settle();
    EXPECT_EQ(display::testing::WindowOf(dlg_), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(dialogId), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(plusId), nullptr);
    const std::vector<Heard> gone = HeardOf({QAccessible::ObjectDestroyed});
    EXPECT_TRUE(std::any_of(gone.begin(), gone.end(), [](const Heard& h) {
        return h.role == QAccessible::Dialog && h.name == QStringLiteral("Quellor");
    }));
}

}  // namespace
}  // namespace test_support
