// The messages a test's windows get, checked against one table per scenario, in the manner of
// Wine's user32 message tests: every window has a role, a recorder logs {role, message, wParam}
// from subclassed window procedures and from the dialog procedure, and the comparison reports
// the first difference.
#pragma once

#include <gtest/gtest.h>

#include <winuser.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace test_support {

// What a window is to the test. A test dialog's controls take theirs from their ids.
enum class Role { None, Dialog, One, NoTab, Edit, Off, Ok, Cancel, Text, Box, BoxOk, Unknown };

// An expected message. WM_SETFOCUS, WM_KILLFOCUS and WM_INITDIALOG carry a window in wParam:
// there wParam holds Win(role).
struct message {
    Role window;
    UINT message;
    WPARAM wParam = 0;
    unsigned flags = 0;
};
constexpr unsigned kAnyWParam = 1;  // wParam is not compared
constexpr unsigned kOptional = 2;   // may be missing: an order the window system does not promise
constexpr WPARAM Win(Role role) { return static_cast<WPARAM>(role); }

// A message of the tests' own, clear of the dialog manager's (DM_GETDEFID is WM_USER).
constexpr UINT kPosted = WM_USER + 0x100;

// Questions that change nothing (WM_GETDLGCODE, WM_GETTEXT, EM_GETSEL, DM_GETDEFID, ...) are
// not logged, so the tables hold what happens rather than how it is found out.
namespace message_log {

// Forgets the roles, the log and the reaction.
void Reset();
void Name(HWND h, Role role);
Role RoleOf(HWND h);  // None for no window, Unknown for one without a role
// Logs every message `h` gets under `role`, before its own procedure has it.
void Subclass(HWND h, Role role);

// The dialog procedure of the test dialogs. At WM_INITDIALOG it names the dialog and subclasses
// its controls; it logs every message, then answers as the reaction says, or by default TRUE
// to WM_INITDIALOG (the first tab stop gets the focus) and FALSE to the rest.
INT_PTR CALLBACK DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
using Reaction = std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)>;
void React(Reaction reaction);

// Logs a message as a loop took it from the queue, without handling it.
void Taken(const MSG& msg);
void Clear();

}  // namespace message_log

// Compares what was logged with `expected`, in order, then clears the log.
::testing::AssertionResult OkSequence(std::span<const message> expected,
                                      const std::string& scenario);

}  // namespace test_support
