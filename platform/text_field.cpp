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

TextField::TextField(Window* owner) : Control(owner), view_(new TextFieldWidget(this))
{
    Attach(view_);
}

QString TextField::Text() const { return view_->text(); }

void TextField::ApplySetting(const Setting& s)
{
    const QString& n = s.name;
    if (n == QLatin1String("Text"))
        view_->setText(TextValue(s));
    else if (n == QLatin1String("CueText"))
        view_->setPlaceholderText(TextValue(s));
    else if (n == QLatin1String("ReadOnly"))
        view_->setReadOnly(BoolValue(s));
    else if (n == QLatin1String("Password"))
        view_->setEchoMode(BoolValue(s) ? QLineEdit::Password : QLineEdit::Normal);
    else if (n == QLatin1String("Border"))
        view_->setFrame(BoolValue(s));
    else if (n == QLatin1String("TextFont") || n == QLatin1String("TextSize"))
        view_->setFont(FontFromSettings(*this));
    else
        Control::ApplySetting(s);
}
