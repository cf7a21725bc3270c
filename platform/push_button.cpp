/*
 * Wraps a Qt push button as a Control. Construction attaches the button and routes each click to
 * Action through Runtime::Guard. Settings are looked up in one table shared by every PushButton,
 * and names it lacks go on to Control.
 */
#include "push_button.h"

#include "fonts.h"
#include "runtime.h"

#include <QPushButton>

PushButton::PushButton(Window* owner) : Control(owner), button_(new QPushButton)
{
    Attach(button_);
    button_->setFocusPolicy(Qt::TabFocus);
    // The connection's context is button_, so the lambda is dropped once the button is destroyed.
    // An empty Action makes a click do nothing.
    QObject::connect(button_, &QPushButton::clicked, button_, [this] {
        Runtime::Guard([this] {
            if (Action)
                Action(this);
        });
    });
}

QString PushButton::Caption() const { return button_->text(); }

bool PushButton::IsDefault() const { return button_->isDefault(); }

void PushButton::ApplySetting(const Setting& s)
{
    using B = PushButton;
    // The setting's value is ignored: any of the five font names rebuilds the whole font. The
    // lambda has no capture, so it converts to the table's function-pointer Setter.
    const auto font = [](B& b, const Setting&) { b.ApplyFont(); };
    // Static, so it is built on the first call and shared by all push buttons. Setters receive the
    // button as a parameter instead of capturing it.
    static const SettingTable<PushButton> table = {
        {"Caption", [](B& b, const Setting& s) { b.button_->setText(TextValue(s)); }},
        {"Default", [](B& b, const Setting& s) { b.button_->setDefault(BoolValue(s)); }},
        {"TextFont", font},
        {"TextSize", font},
        {"Bold", font},
        {"Italic", font},
        {"Underline", font},
    };
    if (!table.Apply(*this, s))
        Control::ApplySetting(s);
}

void PushButton::ApplyFont() { button_->setFont(FontFromSettings(*this)); }
