// The box about media files that could not be used: the files reported in
// one go share one box, shown once the event loop has turned, that says how
// many and names them (the first few in its text, all in its details when
// the list is long); a file reported later gets a box of its own, and none
// is named twice.

#include "support/layout_run.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include "platform/media_faults.h"
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

// The number of files a box's text names before the rest go to its details.
constexpr int kNamedInText = 5;

QString PicturePath(int n) { return QStringLiteral("/media/Pictures/P%1.png").arg(n); }
QString PictureLine(int n) { return QStringLiteral("Picture not found: ") + PicturePath(n); }

// The report lines among a box's lines (its text also has a head and a tail).
QStringList NamedIn(const QString& text)
{
    return text.split(QLatin1Char('\n')).filter(QStringLiteral("Picture not found: "));
}

// Reports pictures first..last from one handler, as a level does when it
// fetches all of its pictures.
void ReportInOneHandler(int first, int last)
{
    Runtime::Guard([&] {
        for (int n = first; n <= last; ++n)
            MediaFaults::Report(PicturePath(n), QStringLiteral("Picture not found"));
    });
}

void TurnEventLoop() { QCoreApplication::sendPostedEvents(); }

struct Burst {
    const char* name;
    int files;
    const char* head; // how the box's text begins
};

void PrintTo(const Burst& burst, std::ostream* os) { *os << burst.name; }

class MediaFaultBoxBurst : public ::testing::TestWithParam<Burst> {
protected:
    void SetUp() override { EnsureApp(); }
    ReportedErrors errors_;
};

const Burst kBursts[] = {
    {"One", 1, "1 media file could not be used:"},
    {"AsManyAsTheTextNames", kNamedInText, "5 media files could not be used:"},
    {"OneMoreThanTheTextNames", kNamedInText + 1, "6 media files could not be used. The first 5:"},
    {"Fifty", 50, "50 media files could not be used. The first 5:"},
};

} // namespace

TEST_P(MediaFaultBoxBurst, OneBoxSaysHowManyAndNamesThem)
{
    const Burst& burst = GetParam();
    ReportInOneHandler(1, burst.files);
    EXPECT_EQ(errors_.Messages().size(), burst.files) << "a line for each file";
    EXPECT_TRUE(errors_.Boxes().isEmpty()) << "a box before the turn was over";

    TurnEventLoop();
    ASSERT_EQ(errors_.Boxes().size(), 1);
    const MediaFaultBox::Contents& box = errors_.Boxes().front();
    EXPECT_TRUE(box.text.startsWith(QLatin1String(burst.head))) << box.text.toStdString();

    QStringList all;
    for (int n = 1; n <= burst.files; ++n)
        all.append(PictureLine(n));
    EXPECT_EQ(NamedIn(box.text), all.first(std::min(burst.files, kNamedInText)));
    if (burst.files > kNamedInText) {
        EXPECT_TRUE(box.text.contains(QStringLiteral("and %1 more").arg(burst.files - kNamedInText)))
            << box.text.toStdString();
        EXPECT_EQ(NamedIn(box.details), all);
    } else {
        EXPECT_TRUE(box.details.isEmpty()) << box.details.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MediaFaultBoxBurst, ::testing::ValuesIn(kBursts), RowName<Burst>);

TEST(MediaFaultBox, ALaterReportGetsABoxOfItsOwnAndNoneIsRepeated)
{
    EnsureApp();
    const ReportedErrors errors;
    ReportInOneHandler(1, 2);
    ReportInOneHandler(2, 3); // a second handler in the same turn, one file again
    TurnEventLoop();
    ReportInOneHandler(3, 4); // a later turn, one file again
    TurnEventLoop();
    TurnEventLoop();

    ASSERT_EQ(errors.Boxes().size(), 2);
    EXPECT_EQ(NamedIn(errors.Boxes()[0].text), QStringList({PictureLine(1), PictureLine(2), PictureLine(3)}));
    EXPECT_EQ(NamedIn(errors.Boxes()[1].text), QStringList{PictureLine(4)});
    EXPECT_EQ(errors.Messages().size(), 4);
}
