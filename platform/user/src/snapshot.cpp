// What a host is told of a top-level window: one value, read on the thread that owns it.
#include "user_message_queue.h"
#include "user_window.h"

namespace user {

// An unknown handle or a child handle gives a default WindowSnapshot. The owner is reported as its
// top-level root, and the window's extra, if any, may add to the value.
WindowSnapshot Snapshot(HWND topLevel) {
    WindowSnapshot v;
    auto w = Find(topLevel);
    if (!w || w->IsChild()) return v;
    v.handle = w->handle;
    v.owner = RootOf(w->owner);
    v.className = w->className;
    v.caption = w->text;
    v.style = w->style;
    v.exStyle = w->exStyle;
    v.x = w->x;
    v.y = w->y;
    v.frame = FrameOf(*w);
    v.enabled = (w->style & WS_DISABLED) == 0;
    v.iconBig = w->iconBig;
    v.iconSmall = w->iconSmall;
    if (w->extra) w->extra->Describe(v);
    // Focus is read once. Only direct children that are visible are listed, placed by the client
    // origin: a control at (5, 8) under a client origin of (0, 20) is at (5, 28).
    const HWND focus = GetFocus();
    for (HWND h : w->children) {
        auto c = Find(h);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        ControlSnapshot cv;
        cv.handle = h;
        cv.kind = KindOfClass(c->className);
        cv.text = c->text;
        cv.style = c->style;
        cv.rect = Rect{v.frame.client.x + c->x, v.frame.client.y + c->y, c->cx, c->cy};
        cv.enabled = (c->style & WS_DISABLED) == 0;
        cv.focused = h == focus;
        if (c->extra) c->extra->Describe(cv);
        v.controls.push_back(std::move(cv));
    }
    return v;
}

DWORD WindowThread(HWND hwnd) {
    auto w = Find(hwnd);
    return w ? w->threadId : 0;
}

}  // namespace user
