#include "random_user.h"

#include <sstream>
#include <thread>

#include "resource.h"

namespace soak {

namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // for the dialog to get to a thing

const char* NameOf(int id) {
    switch (id) {
        case IDC_PLUS:
            return "\"++\"";
        case IDC_MINUS:
            return "\"--\"";
        case IDC_COUNTER:
            return "the edit box";
        default:
            return "no control";
    }
}

}  // namespace

RandomUser::RandomUser(SoakRun& run, InputInjector& input, Pace pace)
    : run_(run),
      input_(input),
      pace_(pace),
      rng_(run.Seed()),
      manner_(run.Seed() ^ 0x9E3779B97F4A7C15ull),
      focus_(IDC_PLUS) {}

void RandomUser::Give(InputInjector::Action action) { input_.Give(event_, std::move(action)); }

bool RandomUser::WaitFor(const char* what, const std::function<bool(const Facts&)>& done) {
    return run_.WaitFor(what, done, kPatience);
}

void RandomUser::Sleep(std::chrono::microseconds span) { std::this_thread::sleep_for(span); }

std::chrono::microseconds RandomUser::Upto(std::chrono::microseconds span) {
    return std::chrono::microseconds(Below(rng_, static_cast<unsigned>(span.count()) + 1));
}

void RandomUser::Play() {
    if (!WaitFor("the first dialog", [](const Facts& f) { return f.session >= 1; })) return;
    for (event_ = 0; event_ < run_.Events() && !run_.Failed(); ++event_) {
        run_.AtEvent(event_);
        const unsigned roll = Below(rng_, 100);
        if (roll < 22) {
            Press(IDC_PLUS);
        } else if (roll < 40) {
            Press(IDC_MINUS);
        } else if (roll < 50) {
            PressWithSpace();
        } else if (roll < 58) {
            Tab();
        } else if (roll < 64) {
            ShiftTab();
        } else if (roll < 72) {
            const char digit = static_cast<char>('0' + Below(rng_, 10));
            Give([digit](InputInjector& in) { in.Type(digit); });
            ++given_[kDigit];
        } else if (roll < 78) {
            const char letter = static_cast<char>('a' + Below(rng_, 26));
            Give([letter](InputInjector& in) { in.Type(letter); });
            ++given_[kLetter];
        } else if (roll < 82) {
            Give([](InputInjector& in) { in.Key(Qt::Key_Backspace, QStringLiteral("\b")); });
            ++given_[kBackspace];
        } else if (roll < 92) {
            LetTimePass();
        } else if (roll < 97) {
            Ok();
        } else {
            Tap();
        }
        Pause();
    }
    Finish();
}

void RandomUser::Press(int id) {
    Give([id](InputInjector& in) { in.Click(id); });
    focus_ = id;  // a press gives the button the focus
    ++presses_;
    ++given_[kClick];
}

void RandomUser::PressWithSpace() {
    if (focus_ == IDC_COUNTER) Tab();  // a blank in the box would only type itself
    Give([](InputInjector& in) { in.Key(Qt::Key_Space, QStringLiteral(" ")); });
    ++presses_;
    ++given_[kSpace];
}

void RandomUser::Tab() {
    Give([](InputInjector& in) { in.Key(Qt::Key_Tab, QStringLiteral("\t")); });
    focus_ = focus_ == IDC_PLUS ? IDC_MINUS : focus_ == IDC_MINUS ? IDC_COUNTER : IDC_PLUS;
    ++given_[kTab];
}

void RandomUser::ShiftTab() {
    const bool shiftFirst = Below(manner_, 2) == 0;
    Give([shiftFirst](InputInjector& in) { in.ShiftTab(shiftFirst); });
    focus_ = focus_ == IDC_PLUS ? IDC_COUNTER : focus_ == IDC_COUNTER ? IDC_MINUS : IDC_PLUS;
    ++given_[kShiftTab];
}

void RandomUser::Tap() {
    // Handled after all input before it: a point where the dialog has caught up with us.
    const int marker = ++markers_;
    const int session = session_;
    Give([](InputInjector& in) { in.TapEmpty(); });
    ++given_[kTap];
    if (!WaitFor("a tap",
                 [&](const Facts& f) { return f.session == session && f.markersSeen >= marker; })) {
        return;
    }
    // Each press runs its handler once; each Tab, Shift+Tab and click moves the focus as given.
    const Facts f = run_.Snapshot();
    if (f.pressesAtMarker != presses_) {
        run_.Fail(std::to_string(f.pressesAtMarker) + " button handlers ran for " +
                  std::to_string(presses_) + " presses given");
        presses_ = f.pressesAtMarker;
    }
    if (f.focusAtMarker != focus_) {
        run_.Fail(std::string("the focus is on ") + NameOf(f.focusAtMarker) +
                  ", the input given puts it on " + NameOf(focus_));
        focus_ = f.focusAtMarker;
    }
}

