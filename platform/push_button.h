/*
 * A Control owning a Qt push button that reports presses through Action and reads back its caption
 * and default state.
 */
#pragma once

#include "control.h"

#include <functional>

class QPushButton;

class PushButton : public Control {
public:
    explicit PushButton(Window* owner);

    QString Caption() const;
    bool IsDefault() const;

    // Raised when the button is pressed.
    std::function<void(PushButton*)> Action;

protected:
    void ApplySetting(const Setting& setting) override;

private:
    void ApplyFont();

    QPushButton* button_;
};
