// Pictures on screen: one decoded image shared by every window that shows
// the picture, and question-sized decodes made in buffers that earlier
// pictures let go, without a trace of those pictures.

#include "platform/canvas.h"
#include "platform/image_well.h"
#include "platform/media_faults.h"
#include "platform/picture.h"
#include "platform/window.h"
#include "support/media_files.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>

#include <cstdlib>

namespace {

constexpr QSize kSize(120, 90);

class PictureWindow : public Window {
public:
    PictureWindow() : Window(QStringLiteral("PictureWindow")) {}

protected:
    void Layout() override
    {
        ApplySettings({Set::Int("Width", kSize.width() + 20), Set::Int("Height", kSize.height() + 20),
                       Set::Bool("Visible", true)});
    }
    void CreateControls() override {}
};

// A picture whose every pixel tells where it is, in a colour of its own:
// `seed` makes another picture of the same size. With `alpha`, the pixels
// are half transparent in places.
QImage Pattern(int seed, bool alpha)
{
    QImage image(kSize, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::srand(static_cast<unsigned>(seed));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int opacity = alpha && (x / 10 + y / 10) % 2 ? 128 : 255;
            image.setPixel(x, y, qRgba((x * 2 + seed) % 256, (y * 3) % 256, std::rand() % 256, opacity));
        }
    }
    return image;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// How `image` looks painted on black.
QImage OnBlack(const QImage& image)
{
    QImage painted(image.size(), QImage::Format_RGB32);
    painted.fill(Qt::black);
    QPainter(&painted).drawImage(0, 0, image);
    return painted;
}

// Equal but for rounding: the game paints alpha premultiplied.
::testing::AssertionResult LooksLike(const QImage& shown, const QImage& expected)
{
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1
                || std::abs(qBlue(p) - qBlue(q)) > 1)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " differs: " << std::hex << p << " against " << q;
        }
    }
    return ::testing::AssertionSuccess();
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        MediaFaults::ForgetReported();
    }

    void TearDown() override
    {
        Window::DiscardAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static PictureWindow* Open()
    {
        auto* window = new PictureWindow;
        window->Construct();
        return window;
    }

    template <class C>
    static C* PictureControl(Window& window)
    {
        C* control = window.MakeControl<C>(QStringLiteral("Picture"));
        control->ApplySettings({Set::Int("Left", 0), Set::Int("Top", 0), Set::Int("Width", kSize.width()),
                                Set::Int("Height", kSize.height()), Set::Bool("Visible", true)});
        return control;
    }

    // What the window shows where the control lies, backdrop and all.
    static QImage Shown(const Control& control)
    {
        return control.Owner()->Content()->grab(control.Widget()->geometry()).toImage();
    }
};

} // namespace

TEST_F(PictureTest, AKeptPictureIsDecodedOnceAndShowsTheSameInEveryWindow)
{
    const QImage original = Pattern(1, true);
    const Ref<Picture> picture = Picture::FromData(Png(original));
    ASSERT_TRUE(picture);
    picture->KeepDecoded();

    PictureWindow* first = Open();
    QPointer<PictureWindow> second = Open();
    Canvas* inFirst = PictureControl<Canvas>(*first);
    Canvas* inSecond = PictureControl<Canvas>(*second);
    inFirst->SetBackdrop(picture);
    inSecond->SetBackdrop(picture);
    EXPECT_EQ(picture->Image().constBits(), picture->Image().constBits()) << "decoded again";
    EXPECT_TRUE(LooksLike(Shown(*inFirst), OnBlack(original)));
    EXPECT_TRUE(LooksLike(Shown(*inSecond), OnBlack(original)));

    // One window gone, with its control: the other still has every pixel,
    // and so does a window built after.
    first->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(second);
    EXPECT_TRUE(LooksLike(Shown(*inSecond), OnBlack(original)));
    Canvas* inThird = PictureControl<Canvas>(*Open());
    inThird->SetBackdrop(picture);
    EXPECT_TRUE(LooksLike(Shown(*inThird), OnBlack(original)));
}

// The pictures a level shows one after another are decoded into buffers the
// earlier ones let go: a cut-off file must still show nothing, not the
// picture whose buffer it was given, and be reported once; the next good
// picture shows whole.
TEST_F(PictureTest, APictureDecodedWhereAnotherWasShowsOnlyItself)
{
    MediaFiles files;
    const QImage before = Pattern(2, false), after = Pattern(3, false);
    const Ref<Picture> shownBefore = Picture::FromFile(files.Write("before.png", Png(before)));
    const QString cutPath = files.Write("whole.png", Png(Pattern(4, false)));
    const Ref<Picture> cut = Picture::FromFile(files.Truncated(cutPath, "cut.png", QFileInfo(cutPath).size() / 2));
    const Ref<Picture> shownAfter = Picture::FromFile(files.Write("after.png", Png(after)));
    ASSERT_TRUE(shownBefore && cut && shownAfter) << "each has a whole header";

    ReportedErrors reported;
    ImageWell* empty = PictureControl<ImageWell>(*Open());
    ImageWell* well = PictureControl<ImageWell>(*Open());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        well->SetImage(shownBefore);
        EXPECT_TRUE(LooksLike(Shown(*well).copy(QRect(QPoint(1, 1), kSize - QSize(2, 2))),
                              before.copy(QRect(QPoint(1, 1), kSize - QSize(2, 2)))));
        well->SetImage(cut);
        EXPECT_EQ(Shown(*well), Shown(*empty)) << "shows something of a cut-off picture";
        EXPECT_TRUE(cut->Image().isNull());
        well->SetImage(shownAfter);
        EXPECT_EQ(shownAfter->Image(), after);
    }
    const QStringList reports = reported.Take();
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].contains(QLatin1String("cut.png"))) << reports[0].toStdString();
}
