#pragma once

#include "control.h"

#include <functional>

class TextFieldWidget;

// A one-line text field whose KeyDown handler can swallow a key.
class TextField : public Control {
public:
    explicit TextField(Window* owner);

    QString Text() const;

    // The key as text; a result of true keeps the key out of the field.
    std::function<bool(TextField*, const QString& key)> KeyDown;

protected:
    void ApplySetting(const Setting& setting) override;

private:
    friend class TextFieldWidget;
    TextFieldWidget* view_;
};
