/*
 * Draws a window snapshot with a QPainter, in frame coordinates. PaintWindow fills the frame,
 * draws the caption with its OK button and the menu bar's line, then clips to the client area for
 * the message box icon and the controls. Each control kind has its own painter, and every one
 * greys its ink when the control or its window is disabled. LayOutEditText gives an edit box's
 * inner rectangle, text origin and text top, and PaintEdit draws the text, selection and caret
 * from them.
 */
#include "painting.h"

#include <QFontMetrics>

#include "geometry.h"
#include <algorithm>
#include <QPainterPath>
#include <QPolygon>

namespace display {

namespace {

const QColor kBackground(0xFF, 0xFF, 0xFF);
const QColor kText(0x00, 0x00, 0x00);
const QColor kGreyText(0xA0, 0xA0, 0xA0);
const QColor kCaption(0x10, 0x3C, 0x9C);
const QColor kGreyCaption(0x80, 0x8C, 0xA8);
const QColor kCaptionText(0xFF, 0xFF, 0xFF);
const QColor kButtonFace(0xE4, 0xE4, 0xE4);
const QColor kFrameLine(0x00, 0x00, 0x00);
const QColor kMenuBar(0xD8, 0xD8, 0xD8);
const QColor kHighlight(0x10, 0x3C, 0x9C);
const QColor kHighlightText(0xFF, 0xFF, 0xFF);

QString Text(const std::u16string& s) { return QString::fromStdU16String(s); }

void PaintCaption(QPainter& p, const user::WindowSnapshot& v, const QFont& font) {
    const QRect caption = ToQRect(v.frame.caption);
    const QRect okButton = ToQRect(v.frame.okButton);
    // A disabled window, such as a dialog behind its message box, gets the grey caption.
    p.fillRect(caption, v.enabled ? kCaption : kGreyCaption);
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(kCaptionText);
    // The title is inset 6 pixels on each side, stops 6 pixels short of the OK button when there
    // is one, and is elided at the right so that it never runs under that button.
    QRect text = caption.adjusted(6, 0, -6, 0);
    if (!okButton.isEmpty()) text.setRight(okButton.left() - 6);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(bold).elidedText(Text(v.caption), Qt::ElideRight, text.width()));
    if (!okButton.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kCaptionText, 1.5));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1.5-pixel antialiased stroke inside the button's
        // rectangle.
        p.drawRoundedRect(QRectF(okButton).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawText(okButton, Qt::AlignCenter, QStringLiteral("OK"));
    }
}

