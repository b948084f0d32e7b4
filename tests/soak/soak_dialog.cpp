/*
 * Runs the program's dialog with test checks around its message handling on the user interface
 * thread. WindowProc sends OK, timer ticks, clicks on the two counter buttons and left clicks to
 * hooks. Each hook reads the counter and the box's text around the base handler, reports to the
 * ledger, and publishes facts that the user's thread waits on. OnInitDialog opens a session, and
 * OnTap answers each of the user's markers with the current focus and press count.
 */
#include "soak_dialog.h"

#include "CounterLocks.h"
#include "kernel_testing.h"
#include "ok_texts.h"
#include "resource.h"

namespace soak {

std::u16string Shown(int value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::string Narrow(const std::u16string& s) {
    std::string out;
    // Non-ASCII characters become '?', so the result is fit for failure messages only and is never
    // used for comparisons.
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

SoakDlg::SoakDlg(SoakRun& run, Ledger& ledger, InputInjector& input, std::u16string shownAtStart)
    : run_(run), ledger_(ledger), input_(input), shownAtStart_(std::move(shownAtStart)) {}

std::u16string SoakDlg::Text() const {
    WCHAR buffer[256];
    const int n = ::GetWindowTextW(::GetDlgItem(m_hWnd, IDC_COUNTER), buffer, 256);
    return std::u16string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

BOOL SoakDlg::OnInitDialog() {
    // The base handler has already filled the box, so the check sees what the class library showed
    // before the dialog set the counter.
    const BOOL result = CQuellorDlg::OnInitDialog();
    if (Text() != shownAtStart_) {
        run_.Fail("at creation the box shows \"" + Narrow(Text()) + "\", not \"" +
                  Narrow(shownAtStart_) + "\"");
    }
    // These are set before the new session is published, so a thread that waits for the session
    // finds them in place.
    run_.kernelMutex.store(g_hCounterMutex);
    ledger_.SessionBegan();
    input_.SetDialog(m_hWnd);
    run_.Publish([](Facts& f) {
        ++f.session;
        // Markers are numbered per session, and RandomUser resets its own count when a new dialog
        // comes.
        f.markersSeen = 0;
    });
    return result;
}

LRESULT SoakDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    run_.Beat();
    // OK is matched by its command id alone, whatever the notification, while the buttons are
    // matched only on BN_CLICKED.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) return OnOk(message, wParam, lParam);
    if (message == WM_TIMER) return OnTick(message, wParam, lParam);
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == IDC_PLUS || LOWORD(wParam) == IDC_MINUS)) {
        return OnButton(message, wParam, lParam);
    }
    if (message == WM_LBUTTONDOWN) OnTap();
    if (message == WM_DESTROY) input_.SetDialog(nullptr);
    return CQuellorDlg::WindowProc(message, wParam, lParam);
}

LRESULT SoakDlg::OnButton(UINT message, WPARAM wParam, LPARAM lParam) {
    if (inOk_) run_.Fail("a button was pressed while the prompt was up");
    const int id = LOWORD(wParam);
    run_.inHandler.store(id);
    // Waiters are counted, before the handler runs, on the mutex that the pressed button's handler
    // takes: the kernel mutex for plus and the lock's object for minus.
    const std::size_t waiting =
        kernel::testing::WaiterCount(id == IDC_PLUS ? g_hCounterMutex : g_counterLock.m_hObject);
    // The counter is read just before and just after the base handler, the points where the ledger
    // allows this thread to read it.
    const int before = g_counter;
    const auto start = std::chrono::steady_clock::now();
    const LRESULT result = CQuellorDlg::WindowProc(message, wParam, lParam);
    const auto took = std::chrono::steady_clock::now() - start;
    const int after = g_counter;
    run_.inHandler.store(0);
    run_.handlersRun.fetch_add(1);
    ++presses_;
    ledger_.HandlerRan(id == IDC_MINUS, waiting, before, after, took);
    return result;
}

LRESULT SoakDlg::OnTick(UINT message, WPARAM wParam, LPARAM lParam) {
    // inOk_ is true only during OnOk's call to the base handler, so a tick seen here was delivered
    // by the prompt's own loop.
    if (inOk_) {
        // The prompt's own loop hands the dialog its timer; the refresh must not begin a second
        // transfer, so the box keeps the text OK is reading.
        ++promptTicks_;
        const int before = g_counter;
        const LRESULT result = CQuellorDlg::WindowProc(message, wParam, lParam);
        if (Text() != okText_) run_.Fail("a tick during the prompt rewrote the box");
        if (g_counter != before) run_.Fail("a tick during the prompt changed the counter");
        return result;
    }
    ++ticks_;
    // The check comes before the base handler, so it judges the counter that the refresh is about
    // to show.
    ledger_.CheckCounter("a tick");
    const LRESULT result = CQuellorDlg::WindowProc(message, wParam, lParam);
    if (Text() != Shown(g_counter)) {
        run_.Fail("after a tick the box shows \"" + Narrow(Text()) + "\" with the counter at " +
                  std::to_string(g_counter));
    }
    return result;
}

void SoakDlg::OnTap() {
    ledger_.CheckCounter("a tap");
    const int focus = ::GetDlgCtrlID(::GetFocus());
    const int seen = ++markers_;
    run_.Publish([&](Facts& f) {
        f.markersSeen = seen;
        f.focusAtMarker = focus;
        f.pressesAtMarker = presses_;
    });
}

LRESULT SoakDlg::OnOk(UINT message, WPARAM wParam, LPARAM lParam) {
    ledger_.CheckCounter("an OK");
    okText_ = Text();
    // The outcome is predicted from the text before the base handler reads it, so the checks
    // afterwards know whether a prompt should have come.
    const std::optional<int> integer = IntegerOkReads(okText_);
    const int before = g_counter;
    run_.Publish([&](Facts& f) {
        ++f.oksBegun;
        f.lastOkJunk = !integer;
    });
    inOk_ = true;
    // Tells other threads whether a prompt will be up during this call: 1 only for a text with no
    // integer.
    run_.inPrompt.store(integer ? 0 : 1);
    const LRESULT result = CQuellorDlg::WindowProc(message, wParam, lParam);
    run_.inPrompt.store(0);
    inOk_ = false;
    const std::string what = "OK with \"" + Narrow(okText_) + "\"";
    if (integer) {
        if (g_counter != *integer) {
            run_.Fail(what + " stored " + std::to_string(g_counter) + ", not " +
                      std::to_string(*integer));
        }
        // A stored value must have ended the modal loop, which leaves m_bContinueModal false.
        if (m_bContinueModal) run_.Fail(what + " did not end the dialog");
        ledger_.Stored(g_counter);
        stored_ = true;
    } else {
        ++prompts_;
        if (g_counter != before) run_.Fail(what + " changed the counter");
        if (!m_bContinueModal) run_.Fail(what + " ended the dialog");
        const HWND edit = ::GetDlgItem(m_hWnd, IDC_COUNTER);
        if (::GetFocus() != edit) run_.Fail(what + ": the focus is not back in the box");
        const LRESULT sel = ::SendMessageW(edit, EM_GETSEL, 0, 0);
        // EM_GETSEL packs the start in the low word and the end in the high word, so for "abc" a
        // full selection reads 0 and 3.
        if (LOWORD(sel) != 0 || static_cast<std::size_t>(HIWORD(sel)) != okText_.size()) {
            run_.Fail(what + ": the text is not all selected");
        }
        if (Text() != okText_) run_.Fail(what + ": the box lost the text");
    }
    // Published last, after every check, so the user's wait for oksDone ends only once this OK has
    // been fully handled.
    run_.Publish([](Facts& f) { ++f.oksDone; });
    return result;
}

}  // namespace soak
