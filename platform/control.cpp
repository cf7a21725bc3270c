#include "control.h"

#include "window.h"

Control::Control(Window* owner) : owner_(Require(owner, "control made on no window")) {}

Control::~Control()
{
    delete widget_.data();
}

void Control::Attach(QWidget* widget)
{
    widget_ = widget;
    widget->setParent(owner_->Content());
}

bool Control::Visible() const { return widget_ ? !widget_->isHidden() : true; }

void Control::SetVisible(bool visible)
{
    if (widget_)
        widget_->setVisible(visible);
}

bool Control::Enabled() const { return widget_ ? widget_->isEnabled() : true; }

void Control::SetEnabled(bool enabled)
{
    if (widget_)
        widget_->setEnabled(enabled);
}

void Control::SetParentControl(Control* parent)
{
    parent_ = parent;
    if (!widget_)
        return;
    QWidget* host = parent && parent->Widget() ? parent->Widget() : owner_->Content();
    const bool wasHidden = widget_->isHidden();
    widget_->setParent(host);
    // setParent hides a widget; keep what the settings said.
    widget_->setVisible(!wasHidden);
    SyncGeometry();
}

void Control::SyncGeometry()
{
    if (!widget_)
        return;
    // Qt places a child relative to its parent; our rectangles are in window
    // content coordinates.
    const QPoint origin = parent_ ? parent_->bounds_.topLeft() : QPoint();
    widget_->setGeometry(bounds_.translated(-origin));
}

void Control::ApplySetting(const Setting& s)
{
    if (s.name == QLatin1String("Name")) {
        name_ = TextValue(s);
    } else if (s.name == QLatin1String("Left")) {
        bounds_.moveLeft(static_cast<int>(IntValue(s)));
        SyncGeometry();
    } else if (s.name == QLatin1String("Top")) {
        bounds_.moveTop(static_cast<int>(IntValue(s)));
        SyncGeometry();
    } else if (s.name == QLatin1String("Width")) {
        bounds_.setWidth(static_cast<int>(IntValue(s)));
        SyncGeometry();
    } else if (s.name == QLatin1String("Height")) {
        bounds_.setHeight(static_cast<int>(IntValue(s)));
        SyncGeometry();
    } else if (s.name == QLatin1String("Visible")) {
        SetVisible(BoolValue(s));
    } else if (s.name == QLatin1String("Enabled")) {
        SetEnabled(BoolValue(s));
    } else if (s.name == QLatin1String("HelpTag")) {
        helpTag_ = TextValue(s);
        if (widget_)
            widget_->setToolTip(helpTag_);
    } else if (s.name == QLatin1String("InitialParent")) {
        const QString parentName = TextValue(s);
        SetParentControl(parentName.isEmpty() ? nullptr
                                              : Require(owner_->FindControl(parentName), "no such parent control"));
    }
}
