/*
 * Implements the game's windows on Qt: each Window owns a WindowFrame, a QMainWindow whose central
 * widget is a ContentArea painting the background colour and backdrop under the controls. A
 * process-wide list holds the open windows in creation order; the constructor adds a window and
 * MarkClosed removes it, so FindOpen and OpenCount see only windows not yet closed. Closing, by
 * Close or the close box, runs WindowFrame::closeEvent and then FrameClosed, which tells the
 * closed listener and deletes the window later from the event loop. Settings reach the frame and
 * content through ApplySetting's name table.
 */
#include "window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

#include <algorithm>

// The window's content: the background colour, the backdrop picture, and
// the controls on top.
class ContentArea : public QWidget {
public:
    using QWidget::QWidget;

    void SetBackColor(QColor colour)
    {
        backColor_ = colour;
        update();
    }
    void SetBackdrop(const Ref<Picture>& picture)
    {
        // A null picture clears the image, so paintEvent falls back to the colour alone.
        backdrop_ = picture ? picture->Image() : QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour fills the whole area first; the backdrop is then drawn at its own size from
        // the top-left corner, unscaled, so any part it does not cover keeps the colour.
        painter.fillRect(rect(), backColor_);
        if (!backdrop_.isNull())
            painter.drawImage(QPoint(0, 0), backdrop_);
    }

private:
    QColor backColor_ = Qt::black;
    QImage backdrop_;
};

// The Qt window behind a Window: it tells its Window when it closes, by the
// game or by the player's close box.
class WindowFrame : public QMainWindow {
public:
    explicit WindowFrame(Window* owner) : owner_(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Accepting lets Qt hide the frame; the Window is told after, and it is FrameClosed that
        // schedules the deletion.
        event->accept();
        owner_->FrameClosed();
    }

private:
    Window* owner_;
};

