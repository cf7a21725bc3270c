#pragma once

#include "control.h"
#include "errors.h"
#include "menu.h"
#include "object.h"
#include "picture.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class ContentArea;
class WindowFrame;

// A window of the game. Each screen is a class of its own: it owns its
// controls, each added under a unique name and found by it, and may keep
// the typed control BuildControl hands back. Building a window runs its
// layout step and its control creation once each, then its Open handler.
// A closed window is discarded with its controls, and the open instance of
// a class is found by the class's name.
//
// The Qt window is held, not inherited: the game speaks to a window only in
// these words, so Show and Close cannot be confused with Qt's show() and
// close(). Being a QObject lets a QPointer see a window discarded.
class Window : public QObject, public Configurable {
    Q_OBJECT
public:
    ~Window() override;

    QString ClassName() const { return className_; }

    // The open window of a class, or nothing.
    static Window* FindOpen(const QString& className);
    static int OpenCount();
    // Discards every window without raising anything (the runtime's
    // finalisers).
    static void DiscardAll();

    // Who owns the run hears here of every window that closes, with the
    // number of windows still open; it decides whether that ends the run.
    // Windows know nothing of the application or of quitting.
    using ClosedListener = std::function<void(int openWindowsLeft)>;
    static void SetClosedListener(ClosedListener listener);

    // Builds the window: Layout, CreateControls, then shows it if its
    // settings make it visible, then raises Open. An error while it is
    // laid out or its controls are made discards it and reaches the caller.
    void Construct();

    // Centres the window the first time and raises it; nothing once closed.
    void Show();
    // As the player's close box: the window is discarded from the event loop.
    void Close();
    bool IsOpen() const { return open_; }
    // On screen.
    bool Visible() const;

    Ref<Picture> Backdrop() const { return backdrop_; }
    void SetBackdrop(Ref<Picture> picture);

    Ref<::MenuBar> MenuBar() const { return menuBar_; }
    void SetMenuBar(Ref<::MenuBar> bar);

    // Makes a control of a kind inside this window and adds it under name.
    template <class C>
    C* MakeControl(const QString& name)
    {
        auto control = std::unique_ptr<C>(new C(this));
        C* raw = control.get();
        AddControl(name, std::move(control));
        return raw;
    }

    // The control-creation step for one control: make it, add it under its
    // name, look it up again by name with a test of its kind, let `prepare`
    // set what comes before the settings (a backdrop), apply the settings
    // once, then let `wire` attach its event handlers. Returns the control.
    template <class C, class Prepare, class Wire>
    C* BuildControl(const QString& name, const Settings& settings, Prepare&& prepare, Wire&& wire)
    {
        MakeControl<C>(name);
        C* control = Require(ControlAs<C>(name), "control just added");
        prepare(*control);
        control->ApplySettings(settings);
        wire(*control);
        return control;
    }

    // The control of that name, or nothing.
    Control* FindControl(const QString& name) const;
    // The control of that name converted to its kind, with a test of the
    // kind; nothing when there is no such control.
    template <class C>
    C* ControlAs(const QString& name) const
    {
        return Cast<C>(FindControl(name), "control of another kind");
    }
    // Controls in creation order.
    std::vector<Control*> Controls() const;

    // The item of that name anywhere in the window's menu bar, converted to
    // its kind with a test of the kind; nothing when the bar has no such
    // item. A window without a menu bar (not yet laid out) raises the
    // missing-object error.
    template <class I>
    Ref<I> MenuItemAs(const QString& name) const
    {
        return Cast<I>(Require(menuBar_, "window has no menu bar")->FindItem(name), "menu item of another kind");
    }

    // The content area, where controls live (window content coordinates).
    QWidget* Content() const;
    // The Qt window itself, for what only Qt can do from outside the game:
    // grabbing, finding children, sending input in tests.
    QWidget* Widget() const;

protected:
    explicit Window(const QString& className);

    // Building hooks and the Open event.
    virtual void Layout() = 0;
    virtual void CreateControls() = 0;
    virtual void Event_Open() {}

    void ApplySetting(const Setting& setting) override;

private:
    friend class WindowFrame;
    void FrameClosed();
    void AddControl(const QString& name, std::unique_ptr<Control> control);
    void Centre();
    void SetResizeable(bool resizeable);
    void ApplyFrameButtons();
    void MarkClosed();

    QString className_;
    QPointer<WindowFrame> frame_;
    ContentArea* content_ = nullptr;
    std::vector<std::pair<QString, std::unique_ptr<Control>>> controls_;
    Ref<Picture> backdrop_;
    Ref<::MenuBar> menuBar_;
    bool visibleSetting_ = false;
    bool open_ = true;
};

// The implicit instance of a window class: the open window of the class, or
// a new one, built before it is returned. W names its class with
// W::kClassName.
template <class W>
W* ImplicitInstance()
{
    if (Window* open = Window::FindOpen(QString::fromLatin1(W::kClassName)))
        return Cast<W>(open, W::kClassName);
    auto* window = new W;
    window->Construct();
    return window;
}
