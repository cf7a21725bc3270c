#include "window.h"

#include "application.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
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
        backdrop_ = picture ? picture->Image() : QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), backColor_);
        if (!backdrop_.isNull())
            painter.drawImage(QPoint(0, 0), backdrop_);
    }

private:
    QColor backColor_ = Qt::black;
    QImage backdrop_;
};

namespace {
// Never destroyed: the runtime's finalisers may run after static objects
// are gone.
std::vector<Window*>& OpenWindows()
{
    static auto* windows = new std::vector<Window*>;
    return *windows;
}
} // namespace

Window::Window(const QString& className) : className_(className)
{
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new ContentArea(this);
    setCentralWidget(content_);
    OpenWindows().push_back(this);
}

Window::~Window()
{
    // Controls first, while the content area they live in still exists.
    controls_.clear();
    MarkClosed();
}

Window* Window::FindOpen(const QString& className)
{
    for (Window* w : OpenWindows()) {
        if (w->className_ == className)
            return w;
    }
    return nullptr;
}

int Window::OpenCount() { return static_cast<int>(OpenWindows().size()); }

void Window::DiscardAll()
{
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
        MarkClosed();
        deleteLater();
        throw;
    }
    if (visibleSetting_)
        Show();
    Event_Open();
}

void Window::Show()
{
    if (!open_)
        return;
    if (!isVisible())
        Centre();
    show();
    raise();
    activateWindow();
}

void Window::Close()
{
    close();
}

void Window::closeEvent(QCloseEvent* event)
{
    event->accept();
    const bool wasOpen = open_;
    MarkClosed();
    if (wasOpen)
        Application::WindowClosed(OpenCount());
}

void Window::MarkClosed()
{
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
        menuBar_->Render(menuBar());
    else
        menuBar()->clear();
}

QWidget* Window::Content() const { return content_; }

void Window::AddControl(const QString& name, std::unique_ptr<Control> control)
{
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
    for (const auto& entry : controls_)
        result.push_back(entry.second.get());
    return result;
}

Ref<MenuItem> Window::MenuItemNamed(const QString& name) const
{
    Require(menuBar_, "window has no menu bar");
    Ref<MenuItem> item = menuBar_->FindItem(name);
    return item;
}

Ref<QuitMenuItem> Window::FileQuit() const
{
    Ref<MenuItem> item = MenuItemNamed(QStringLiteral("FileQuit"));
    if (item && !std::dynamic_pointer_cast<QuitMenuItem>(item))
        throw IllegalCastException("FileQuit is not a quit item");
    return std::dynamic_pointer_cast<QuitMenuItem>(item);
}

void Window::Centre()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void Window::ApplySetting(const Setting& s)
{
    const QString& n = s.name;
    if (n == QLatin1String("Width")) {
        content_->setFixedWidth(static_cast<int>(IntValue(s)));
    } else if (n == QLatin1String("Height")) {
        content_->setFixedHeight(static_cast<int>(IntValue(s)));
    } else if (n == QLatin1String("Title")) {
        setWindowTitle(TextValue(s));
    } else if (n == QLatin1String("BackColor")) {
        const Color c = ColourValue(s);
        content_->SetBackColor(QColor(c.red, c.green, c.blue, c.alpha));
    } else if (n == QLatin1String("Visible")) {
        visibleSetting_ = BoolValue(s);
    } else if (n == QLatin1String("MenuBarVisible")) {
        menuBar()->setVisible(BoolValue(s));
    } else if (n == QLatin1String("Resizeable")) {
        if (!BoolValue(s))
            layout()->setSizeConstraint(QLayout::SetFixedSize);
    } else if (n == QLatin1String("CloseButton") || n == QLatin1String("MaximizeButton")
               || n == QLatin1String("MinimizeButton") || n == QLatin1String("FullScreenButton")) {
        // The frame offers a close box only; the flags are set together below.
        Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (Applied(QStringLiteral("CloseButton")).value_or(true) == SettingValue(true))
            flags |= Qt::WindowCloseButtonHint;
        if (Applied(QStringLiteral("MinimizeButton")) == SettingValue(true))
            flags |= Qt::WindowMinimizeButtonHint;
        if (Applied(QStringLiteral("MaximizeButton")) == SettingValue(true))
            flags |= Qt::WindowMaximizeButtonHint;
        setWindowFlags(flags);
    }
    // Placement (centred) is carried out when the window is first shown;
    // the remaining settings have no effect we rely on and are only kept.
}
