// The host's table: the null driver, the installed one, and the user interface thread's wait.
#include "user_driver.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>

#include "user_message_queue.h"

namespace user {

namespace {

bool NullStart() { return true; }
void NullWindow(HWND) {}
void NullWake() {}
std::vector<ScreenWindow> NullList() { return {}; }
bool NullRaise(std::uint64_t) { return false; }

// Windows in memory have no screen to wait on: the queue's own wait.
void NullWait(std::optional<Clock::time_point> deadline) {
    MessageQueue::Current().WaitForPost(deadline);
}

// An 8-point sans-serif face at 96 dots per inch.
FontMetrics NullMeasureFont(const Font& font) {
    const int points = font.pointSize > 0 ? font.pointSize : 8;
    return {std::max(1, 5 * points / 8), std::max(1, 13 * points / 8)};
}

// Every character as wide as the average one.
int NullTextWidth(const Font& font, const std::u16string& text) {
    return NullMeasureFont(font).averageCharWidth * static_cast<int>(text.size());
}

// The null driver's clipboard: one process-wide text, so that copy and paste work in memory.
std::mutex g_clipboardLock;
std::u16string g_clipboard;

std::u16string NullClipboardText() {
    std::lock_guard guard(g_clipboardLock);
    return g_clipboard;
}

void NullSetClipboardText(const std::u16string& text) {
    std::lock_guard guard(g_clipboardLock);
    g_clipboard = text;
}

constexpr Driver kNullDriver{
    &NullStart,     &NullWait,   &NullWake,          &NullMeasureFont,
    &NullTextWidth, &NullWindow, &NullWindow,        &NullWindow,
    &NullWindow,    &NullWindow, &NullWindow,        &NullWindow,
    &NullList,      &NullRaise,  &NullClipboardText, &NullSetClipboardText,
};

// Installed once, before the user interface thread starts; read from every thread. A table
// replaced later stays, as a thread may still be reading it: all are kept here to the end.
std::atomic<const Driver*> g_driver{&kNullDriver};
std::mutex g_tablesLock;
std::list<Driver>* const g_tables = new std::list<Driver>;

// The user interface thread's queue once the driver has started; other threads wait on their own.
std::atomic<MessageQueue*> g_hostQueue{nullptr};

template <typename Entry>
void Fallback(Entry& entry, Entry fallback) {
    if (entry == nullptr) entry = fallback;
}

}  // namespace

const Driver& NullDriver() { return kNullDriver; }

const Driver& CurrentDriver() { return *g_driver.load(std::memory_order_acquire); }

void SetDriver(const Driver& driver) {
    Driver* table = nullptr;
    {
        std::lock_guard guard(g_tablesLock);
        table = &g_tables->emplace_back(driver);
    }
    Fallback(table->start, kNullDriver.start);
    Fallback(table->wait, kNullDriver.wait);
    Fallback(table->wake, kNullDriver.wake);
    Fallback(table->measureFont, kNullDriver.measureFont);
    Fallback(table->textWidth, kNullDriver.textWidth);
    Fallback(table->createWindow, kNullDriver.createWindow);
    Fallback(table->showWindow, kNullDriver.showWindow);
    Fallback(table->hideWindow, kNullDriver.hideWindow);
    Fallback(table->moveWindow, kNullDriver.moveWindow);
    Fallback(table->repaintWindow, kNullDriver.repaintWindow);
    Fallback(table->activateWindow, kNullDriver.activateWindow);
    Fallback(table->destroyWindow, kNullDriver.destroyWindow);
    Fallback(table->listScreenWindows, kNullDriver.listScreenWindows);
    Fallback(table->raiseScreenWindow, kNullDriver.raiseScreenWindow);
    Fallback(table->clipboardText, kNullDriver.clipboardText);
    Fallback(table->setClipboardText, kNullDriver.setClipboardText);
    g_driver.store(table, std::memory_order_release);
}

bool StartDriver() {
    const Driver& driver = CurrentDriver();
    if (g_hostQueue.load() != nullptr) return true;
    if (!driver.start()) {
        g_driver.store(&kNullDriver, std::memory_order_release);
        return false;
    }
    MessageQueue& queue = MessageQueue::Current();
    queue.SetWakeHook(driver.wake);
    g_hostQueue.store(&queue);
    return true;
}

bool QueueWoken() {
    MessageQueue* queue = g_hostQueue.load();
    return queue != nullptr && queue->Woken();
}

void WaitForMessage(MessageQueue& queue, std::optional<Clock::time_point> deadline) {
    if (&queue == g_hostQueue.load()) {
        CurrentDriver().wait(deadline);
    } else {
        queue.WaitForPost(deadline);
    }
}

}  // namespace user
