// The program's dialog with the soak's hooks around its message handling: every check that
// needs the user interface thread runs here, between the messages the dialog handles.
#pragma once

#include <string>

#include "QuellorDlg.h"
#include "input_injector.h"
#include "ledger.h"
#include "soak_run.h"

namespace soak {

class SoakDlg : public CQuellorDlg {
public:
    // `shownAtStart`: the counter's text the box must show right after creation, the value the
    // counter had before it (the class library shows it before the dialog sets it to 0).
    SoakDlg(SoakRun& run, Ledger& ledger, InputInjector& input, std::u16string shownAtStart);

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The last OK stored a value and ended the dialog.
    bool Stored() const { return stored_; }
    int Ticks() const { return ticks_; }
    int PromptTicks() const { return promptTicks_; }
    int Prompts() const { return prompts_; }

private:
    LRESULT OnOk(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnTick(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnButton(UINT message, WPARAM wParam, LPARAM lParam);
    void OnTap();
    std::u16string Text() const;

    SoakRun& run_;
    Ledger& ledger_;
    InputInjector& input_;
    std::u16string shownAtStart_;
    bool inOk_ = false;  // an OK command is being handled: its prompt may be up
    std::u16string okText_;
    bool stored_ = false;
    int markers_ = 0;
    int presses_ = 0;
    int ticks_ = 0;
    int promptTicks_ = 0;
    int prompts_ = 0;
};

// The counter's text as the dialog shows it: "%d".
std::u16string Shown(int value);
std::string Narrow(const std::u16string& s);

}  // namespace soak
