#pragma once

#include "control.h"

#include <functional>

class QTimer;

// A timer owned by a window. It has no place on screen and is created off.
// Mode 1 fires once per enabling, Mode 2 repeatedly, Mode 0 never; it fires
// from the event loop, never inside the handler that enabled it.
class Timer : public Control {
public:
    explicit Timer(Window* owner);
    ~Timer() override;

    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    int Period() const { return period_; }
    int Mode() const { return mode_; }

    std::function<void(Timer*)> Action;

protected:
    void ApplySetting(const Setting& setting) override;

private:
    void Fire();

    QTimer* timer_;
    int period_ = 1000;
    int mode_ = 2;
};
