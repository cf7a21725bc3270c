#pragma once

#include "settings.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class Window;

// A control of a window: made inside the window, added under a unique name,
// configured once from its settings list. Positions are in window content
// coordinates whatever the parent: a parent does not shift its children.
class Control : public Configurable {
public:
    virtual ~Control();

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QString Name() const { return name_; }
    Window* Owner() const { return owner_; }

    bool Visible() const;
    void SetVisible(bool visible);
    virtual bool Enabled() const;
    virtual void SetEnabled(bool enabled);
    QString HelpTag() const { return helpTag_; }

    // Rectangle in window content coordinates.
    QRect Bounds() const { return bounds_; }
    // The containing control, or nothing for the window itself.
    Control* Parent() const { return parent_; }

    // The Qt widget behind the control; nothing for controls with no place
    // on screen (the timer).
    QWidget* Widget() const { return widget_; }

protected:
    explicit Control(Window* owner);
    // Controls with a place on screen hand their widget over once made.
    void Attach(QWidget* widget);

    void ApplySetting(const Setting& setting) override;

private:
    friend class Window;
    void SetName(const QString& name) { name_ = name; }
    void SetParentControl(Control* parent);
    Control* ParentNamed(const QString& name) const;
    void SetHelpTag(const QString& tag);
    void SyncGeometry();

    Window* owner_ = nullptr;
    QString name_;
    QPointer<QWidget> widget_;
    Control* parent_ = nullptr;
    QRect bounds_;
    QString helpTag_;
};
