// The random user: a seeded stream of what a person does with the dialog, injected into the
// display from a thread of its own, so that much of it arrives while a handler blocks.
#pragma once

#include <array>
#include <chrono>
#include <string>

#include "input_injector.h"
#include "ok_texts.h"
#include "soak_run.h"

namespace soak {

// Real time for the platform's periods under the test's time scale.
struct Pace {
    std::chrono::microseconds tick;  // the dialog's 1000 ms timer
    std::chrono::microseconds hold;  // a worker's 2000 ms hold
};

class RandomUser {
public:
    RandomUser(SoakRun& run, InputInjector& input, Pace pace);

    // Gives every event, then Cancel; returns once the last dialog has ended or the run failed.
    void Play();
    std::string Summary() const;

private:
    enum Kind {
        kClick,
        kSpace,
        kTab,
        kShiftTab,
        kDigit,
        kLetter,
        kBackspace,
        kTime,
        kOkInteger,
        kOkPrompt,
        kTap,
        kKinds
    };

    void Give(InputInjector::Action action);
    void Press(int id);
    void PressWithSpace();
    void Tab();
    void ShiftTab();
    void Tap();
    void LetTimePass();
    void Ok();
    void Pause();
    void Sleep(std::chrono::microseconds span);
    std::chrono::microseconds Upto(std::chrono::microseconds span);
    void Finish();
    bool WaitFor(const char* what, const std::function<bool(const Facts&)>& done);

    SoakRun& run_;
    InputInjector& input_;
    const Pace pace_;
    Rng rng_;     // what the user does: the same events for a seed, however the dialog goes
    Rng manner_;  // how, where it depends on the dialog: Shift first, how a prompt is answered
    int event_ = 0;
    int focus_;  // where the input given so far puts the focus, once it has all been handled
    int session_ = 1;
    int markers_ = 0;
    int presses_ = 0;  // clicks and Space presses on a button given in this session
    int oks_ = 0;
    std::array<int, kKinds> given_{};
};

}  // namespace soak
