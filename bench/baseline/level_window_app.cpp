// kez-baseline-level-window: the least a Qt program has to do to open a
// window like a level screen, with its pictures already decoded: a 1265x564
// main window with a File and an Edit menu, the television frame, the
// level's badge, a question picture and the answer highlight, each a widget
// that paints its image as the game's controls do. The window is built and
// shown (the span kez_level_bench times for a level open), then left to
// paint, then closed; that many times over.
//
// Prints "open_median_us", "open_max_us" and "painted_median_us" (opened
// until its first paint has gone through).

#include "../bench_support.h"
#include "bare_window.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kOpens = 20;

class PictureWidget : public QWidget {
public:
    PictureWidget(QWidget* parent, const QRect& rect, QImage image) : QWidget(parent), image_(std::move(image))
    {
        setGeometry(rect);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(QPoint(0, 0), image_); }

private:
    QImage image_;
};

class Content : public QWidget {
public:
    Content() { setFixedSize(1265, 564); }
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        painted = true;
    }
};

// Decoded once, as the game keeps its screen pictures, and painted without
// a conversion.
QImage Decoded(const QString& name)
{
    QImage image(bare::PicturePath(name));
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

long long Median(std::vector<long long> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QImage television = Decoded(QStringLiteral("TV600466.png"));
    const QImage badge = Decoded(QStringLiteral("kez_amateur.png"));
    const QImage question = Decoded(QStringLiteral("L3001.png"));
    const QImage highlight = Decoded(QStringLiteral("Selector.png"));
    if (television.isNull() || badge.isNull() || question.isNull() || highlight.isNull())
        return 1;

    std::vector<long long> opens, painted;
    for (int i = 0; i < kOpens + 1; ++i) {
        const long long start = bench::MonotonicNs();
        auto* window = new QMainWindow;
        window->setWindowTitle(QStringLiteral("KEZ ZELNIR"));
        bare::AddMenus(window->menuBar());
        auto* content = new Content;
        new PictureWidget(content, {632, 78, 613, 466}, question);
        new PictureWidget(content, {643, 348, 295, 93}, highlight);
        new PictureWidget(content, {20, 8, 1225, 66}, badge);
        new PictureWidget(content, {20, 83, 600, 464}, television);
        window->setCentralWidget(content);
        window->show();
        const long long opened = bench::MonotonicNs();
        while (!content->painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the paint flushed
        const long long shown = bench::MonotonicNs();
        delete window;
        QCoreApplication::processEvents();
        if (i == 0)
            continue; // the first pays for what any first window pays
        opens.push_back(opened - start);
        painted.push_back(shown - start);
    }
    bench::Emit("open_median_us", Median(opens) / 1000);
    bench::Emit("open_max_us", *std::max_element(opens.begin(), opens.end()) / 1000);
    bench::Emit("painted_median_us", Median(painted) / 1000);
    return EXIT_SUCCESS;
}