void RandomUser::LetTimePass() {
    Tap();  // idle from here on, so the timer's messages come
    Sleep(pace_.tick * (1 + Below(rng_, 3)) + Upto(pace_.tick));
    ++given_[kTime];
}

void RandomUser::Ok() {
    // Drawn whatever the dialog does, so that the stream of events stays the seed's.
    const std::string text = RandomOkText(rng_);
    const bool backwards = Below(rng_, 2) == 0;
    const bool waitForTick = Below(rng_, 4) == 0;
    const auto wait = Upto(pace_.tick);
    const bool enter = Below(rng_, 3) == 0;
    // Into the box by Tab, which selects all of its text, then Backspace to empty it.
    if (focus_ == IDC_COUNTER) ShiftTab();
    if (focus_ == IDC_MINUS) {
        Tab();
    } else if (backwards) {
        ShiftTab();
    } else {
        Tab();
        Tab();
    }
    Give([](InputInjector& in) { in.Key(Qt::Key_Backspace, QStringLiteral("\b")); });
    for (char c : text) Give([c](InputInjector& in) { in.Type(c); });
    // A tick in between puts the counter back in the box: OK then reads that.
    if (waitForTick) Sleep(wait);
    if (enter) {
        // Enter in the box.
        Give([](InputInjector& in) { in.Key(Qt::Key_Return, QStringLiteral("\r")); });
    } else {
        Give([](InputInjector& in) { in.ClickCaptionOk(); });
    }
    const int ok = ++oks_;
    if (!WaitFor("an OK", [ok](const Facts& f) { return f.oksBegun >= ok; })) return;
    if (run_.Snapshot().lastOkJunk) {
        ++given_[kOkPrompt];
        // The prompt stays up a while, and goes in one of four ways.
        const auto up = static_cast<unsigned>(3 * pace_.tick.count());
        if (Below(manner_, 2) == 0) Sleep(std::chrono::microseconds(Below(manner_, up)));
        const auto how = static_cast<InputInjector::Dismiss>(Below(manner_, 4));
        Give([how](InputInjector& in) { in.DismissPrompt(how); });
        WaitFor("the prompt's end", [ok](const Facts& f) { return f.oksDone >= ok; });
        focus_ = IDC_COUNTER;
        return;
    }
    ++given_[kOkInteger];
    const int next = ++session_;
    WaitFor("the next dialog", [next](const Facts& f) { return f.session >= next; });
    focus_ = IDC_PLUS;  // the first tab stop
    markers_ = 0;
    presses_ = 0;
}

void RandomUser::Pause() {
    const unsigned roll = Below(rng_, 20);
    if (roll < 12) return;  // straight on: this input waits behind whatever blocks
    if (roll < 17) {
        Sleep(Upto(pace_.hold / 2));
    } else {
        Sleep(pace_.hold / 2 + Upto(pace_.hold * 3 / 2));
    }
}

void RandomUser::Finish() {
    run_.AtEvent(event_);
    run_.Publish([](Facts& f) { f.finishing = true; });
    if (!run_.Failed()) {
        const bool close = Below(manner_, 2) == 0;
        Give([close](InputInjector& in) {
            if (close) {
                in.CloseWindow();
            } else {
                in.Key(Qt::Key_Escape, QStringLiteral("\x1b"));
            }
        });
        if (run_.WaitFor(
                "the Cancel", [](const Facts& f) { return f.over; }, kPatience))
            return;
    }
    // Winding down after a failure: Escape answers a prompt, then cancels the dialog.
    for (int i = 0; i < 40 && !run_.Snapshot().over; ++i) {
        Give([](InputInjector& in) { in.Key(Qt::Key_Escape, QStringLiteral("\x1b")); });
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

std::string RandomUser::Summary() const {
    std::ostringstream out;
    out << given_[kClick] << " clicks, " << given_[kSpace] << " Space presses, " << given_[kTab]
        << " Tab, " << given_[kShiftTab] << " Shift+Tab, " << given_[kDigit] << " digits, "
        << given_[kLetter] << " letters, " << given_[kBackspace] << " Backspace, " << given_[kTime]
        << " waits for the timer, " << given_[kOkInteger] << " OK storing, " << given_[kOkPrompt]
        << " OK prompting, " << given_[kTap] << " taps";
    return out.str();
}

}  // namespace soak
