// kez-baseline-window: the least a Qt program with the game's look has to
// do before its first paint: a 1265x564 main window with a File and an Edit
// menu and a background picture (the start screen's own art file). It stops
// at the first paint of its content exactly as kez-bench-start does.

#include "../bench_support.h"
#include "bare_window.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // bin/ sits beside Resources/, as for the game.
    const QString picture = bare::PicturePath(QStringLiteral("FRONTNEW.png"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KEZ ZELNIR"));
    bare::AddMenus(window.menuBar());
    auto* content = new Background(picture);
    window.setCentralWidget(content);

    bench::FirstPaintProbe probe([content](QObject* watched) { return watched == content; },
                                 [] { QCoreApplication::quit(); });
    window.show();
    return app.exec();
}
