/*
 * Scroll buttons that repeat their click while held, plus a themed variant drawn as a scroll-bar
 * arrow. A press creates a timer that starts at 400 ms, and each tick asks RepeatTick, given the
 * button state and mouse capture, for the next interval and whether to click. Releasing the mouse,
 * hiding the button or destroying it frees the timer. The themed variant maps its state to a
 * scroll-bar arrow part and falls back to the plain speed-button paint whenever the theme cannot
 * draw.
 */
#include "controls/TkNavBarScrollButtons_win.h"

#include "controls/SpeedButtonLogic.h"
#include "controls/TkThemes_win.h"
#include "framework/gui/Timer_win.h"

TTkRepeatButton::~TTkRepeatButton() {
    FreeTimer();
}

// The field is cleared before Free so anything reached during the free sees no timer.
void TTkRepeatButton::FreeTimer() {
    if (timer_ == nullptr)
        return;
    TTimer* timer = timer_;
    timer_ = nullptr;
    timer->Free();
}

void TTkRepeatButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TTkExSpeedButton::MouseDown(Button, Shift, X, Y);
    // The timer is made once per press and reused if a second press comes before release.
    if (timer_ == nullptr) {
        timer_ = new TTimer(nullptr);
        timer_->SetOnTimer(TNotifyEvent(this, &TTkRepeatButton::TimerTick));
    }
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
}

void TTkRepeatButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TTkExSpeedButton::MouseUp(Button, Shift, X, Y);
    FreeTimer();
}

void TTkRepeatButton::VisibleChanged() {
    TTkExSpeedButton::VisibleChanged();
    if (!Visible())
        FreeTimer();
}

void TTkRepeatButton::TimerTick(TObject*) {
    // A tick queued before the timer was freed does nothing.
    if (timer_ == nullptr)
        return;
    const TRepeatStep step =
        RepeatTick(State() == TSpeedButtonState::Down ? bsDown : bsUp, MouseCapture(), 100);
    timer_->SetInterval(step.NextInterval);
    if (!step.Click)
        return;
    // A click that throws stops the timer before the exception leaves, so a failing handler is not
    // called again every interval.
    try {
        Click();
    } catch (...) {
        if (timer_ != nullptr)
            timer_->SetEnabled(false);
        throw;
    }
}

void TTkThemedTopBottomButton::Paint() {
    if (ComponentState().Contains(csDestroying))
        return;
    if (ThemedLook()) {
        // States: 1 normal, 2 under the mouse, 3 down or exclusive, 4 disabled; the down arrow
        // adds 4 to each.
        int state = 1;
        if (!Enabled())
            state = 4;
        else if (State() == TSpeedButtonState::Down || State() == TSpeedButtonState::Exclusive)
            state = 3;
        else if (MouseInControl())
            state = 2;
        if (!IsUp)
            state += 4;
        const TRect client = ClientRect();
        if (CurrentThemeServices()->DrawElement(Canvas()->Handle(), {tcScrollBar, 1, state},
                                                client))
            return;
    }
    TTkRepeatButton::Paint();
}

bool TTkThemedTopBottomButton::ThemedLook() const {
    return CurrentThemeServices()->ThemesEnabled() && !Flat();
}

void TTkThemedTopBottomButton::MouseEnter(TControl* Control) {
    TTkRepeatButton::MouseEnter(Control);
    if (ThemedLook() && Enabled())
        Invalidate();
}

void TTkThemedTopBottomButton::MouseLeave(TControl* Control) {
    TTkRepeatButton::MouseLeave(Control);
    if (ThemedLook() && Enabled())
        Invalidate();
}
