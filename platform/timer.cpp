/*
 * Drives a window's timer control with a QTimer: SetEnabled arms it from the stored Mode and
 * Period, and each timeout runs Fire, which passes the Action handler to Runtime::Guard.
 */
#include "timer.h"

#include "runtime.h"

#include <QTimer>

Timer::Timer(Window* owner) : Control(owner), timer_(new QTimer)
{
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Fire(); });
}

Timer::~Timer() { delete timer_; }

bool Timer::Enabled() const { return timer_->isActive(); }

void Timer::SetEnabled(bool enabled)
{
    // Period and Mode changes reach the QTimer only here, on the next enabling; Mode 0 always
    // stays stopped.
    if (!enabled || mode_ == 0) {
        timer_->stop();
        return;
    }
    timer_->setSingleShot(mode_ == 1);
    timer_->start(period_);
}

void Timer::Fire()
{
    if (mode_ == 1)
        timer_->stop();
    Runtime::Guard([this] {
        if (Action)
            Action(this);
    });
}

void Timer::ApplySetting(const Setting& s)
{
    // Enabled is every control's setting; for a timer it reaches SetEnabled.
    static const SettingTable<Timer> table = {
        {"Period", [](Timer& t, const Setting& s) { t.period_ = NarrowIntValue(s); }},
        {"Mode", [](Timer& t, const Setting& s) { t.mode_ = NarrowIntValue(s); }},
    };
    if (!table.Apply(*this, s))
        Control::ApplySetting(s);
}
