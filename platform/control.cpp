/*
 * Control keeps its name, rectangle, help tag and parent in its own fields and mirrors them onto
 * the Qt widget once Attach has handed one over. Each setter also works with no widget, as for the
 * timer, and Visible and Enabled then report true. Settings arrive through ApplySetting's table,
 * and every change of position or size goes through SyncGeometry.
 */
#include "control.h"

#include "window.h"

Control::Control(Window* owner) : owner_(Require(owner, "control made on no window")) {}

// widget_ is a QPointer, so data() is null once Qt has already deleted the widget, and the delete
// then does nothing.
Control::~Control() { delete widget_.data(); }

void Control::Attach(QWidget* widget)
{
    widget_ = widget;
    widget->setParent(owner_->Content());
}

// isHidden reflects only what was set on the widget, while isVisible would also be false whenever
// the window itself is not on screen.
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
    // A parent control with no widget, such as the timer, hosts nothing, so the child stays on the
    // window's content area.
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
    // With bounds at (50,40) and a parent at (30,20), the widget is placed at (20,20) inside the
    // parent's widget.
    widget_->setGeometry(bounds_.translated(-origin));
}

void Control::SetHelpTag(const QString& tag)
{
    helpTag_ = tag;
    if (widget_)
        widget_->setToolTip(helpTag_);
}

Control* Control::ParentNamed(const QString& name) const
{
    // An empty name means the window itself; a name that no control of the window has raises the
    // missing-object error.
    return name.isEmpty() ? nullptr : Require(owner_->FindControl(name), "no such parent control");
}

void Control::ApplySetting(const Setting& s)
{
    using C = Control;
    // Left and Top move the rectangle and keep its size; Width and Height keep its top-left
    // corner.
    static const SettingTable<Control> table = {
        {"Name", [](C& c, const Setting& s) { c.name_ = TextValue(s); }},
        {"Left",
         [](C& c, const Setting& s) {
             c.bounds_.moveLeft(NarrowIntValue(s));
             c.SyncGeometry();
         }},
        {"Top",
         [](C& c, const Setting& s) {
             c.bounds_.moveTop(NarrowIntValue(s));
             c.SyncGeometry();
         }},
        {"Width",
         [](C& c, const Setting& s) {
             c.bounds_.setWidth(NarrowIntValue(s));
             c.SyncGeometry();
         }},
        {"Height",
         [](C& c, const Setting& s) {
             c.bounds_.setHeight(NarrowIntValue(s));
             c.SyncGeometry();
         }},
        {"Visible", [](C& c, const Setting& s) { c.SetVisible(BoolValue(s)); }},
        {"Enabled", [](C& c, const Setting& s) { c.SetEnabled(BoolValue(s)); }},
        {"HelpTag", [](C& c, const Setting& s) { c.SetHelpTag(TextValue(s)); }},
        {"InitialParent", [](C& c, const Setting& s) { c.SetParentControl(c.ParentNamed(TextValue(s))); }},
    };
    // A name no control knows has no effect; it is only kept.
    table.Apply(*this, s);
}
