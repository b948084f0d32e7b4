/*
 * Records the messages that test windows receive and compares them with an expected list. Name
 * gives a window a role; Subclass also replaces its window procedure with RecordingProc, which
 * logs each message and forwards it to the saved procedure. DialogProc names and subclasses the
 * dialog's known controls on WM_INITDIALOG, logs each message and lets the current Reaction answer
 * first. Taken logs a message taken from a queue. OkSequence moves the log out, leaving it empty,
 * and walks it against the expected list, skipping optional entries. All of this lives in one
 * static State that Reset and Clear empty.
 */
#include "message_log.h"

#include <map>
#include <sstream>
#include <vector>

#include "user_tests_res.h"

namespace test_support {

namespace {

using message_log::RoleOf;

// One logged message; lParam is not kept.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
};

struct State {
    // Maps handles to roles for matching and printing.
    std::map<HWND, Role> roles;
    // Maps each subclassed window to the procedure RecordingProc forwards to.
    std::map<HWND, WNDPROC> procs;
    std::vector<Seen> log;
    message_log::Reaction reaction;
};

State& TheState() {
    static State state;
    return state;
}

// Messages that are never logged, so expected lists need not mention them.
bool Ignored(UINT msg) {
    switch (msg) {
        case WM_GETDLGCODE:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_GETICON:
        case EM_GETSEL:
        case DM_GETDEFID:
            return true;
        default:
            return false;
    }
}

// Messages whose wParam is a window handle, which is compared and printed by the window's role.
bool CarriesWindow(UINT msg) {
    return msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_INITDIALOG;
}

void Log(HWND h, UINT msg, WPARAM wParam) {
    if (!Ignored(msg)) TheState().log.push_back({h, msg, wParam});
}

// A window without a saved procedure gets 0 back.
LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log(h, msg, wParam);
    const auto it = TheState().procs.find(h);
    return it == TheState().procs.end() ? 0 : CallWindowProcW(it->second, h, msg, wParam, lParam);
}

// Indexed by the Role's value, so the order must follow the enum's.
const char* NameOf(Role role) {
    static const char* const names[] = {"None", "Dialog", "One", "NoTab", "Edit", "Off",
                                        "Ok",   "Cancel", "Text", "Box",  "BoxOk", "Unknown"};
    return names[static_cast<int>(role)];
}

std::string NameOf(UINT msg) {
    static const std::map<UINT, const char*> names = {
        {WM_NULL, "WM_NULL"},           {WM_DESTROY, "WM_DESTROY"},
        {WM_SETFOCUS, "WM_SETFOCUS"},   {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},       {WM_SETTEXT, "WM_SETTEXT"},
        {WM_CLOSE, "WM_CLOSE"},         {WM_QUIT, "WM_QUIT"},
        {WM_SETICON, "WM_SETICON"},     {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},         {WM_CHAR, "WM_CHAR"},
        {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_COMMAND, "WM_COMMAND"},
        {WM_TIMER, "WM_TIMER"},         {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"}, {BM_CLICK, "BM_CLICK"},
        {EM_SETSEL, "EM_SETSEL"},       {kPosted, "kPosted"},
    };
    const auto it = names.find(msg);
    if (it != names.end()) return it->second;
    std::ostringstream out;
    // A name not in the table is printed relative to WM_USER, or else in hex: WM_USER + 5 prints
    // "WM_USER+5".
    if (msg >= WM_USER) {
        out << "WM_USER+" << msg - WM_USER;
    } else {
        out << "0x" << std::hex << msg;
    }
    return out.str();
}

std::string Describe(Role window, UINT msg, WPARAM wParam, bool anyWParam, Role wParamWindow) {
    std::ostringstream out;
    out << "{" << NameOf(window) << ", " << NameOf(msg) << ", ";
    if (anyWParam) {
        out << "any";
    } else if (CarriesWindow(msg)) {
        out << NameOf(wParamWindow);
    } else if (msg == WM_COMMAND) {
        out << "id " << LOWORD(wParam) << " code 0x" << std::hex << HIWORD(wParam);
    } else {
        out << "0x" << std::hex << wParam;
    }
    out << "}";
    return out.str();
}

std::string Describe(const message& m) {
    // For window-carrying messages, an expected entry keeps the role in wParam.
    return Describe(m.window, m.message, m.wParam, m.flags & kAnyWParam,
                    static_cast<Role>(m.wParam));
}

std::string Describe(const Seen& s) {
    // A seen wParam is looked up as a handle, which only matters for window-carrying messages.
    return Describe(RoleOf(s.hwnd), s.message, s.wParam, false,
                    RoleOf(reinterpret_cast<HWND>(s.wParam)));
}

bool Same(const message& m, const Seen& s) {
    if (RoleOf(s.hwnd) != m.window || s.message != m.message) return false;
    if (m.flags & kAnyWParam) return true;
    // Compared by role, since the expected side cannot know the handle.
    if (CarriesWindow(m.message)) {
        return RoleOf(reinterpret_cast<HWND>(s.wParam)) == static_cast<Role>(m.wParam);
    }
    return s.wParam == m.wParam;
}

Role RoleOfControl(int id) {
    switch (id) {
        case IDC_ONE: return Role::One;
        case IDC_NO_TAB: return Role::NoTab;
        case IDC_EDIT: return Role::Edit;
        case IDC_OFF: return Role::Off;
        case IDC_TEXT: return Role::Text;
        case IDOK: return Role::Ok;
        case IDCANCEL: return Role::Cancel;
        default: return Role::Unknown;
    }
}

}  // namespace

