/*
 * Wraps a QLineEdit subclass as a Control whose key presses go first to the owner's KeyDown
 * handler. The widget keeps a raw pointer back to its TextField and reads KeyDown afresh on every
 * key. A true result keeps the key from the line edit; otherwise Qt's usual editing runs. Settings
 * go through a static table, and unknown names fall back to Control.
 */
#include "text_field.h"

#include "fonts.h"
#include "runtime.h"

#include <QKeyEvent>
#include <QLineEdit>

class TextFieldWidget : public QLineEdit {
public:
    explicit TextFieldWidget(TextField* owner) : owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Stays false when there is no handler, or when Guard catches an error from it, so the key
        // still reaches the field.
        bool swallowed = false;
        Runtime::Guard([&] {
            if (owner_->KeyDown)
                swallowed = owner_->KeyDown(owner_, event->text());
        });
        if (!swallowed)
            QLineEdit::keyPressEvent(event);
    }

private:
    TextField* owner_;
};

TextField::TextField(Window* owner) : Control(owner), view_(new TextFieldWidget(this)) { Attach(view_); }

QString TextField::Text() const { return view_->text(); }

void TextField::ApplySetting(const Setting& s)
{
    using F = TextField;
    const auto font = [](F& f, const Setting&) { f.view_->setFont(FontFromSettings(f)); };
    static const SettingTable<TextField> table = {
        {"Text", [](F& f, const Setting& s) { f.view_->setText(TextValue(s)); }},
        {"CueText", [](F& f, const Setting& s) { f.view_->setPlaceholderText(TextValue(s)); }},
        {"ReadOnly", [](F& f, const Setting& s) { f.view_->setReadOnly(BoolValue(s)); }},
        {"Password",
         [](F& f, const Setting& s) { f.view_->setEchoMode(BoolValue(s) ? QLineEdit::Password : QLineEdit::Normal); }},
        {"Border", [](F& f, const Setting& s) { f.view_->setFrame(BoolValue(s)); }},
        {"TextFont", font},
        {"TextSize", font},
    };
    if (!table.Apply(*this, s))
        Control::ApplySetting(s);
}