namespace {
QColor QtColour(const Color& c) { return QColor(c.red, c.green, c.blue, c.alpha); }

// Never destroyed: the runtime's finalisers may run after static objects
// are gone.
std::vector<Window*>& OpenWindows()
{
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

// Never destroyed either, for the same reason.
Window::ClosedListener& ClosedListenerSlot()
{
    static auto* listener = new Window::ClosedListener;
    return *listener;
}
} // namespace

// The frame exists before any setting is applied, so ApplySetting and SetMenuBar always have one
// to work on; the content area is its child and is deleted with it.
Window::Window(const QString& className) : className_(className), frame_(new WindowFrame(this))
{
    content_ = new ContentArea(frame_);
    frame_->setCentralWidget(content_);
    OpenWindows().push_back(this);
}

Window::~Window()
{
    // Controls first, while the content area they live in still exists.
    controls_.clear();
    // This takes a window deleted without closing off the open list; if MarkClosed already ran, it
    // does nothing.
    MarkClosed();
    // frame_ is a QPointer, so if Qt already deleted the frame this deletes null, which does
    // nothing.
    delete frame_.data();
}

Window* Window::FindOpen(const QString& className)
{
    // The first match in opening order wins, so if two open windows share a class name the older
    // one is returned.
    for (Window* w : OpenWindows()) {
        if (w->className_ == className)
            return w;
    }
    return nullptr;
}

int Window::OpenCount() { return static_cast<int>(OpenWindows().size()); }

void Window::SetClosedListener(ClosedListener listener) { ClosedListenerSlot() = std::move(listener); }

void Window::DiscardAll()
{
    // A copy, because MarkClosed erases each window from the live list while this loop walks it.
    const std::vector<Window*> windows = OpenWindows();
    for (Window* w : windows) {
        w->MarkClosed();
        delete w;
    }
}

void Window::Construct()
{
    try {
        Layout();
        CreateControls();
    } catch (...) {
        // Leaving the open list at once keeps FindOpen and ImplicitInstance from handing back the
        // half-built window; the delete waits for the event loop, and the error goes on to the
        // caller.
        MarkClosed();
        deleteLater();
        throw;
    }
    // The Visible setting is read only here, after CreateControls, so the window appears with all
    // its controls; Event_Open runs whether it was shown or not.
    if (visibleSetting_)
        Show();
    Event_Open();
}

void Window::Show()
{
    if (!open_)
        return;
    // Centring happens whenever the frame is hidden at that moment, so a window hidden and shown
    // again is centred again.
    if (!frame_->isVisible())
        Centre();
    frame_->show();
    frame_->raise();
    frame_->activateWindow();
}

void Window::Close() { frame_->close(); }

bool Window::Visible() const { return frame_->isVisible(); }

void Window::FrameClosed()
{
    // A second close before the deferred delete runs is not reported again, and the count passed
    // already excludes this window: closing one of two open windows reports 1.
    const bool wasOpen = open_;
    MarkClosed();
    if (wasOpen && ClosedListenerSlot())
        ClosedListenerSlot()(OpenCount());
    // Deferred so the window outlives the close event and any handler still on the stack that
    // called Close.
    deleteLater();
}

void Window::MarkClosed()
{
    // Guarded so the list is touched once, however many paths reach here.
    if (!open_)
        return;
    open_ = false;
    auto& windows = OpenWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void Window::SetBackdrop(Ref<Picture> picture)
{
    backdrop_ = std::move(picture);
    content_->SetBackdrop(backdrop_);
}

void Window::SetMenuBar(Ref<::MenuBar> bar)
{
    menuBar_ = std::move(bar);
    if (menuBar_)
        menuBar_->Render(frame_->menuBar());
    else
        frame_->menuBar()->clear();
}

QWidget* Window::Content() const { return content_; }

QWidget* Window::Widget() const { return frame_; }

void Window::AddControl(const QString& name, std::unique_ptr<Control> control)
{
    // The check comes before SetName; on the throw, the control still owned by the argument is
    // destroyed with it.
    if (FindControl(name))
        throw RuntimeException("a control named " + name.toStdString() + " exists already");
    control->SetName(name);
    controls_.emplace_back(name, std::move(control));
}

Control* Window::FindControl(const QString& name) const
{
    for (const auto& [controlName, control] : controls_) {
        if (controlName == name)
            return control.get();
    }
    return nullptr;
}

std::vector<Control*> Window::Controls() const
{
    std::vector<Control*> result;
    // Plain pointers in creation order; the window keeps ownership of each control.
    for (const auto& entry : controls_)
        result.push_back(entry.second.get());
    return result;
}

void Window::Centre()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // adjustSize first gives the frame its real size, with the fixed content size and the menu
    // bar, before its frameGeometry, decorations included, is centred on the screen's available
    // area.
    frame_->adjustSize();
    QRect outline = frame_->frameGeometry();
    outline.moveCenter(screen->availableGeometry().center());
    frame_->move(outline.topLeft());
}

void Window::ApplySetting(const Setting& s)
{
    using W = Window;
    // One handler for all four button settings: each of them rebuilds the flags from every button
    // setting applied so far.
    const auto frameButtons = [](W& w, const Setting&) { w.ApplyFrameButtons(); };
    // Placement (centred) is carried out when the window is first shown;
    // the remaining settings have no effect we rely on and are only kept.
    static const SettingTable<Window> table = {
        {"Width", [](W& w, const Setting& s) { w.content_->setFixedWidth(NarrowIntValue(s)); }},
        {"Height", [](W& w, const Setting& s) { w.content_->setFixedHeight(NarrowIntValue(s)); }},
        {"Title", [](W& w, const Setting& s) { w.frame_->setWindowTitle(TextValue(s)); }},
        {"BackColor", [](W& w, const Setting& s) { w.content_->SetBackColor(QtColour(ColourValue(s))); }},
        {"Visible", [](W& w, const Setting& s) { w.visibleSetting_ = BoolValue(s); }},
        {"MenuBarVisible", [](W& w, const Setting& s) { w.frame_->menuBar()->setVisible(BoolValue(s)); }},
        {"Resizeable", [](W& w, const Setting& s) { w.SetResizeable(BoolValue(s)); }},
        {"CloseButton", frameButtons},
        {"MaximizeButton", frameButtons},
        {"MinimizeButton", frameButtons},
        {"FullScreenButton", frameButtons},
    };
    table.Apply(*this, s);
}

void Window::SetResizeable(bool resizeable)
{
    // Only false acts; true leaves the layout as it is, so a fixed size set earlier stays.
    if (!resizeable)
        frame_->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The frame offers a close box only; the flags are set together.
void Window::ApplyFrameButtons()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // A CloseButton never applied counts as true, so the close box stays unless turned off; the
    // minimize and maximize buttons appear only when set true, and FullScreenButton is not read.
    if (Applied(QStringLiteral("CloseButton")).value_or(true) == SettingValue(true))
        flags |= Qt::WindowCloseButtonHint;
    if (Applied(QStringLiteral("MinimizeButton")) == SettingValue(true))
        flags |= Qt::WindowMinimizeButtonHint;
    if (Applied(QStringLiteral("MaximizeButton")) == SettingValue(true))
        flags |= Qt::WindowMaximizeButtonHint;
    frame_->setWindowFlags(flags);
}
