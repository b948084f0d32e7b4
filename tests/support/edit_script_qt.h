// The edit box table's keys as Qt's key events give them.
#pragma once

#include <QString>
#include <Qt>

#include "edit_script.h"

namespace edit_script {

inline int QtKey(Key key) {
    // In Key's order.
    static constexpr int kKeys[] = {Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Home,   Qt::Key_End,
                                    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_A,
                                    Qt::Key_C,         Qt::Key_V,      Qt::Key_X,      Qt::Key_Z};
    return kKeys[static_cast<int>(key)];
}

// The text a key event carries, as the desktop gives it: Control with a letter gives that
// letter's control character.
inline QString QtKeyText(Key key, unsigned modifiers) {
    const int k = QtKey(key);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) {
        if (modifiers & kControl) return QString(QChar(k - Qt::Key_A + 1));
        return QString(QChar(k - Qt::Key_A + 'a'));
    }
    if (key == Key::Backspace) return QStringLiteral("\b");
    if (key == Key::Delete) return QString(QChar(0x7F));
    return {};
}

}  // namespace edit_script
