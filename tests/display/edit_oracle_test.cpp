// The edit box's table run on Qt's own line edit, the desktop's reference: where our box and
// Qt's are meant to differ, the table says so, and Qt must do what it says Qt does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextLayout>
#include <cstdlib>
#include <string>

#include "edit_script.h"
#include "edit_script_qt.h"

namespace {

using edit_script::Key;
using edit_script::QtKey;
using edit_script::QtKeyText;

QApplication& App() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // ctest sets it; by hand another may be chosen
    static int argc = 1;
    static char name[] = "edit_oracle_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // kept to the end, as Qt wants
    return *app;
}

// Where the caret is drawn tells where the text is: its rectangle is the line edit's own.
class LineEdit : public QLineEdit {
public:
    using QLineEdit::cursorRect;
};

class QtBox : public edit_script::Box {
public:
    QtBox() {
        edit_.resize(120, 24);
        edit_.show();
        edit_.activateWindow();
        edit_.setFocus();
        QCoreApplication::processEvents();  // shown, so that it paints
        QObject::connect(&edit_, &QLineEdit::textChanged, [this] { ++changes_; });
    }
    void Start(const std::u16string& text, int selStart, int selEnd) override {
        edit_.setText(QString::fromStdU16String(text));
        if (selStart == selEnd) {
            edit_.setCursorPosition(selEnd);
        } else {
            edit_.setSelection(selStart, selEnd - selStart);
        }
        changes_ = 0;
    }
    void Type(const std::u16string& text) override {
        for (char16_t c : text) {
            const QChar ch(c);
            const int key = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A') : c;
            SendKey(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            SendKey(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        }
    }
    void Press(Key key, unsigned modifiers) override {
        Qt::KeyboardModifiers mods;
        if (modifiers & edit_script::kShift) mods |= Qt::ShiftModifier;
        if (modifiers & edit_script::kControl) mods |= Qt::ControlModifier;
        SendKey(QEvent::KeyPress, QtKey(key), mods, QtKeyText(key, modifiers));
        SendKey(QEvent::KeyRelease, QtKey(key), mods, QtKeyText(key, modifiers));
    }
    void Click(int textX, bool shift) override {
        const QPoint at = At(textX);
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        SendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        SendMouse(QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
    }
    void DoubleClick(int textX) override {
        const QPoint at = At(textX);
        SendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        SendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void Drag(int fromX, int toX) override {
        SendMouse(QEvent::MouseButtonPress, At(fromX), Qt::LeftButton);
        const QPoint to = At(toX);
        SendMouse(QEvent::MouseMove, to, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void SetClipboard(const std::u16string& text) override {
        QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
    }
    std::u16string Clipboard() override {
        return QGuiApplication::clipboard()->text().toStdU16String();
    }
    // The line edit lays its text out as one QTextLayout line, spaces at the end included.
    std::vector<int> CaretOffsets() override {
        QTextLayout layout(edit_.text(), edit_.font());
        QTextOption option = layout.textOption();
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        std::vector<int> x;
        for (int i = 0; i <= edit_.text().size(); ++i) x.push_back(qRound(line.cursorToX(i)));
        return x;
    }
    edit_script::State Now() override {
        const int caret = edit_.cursorPosition();
        if (!edit_.hasSelectedText())
            return edit_script::Caret(edit_.text().toStdU16String(), caret);
        return edit_script::Selected(edit_.text().toStdU16String(), edit_.selectionStart(),
                                     edit_.selectionEnd(), caret);
    }
    int Changes() override { return changes_; }

private:
    // Where a point on the text line lies in the widget now: the caret's rectangle is 5 pixels
    // wider than the caret on its left.
    QPoint At(int textX) {
        edit_.repaint();  // the line edit scrolls its text as it paints it
        const int caretX = edit_.cursorRect().left() + 5;
        const int x =
            caretX - CaretOffsets()[static_cast<std::size_t>(edit_.cursorPosition())] + textX;
        EXPECT_GE(x, 0) << "the point lies in the line edit";
        EXPECT_LT(x, edit_.width()) << "the point lies in the line edit";
        return QPoint(x, edit_.height() / 2);
    }
    void SendKey(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent e(type, key, mods, text);
        QCoreApplication::sendEvent(&edit_, &e);
    }
    void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, edit_.mapToGlobal(at), button, buttons, mods);
        QCoreApplication::sendEvent(&edit_, &e);
    }

    QApplication& app_ = App();  // before any widget
    LineEdit edit_;
    int changes_ = 0;
};

class QtLineEdit : public ::testing::TestWithParam<edit_script::Case> {};

TEST_P(QtLineEdit, LeavesWhatTheTableSaysOfIt) {
    const edit_script::Case& c = GetParam();
    QtBox box;
    edit_script::Play(box, c);
    if (c.qt) {
        EXPECT_EQ(box.Now(), c.qt->state) << "ours differs on purpose: " << c.qt->why;
        EXPECT_EQ(box.Changes(), c.qt->changes);
    } else {
        EXPECT_EQ(box.Now(), c.expected);
        EXPECT_EQ(box.Changes(), c.changes);
    }
    if (c.clipboard) {
        EXPECT_EQ(box.Clipboard(), *c.clipboard);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, QtLineEdit, ::testing::ValuesIn(edit_script::Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
