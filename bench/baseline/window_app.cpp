// kez-baseline-window: the least a Qt program with the game's look has to
// do before its first paint: a 1265x564 main window with a File and an Edit
// menu and a background picture (the start screen's own art file). It stops
// at the first paint of its content exactly as kez-bench-start does.

#include "../bench_support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

namespace {

class Background : public QWidget {
public:
    explicit Background(const QString& path) : picture_(path) { setFixedSize(1265, 564); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.drawImage(QPoint(0, 0), picture_);
    }

private:
    QImage picture_;
};

void AddMenus(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), qApp, &QApplication::quit);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Undo"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cu&t"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    edit->addAction(QStringLiteral("&Copy"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    edit->addAction(QStringLiteral("&Paste"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    edit->addAction(QStringLiteral("&Delete"));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Select &All"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // bin/ sits beside Resources/, as for the game.
    const QString picture =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Resources/Pictures/FRONTNEW.png"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KEZ ZELNIR"));
    AddMenus(window.menuBar());
    auto* content = new Background(picture);
    window.setCentralWidget(content);

    bench::FirstPaintProbe probe([content](QObject* watched) { return watched == content; },
                                 [] { QCoreApplication::quit(); });
    window.show();
    return app.exec();
}