// Held down, a button is drawn inverted, as the device shows a pushed button: a dark face with
// light text, in the same place.
void PaintButton(QPainter& p, const user::ControlSnapshot& c, bool enabled) {
    const QRect r = ToQRect(c.rect);
    // A held button is drawn pushed only while it is enabled.
    const bool pushed = c.pressed && enabled;
    const QColor ink = !enabled ? kGreyText : pushed ? kHighlightText : kText;
    p.fillRect(r, pushed ? kText : kButtonFace);
    p.setPen(kFrameLine);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The low four bits of the style are the button's type. A default button gets a second frame
    // inside the first, drawn light when pushed so that it still shows on the dark face.
    if ((c.style & 0x0F) == BS_DEFPUSHBUTTON) {
        p.setPen(pushed ? kHighlightText : kFrameLine);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, Text(c.text));
    if (c.focused) {
        QPen dots(ink, 1, Qt::DotLine);
        p.setPen(dots);
        p.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

void PaintEdit(QPainter& p, const user::ControlSnapshot& c, bool enabled, const QFont& font) {
    const QRect r = ToQRect(c.rect);
    p.fillRect(r, kBackground);
    if (c.style & WS_BORDER) {
        p.setPen(kFrameLine);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const QFontMetrics fm(font);
    const EditTextLayout layout = LayOutEditText(c, fm);
    const QRect inner = layout.inner;
    // One asterisk per UTF-16 unit keeps the caret and selection indices, which count those units,
    // valid for the masked text.
    const QString text = (c.style & ES_PASSWORD)
                             ? QString(static_cast<qsizetype>(c.text.size()), QLatin1Char('*'))
                             : Text(c.text);
    const int length = static_cast<int>(text.size());
    const int selStart = std::clamp(c.selStart, 0, length);
    // The end is clamped to at least the start. With a start of 5, an end of 2 and a length of 4,
    // both become 4 and no selection is drawn.
    const int selEnd = std::clamp(c.selEnd, selStart, length);
    auto advance = [&](int n) { return fm.horizontalAdvance(text.left(n)); };
    const int x = layout.x;
    const int caret = advance(std::clamp(c.caret, 0, length));
    const int top = layout.top;
    const int baseline = top + fm.ascent();

    p.save();
    p.setClipRect(inner);
    p.setFont(font);
    p.setPen(enabled ? kText : kGreyText);
    p.drawText(x, baseline, text);
    const bool showSelection = c.focused || (c.style & ES_NOHIDESEL);
    // The selection is filled and the whole text drawn again, clipped to it, in the highlight ink,
    // so a glyph split by an edge takes each colour on its own side.
    if (showSelection && selStart < selEnd) {
        const QRect sel(x + advance(selStart), top, advance(selEnd) - advance(selStart),
                        fm.height());
        p.fillRect(sel, kHighlight);
        p.setClipRect(sel.intersected(inner));
        p.setPen(kHighlightText);
        p.drawText(x, baseline, text);
        p.setClipRect(inner);
    }
    // The caret is drawn only while the box is focused and enabled and its caret is visible, one
    // font height tall at the caret's advance.
    if (c.focused && enabled && c.caretVisible) {
        p.setPen(kText);
        p.drawLine(x + caret, top, x + caret, top + fm.height() - 1);
    }
    p.restore();
}

void PaintStatic(QPainter& p, const user::ControlSnapshot& c, bool enabled) {
    int flags = Qt::AlignTop;
    // The low four bits of the style choose the alignment. Only SS_LEFTNOWORDWRAP keeps the text
    // on one line, and any other value is drawn left-aligned and wrapped.
    switch (c.style & 0x0F) {
        case SS_CENTER:
            flags |= Qt::AlignHCenter | Qt::TextWordWrap;
            break;
        case SS_RIGHT:
            flags |= Qt::AlignRight | Qt::TextWordWrap;
            break;
        case SS_LEFTNOWORDWRAP:
            flags |= Qt::AlignLeft;
            break;
        default:
            flags |= Qt::AlignLeft | Qt::TextWordWrap;
            break;
    }
    // Unless SS_NOPREFIX is set, an ampersand underlines the next letter instead of being drawn.
    if (!(c.style & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    p.setPen(enabled ? kText : kGreyText);
    p.drawText(ToQRect(c.rect), flags, Text(c.text));
}

// The message box's icon, in a 32-pixel square.
void PaintIcon(QPainter& p, UINT icon, QRect r, bool enabled) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont mark = p.font();
    mark.setBold(true);
    mark.setPixelSize(20);
    p.setFont(mark);
    const QColor ink = enabled ? kText : kGreyText;
    // The exclamation icon is a filled triangle. Every other icon is a filled circle: the hand
    // gets a multiplication sign, the question a question mark, and any other value an i.
    if (icon == MB_ICONEXCLAMATION) {
        QPolygonF triangle;
        triangle << QPointF(r.center().x() + 0.5, r.top() + 1.0)
                 << QPointF(r.right(), r.bottom() - 1.0)
                 << QPointF(r.left() + 1.0, r.bottom() - 1.0);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(enabled ? QColor(0xFF, 0xD4, 0x00) : QColor(0xE8, 0xE0, 0xB0));
        p.drawPolygon(triangle);
        p.setPen(ink);
        // The mark sits 7 pixels lower, in the wider part of the triangle.
        p.drawText(r.adjusted(0, 7, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
    } else {
        const bool hand = icon == MB_ICONHAND;
        const QColor fill = hand ? QColor(0xD0, 0x10, 0x10) : QColor(0x10, 0x50, 0xC8);
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? fill : kGreyText);
        p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
        p.setPen(kHighlightText);
        const QString glyph = hand                      ? QStringLiteral("\u00D7")
                              : icon == MB_ICONQUESTION ? QStringLiteral("?")
                                                        : QStringLiteral("i");
        p.drawText(r, Qt::AlignCenter, glyph);
    }
    p.restore();
}

}  // namespace

EditTextLayout LayOutEditText(const user::ControlSnapshot& c, const QFontMetrics& fm) {
    EditTextLayout l;
    l.inner = ToQRect(c.rect).adjusted(user::kEditMarginX, user::kEditMarginY, -user::kEditMarginX,
                                       -user::kEditMarginY);
    // The box scrolls its text, and aligns a text that fits, by measuring it as drawn here.
    l.x = l.inner.left() - c.scroll;
    // The text is centred vertically in the inner rectangle. An inner height of 14 with a font
    // height of 13 gives (14 - 13) / 2 = 0, so it lies at the top.
    l.top = l.inner.top() + (l.inner.height() - fm.height()) / 2;
    return l;
}

void PaintWindow(QPainter& p, const user::WindowSnapshot& v, const QFont& font) {
    const user::Frame& f = v.frame;
    const QRect client = ToQRect(f.client);
    const QRect menuBar = ToQRect(f.menuBar);
    // The whole frame is filled first, so nothing of an earlier paint shows through.
    p.fillRect(QRect(0, 0, f.width, f.height), kBackground);
    if (!f.caption.Empty()) PaintCaption(p, v, font);
    if (!menuBar.isEmpty()) {
        p.fillRect(menuBar, kMenuBar);
        p.setPen(kFrameLine);
        p.drawLine(menuBar.topLeft(), menuBar.topRight());
    }
    p.save();
    p.setClipRect(client);
    p.setFont(font);
    // The icon stands 10 pixels right and 12 down from the client area's corner.
    if (v.messageBoxIcon != 0)
        PaintIcon(p, v.messageBoxIcon, QRect(client.topLeft() + QPoint(10, 12), QSize(32, 32)),
                  v.enabled);
    // Last first, so that the first child, which takes the mouse where children overlap, is on top.
    for (auto it = v.controls.rbegin(); it != v.controls.rend(); ++it) {
        // A control is drawn disabled when either it or its window is disabled.
        const bool enabled = v.enabled && it->enabled;
        p.setFont(font);
        switch (it->kind) {
            case user::ControlKind::Button:
                PaintButton(p, *it, enabled);
                break;
            case user::ControlKind::Edit:
                PaintEdit(p, *it, enabled, font);
                break;
            case user::ControlKind::Static:
            // Controls of other kinds are drawn as static text.
            case user::ControlKind::Other:
                PaintStatic(p, *it, enabled);
                break;
        }
    }
    p.restore();
}

}  // namespace display
