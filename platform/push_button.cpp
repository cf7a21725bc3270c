#include "push_button.h"

#include "fonts.h"
#include "runtime.h"

#include <QPushButton>

PushButton::PushButton(Window* owner) : Control(owner), button_(new QPushButton)
{
    Attach(button_);
    button_->setFocusPolicy(Qt::TabFocus);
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
    const QString& n = s.name;
    if (n == QLatin1String("Caption"))
        button_->setText(TextValue(s));
    else if (n == QLatin1String("Default"))
        button_->setDefault(BoolValue(s));
    else if (n == QLatin1String("TextFont") || n == QLatin1String("TextSize") || n == QLatin1String("Bold")
             || n == QLatin1String("Italic") || n == QLatin1String("Underline"))
        ApplyFont();
    else
        Control::ApplySetting(s);
}

void PushButton::ApplyFont()
{
    button_->setFont(FontFromSettings(*this));
}