namespace message_log {

// Replaces the whole state; subclassed windows keep RecordingProc as their procedure.
void Reset() { TheState() = State{}; }

Role RoleOf(HWND h) {
    // A null handle is None, and an unnamed one is Unknown.
    if (h == nullptr) return Role::None;
    const auto it = TheState().roles.find(h);
    return it == TheState().roles.end() ? Role::Unknown : it->second;
}

// A later call replaces an earlier role.
void Name(HWND h, Role role) { TheState().roles[h] = role; }

void Subclass(HWND h, Role role) {
    Name(h, role);
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    // A second Subclass of the same window would get RecordingProc back as the old procedure;
    // saving that would make RecordingProc forward to itself without end.
    if (previous != &RecordingProc) TheState().procs[h] = previous;
}

INT_PTR CALLBACK DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        Name(hDlg, Role::Dialog);
        for (int id : {IDC_ONE, IDC_NO_TAB, IDC_EDIT, IDC_OFF, IDC_TEXT, IDOK, IDCANCEL}) {
            if (HWND control = GetDlgItem(hDlg, id)) Subclass(control, RoleOfControl(id));
        }
    }
    Log(hDlg, msg, wParam);
    // A copy: the reaction may replace itself.
    const Reaction reaction = TheState().reaction;
    if (reaction) {
        const std::optional<INT_PTR> answer = reaction(hDlg, msg, wParam, lParam);
        if (answer) return *answer;
    }
    // TRUE for WM_INITDIALOG, FALSE otherwise, when no reaction answered.
    return msg == WM_INITDIALOG;
}

void React(Reaction reaction) { TheState().reaction = std::move(reaction); }

void Taken(const MSG& msg) { TheState().log.push_back({msg.hwnd, msg.message, msg.wParam}); }

void Clear() { TheState().log.clear(); }

}  // namespace message_log

::testing::AssertionResult OkSequence(std::span<const message> expected,
                                      const std::string& scenario) {
    // The log is moved out and then cleared, since the moved-from vector's contents are
    // unspecified.
    const std::vector<Seen> got = std::move(TheState().log);
    TheState().log.clear();
    std::size_t e = 0, g = 0;
    std::string difference;
    while (e < expected.size() && g < got.size()) {
        if (Same(expected[e], got[g])) {
            ++e;
            ++g;
        } else if (expected[e].flags & kOptional) {
            ++e;
        } else {
            difference = "message " + std::to_string(g + 1) + ": expected " +
                         Describe(expected[e]) + ", got " + Describe(got[g]);
            break;
        }
    }
    if (difference.empty()) {
        while (e < expected.size() && (expected[e].flags & kOptional)) ++e;
        if (e < expected.size()) {
            // Messages are numbered from 1 in the report.
            difference = "message " + std::to_string(g + 1) + ": expected " +
                         Describe(expected[e]) + ", got nothing more";
        } else if (g < got.size()) {
            difference = "message " + std::to_string(g + 1) + ": expected nothing more, got " +
                         Describe(got[g]);
        }
    }
    if (difference.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << scenario << ": " << difference
                                                 << "\n  expected:";
    for (const message& m : expected) {
        failure << "\n    " << Describe(m) << ((m.flags & kOptional) ? " (optional)" : "");
    }
    failure << "\n  got:";
    for (const Seen& s : got) failure << "\n    " << Describe(s);
    return failure;
}

}  // namespace test_support
