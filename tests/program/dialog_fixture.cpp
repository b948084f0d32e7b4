/*
 * Drives a CQuellorDlg subclass through a queue of test steps by posting a private message to its
 * own window. OnInitDialog posts the first step message. WindowProc runs one step per message and
 * posts the next only after that step returns, so each step sees the results of the input the step
 * before it posted. A step that calls RunAgain goes back to the front of the queue and is posted
 * again by a one-shot timer once the loop is idle. WindowProc also records when timer messages
 * arrive and how long the plus and minus button handlers take. DialogTest sets the time scale and
 * log capture, and Run shows the dialog modally and checks how it ended.
 */
#include "dialog_fixture.h"

#include <atomic>
#include <thread>

#include "user_internal.h"
#include "wait_until.h"

namespace test_support {

std::u16string ScriptedDlg::Text(int id) const {
    WCHAR buffer[512];
    // GetWindowTextW returns how many characters it copied, at most 511 here, so the string is
    // built from that count rather than from a terminator.
    const int n = ::GetWindowTextW(Item(id), buffer, 512);
    return std::u16string(buffer, static_cast<std::size_t>(n));
}

std::pair<int, int> ScriptedDlg::Selection(int id) const {
    const LRESULT sel = ::SendMessageW(Item(id), EM_GETSEL, 0, 0);
    // EM_GETSEL packs the selection's start into the low word and its end into the high word.
    return {LOWORD(sel), HIWORD(sel)};
}

// Input is posted, not sent, so it is handled after the current step returns and in the order it
// was given.
void ScriptedDlg::Key(WPARAM vk) const { ::PostMessageW(::GetFocus(), WM_KEYDOWN, vk, 0); }

void ScriptedDlg::Type(const std::u16string& text) const {
    for (char16_t c : text) ::PostMessageW(::GetFocus(), WM_CHAR, c, 0);
}

void ScriptedDlg::Click(int id) const {
    ::PostMessageW(Item(id), WM_LBUTTONDOWN, 0, 0);
    ::PostMessageW(Item(id), WM_LBUTTONUP, 0, 0);
}

void ScriptedDlg::ShiftTab() const {
    // The focus is read once so all three messages reach the same window, with Tab arriving
    // between Shift's down and up.
    const HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, VK_SHIFT, 0);
    ::PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0);
    ::PostMessageW(focus, WM_KEYUP, VK_SHIFT, 0);
}

BOOL ScriptedDlg::OnInitDialog() {
    const BOOL result = CQuellorDlg::OnInitDialog();
    PostNextStep();
    return result;
}

LRESULT ScriptedDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStep) {
        // This flag is cleared first so that this step, or the handling after it, may post the
        // next step message.
        stepPosted_ = false;
        if (steps.empty()) return 0;
        Step step = std::move(steps.front());
        steps.pop_front();
        bool again = false;
        // again_ points at this local flag only while the step runs, which is the only time
        // RunAgain may set it.
        again_ = &again;
        step(*this);
        again_ = nullptr;
        if (again) {
            // Timer messages come only when nothing else is queued, so the loop idles first.
            steps.push_front(std::move(step));
            ::SetTimer(m_hWnd, kAgainTimer, 1, nullptr);
            return 0;
        }
        // If the step called Continue, a step message is already queued, and stepPosted_ stops a
        // second one from being posted.
        PostNextStep();
        return 0;
    }
    // The timer is killed at once, so each RunAgain gives exactly one more posting of the step.
    if (message == WM_TIMER && wParam == kAgainTimer) {
        ::KillTimer(m_hWnd, kAgainTimer);
        PostNextStep();
        return 0;
    }
    // Every other timer message is time-stamped before the dialog handles it, whatever its
    // identifier.
    if (message == WM_TIMER) ticks.push_back(Clock::now());
    const bool button = message == WM_COMMAND && (LOWORD(wParam) == IDC_PLUS || LOWORD(wParam) == IDC_MINUS) &&
                        HIWORD(wParam) == BN_CLICKED;
    // The measured span covers the whole base handler, including any time it spends blocked.
    const auto begin = Clock::now();
    const LRESULT result = CQuellorDlg::WindowProc(message, wParam, lParam);
    if (button) handlers.push_back({begin, Clock::now()});
    return result;
}

void ScriptedDlg::PostNextStep() {
    if (steps.empty() || stepPosted_) return;
    stepPosted_ = true;
    ::PostMessageW(m_hWnd, kStep, 0, 0);
}

HWND OpenMessageBox() {
    // The box has the focus on its OK button while it is up.
    const HWND focus = ::GetFocus();
    const HWND box = focus ? ::GetParent(focus) : nullptr;
    // The main dialog also has an OK button, so a window that contains IDC_COUNTER is not taken
    // for the box.
    if (box && ::GetDlgItem(box, IDOK) && !::GetDlgItem(box, IDC_COUNTER)) return box;
    return nullptr;
}

std::u16string MessageBoxText(HWND box) {
    WCHAR buffer[256];
    // The box's message text is held by its child with identifier -1.
    const int n = ::GetWindowTextW(::GetDlgItem(box, -1), buffer, 256);
    return std::u16string(buffer, static_cast<std::size_t>(n));
}

void DialogTest::SetUp() {
    ASSERT_TRUE(LogCapture::FirstScenarioInProcess())
        << "one scenario per process: run through ctest or with --gtest_filter";
    kernel::testing::SetTimeScale(kTimeScale);
    log_ = &LogCapture::Install();
    // The copy is made through AfxCopyText so the application owns its name; the prompt tests
    // expect this name as the message box caption.
    app_.m_pszAppName = AfxCopyText(u"Quellor");  // the application owns its names
}

INT_PTR DialogTest::Run(std::vector<ScriptedDlg::Step> steps) {
    ScriptedDlg dlg;
    return Run(dlg, std::move(steps));
}

INT_PTR DialogTest::Run(ScriptedDlg& dlg, std::vector<ScriptedDlg::Step> steps) {
    // The steps must be queued before DoModal, because OnInitDialog posts the first one.
    dlg.steps.assign(steps.begin(), steps.end());
    dlg_ = &dlg;
    app_.m_pMainWnd = &dlg;
    const INT_PTR result = dlg.DoModal();
    // The program runs one dialog; a test that runs another lets this one's increment worker
    // reach its wait first, so that it has read the mutex handle the next dialog replaces.
    EXPECT_TRUE(WaitUntil([] { return kernel::testing::WaiterCount(g_hCounterMutex) == 1; }));
    EXPECT_EQ(app_.m_pMainWnd, nullptr) << "destroying the main window empties m_pMainWnd";
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // Any step left in the queue means the dialog ended before the script finished.
    EXPECT_TRUE(dlg.steps.empty()) << dlg.steps.size() << " steps never ran";
    dlg_ = nullptr;
    return result;
}

}  // namespace test_support
