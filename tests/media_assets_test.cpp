// The generated media: every file the game loads is there in the size,
// length and format its screen expects, and the question pictures put the
// right answer where the answer key says.

#include "support/fixture_paths.h"
#include "support/qt_app.h"

#include "game/answer_keys.h"
#include "tools/generation_error.h"
#include "tools/media_generator.h"
#include "tools/media_inventory.h"
#include "tools/movie_writer.h"
#include "tools/movies/clip_styles.h"
#include "tools/picture_catalogue.h"
#include "tools/pictures/question_picture.h"
#include "tools/question_bank.h"
#include "tools/question_layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// What the game expects

struct PictureSize {
    // Base name of the picture, without folder or suffix; PicturePath and ExpectedFiles add
    // "Pictures/" and ".png" around it.
    QString name;
    // The size the PNG must have, equal to the control that shows it, so the game never scales it.
    QSize size;
};

using MediaInventory::Name;

// Every picture the game loads (its media lists), with the size of the
// control showing it.
std::vector<PictureSize> ExpectedPictures()
{
    // Each artwork has its own size. An artwork listed in kArtworkPictures but absent here gets
    // value()'s default QSize, which is invalid, so the size test fails for it instead of passing
    // unseen.
    const QHash<QString, QSize> artworkSizes = {
        {QStringLiteral("TV600466"), {600, 464}},     {QStringLiteral("Selector"), {295, 93}},
        {QStringLiteral("PolicemanGuy"), {613, 466}}, {QStringLiteral("outoftime"), {613, 466}},
        {QStringLiteral("FRONTNEW"), {1265, 564}},
    };
    std::vector<PictureSize> pictures;
    for (std::string_view artwork : MediaInventory::kArtworkPictures)
        pictures.push_back({Name(artwork), artworkSizes.value(Name(artwork))});
    // All badges share one size, 1225 by 66.
    for (std::string_view badge : MediaInventory::kBadgePictures)
        pictures.push_back({Name(badge), {1225, 66}});
    // Question pictures are 613 by 466, the same as PolicemanGuy and outoftime, since they fill
    // the same area of the screen.
    for (std::string_view question : MediaInventory::kQuestionPictures)
        pictures.push_back({Name(question), {613, 466}});
    return pictures;
}

// A movie or tune, with the length allowed in the real set and the length it has in the short
// fixture set.
struct TimedMedia {
    QString file;
    // Inclusive bounds in seconds for the real set, checked with EXPECT_GE and EXPECT_LE.
    double minSeconds;
    double maxSeconds;
    // Length in the fixture set, which must be within 0.1 s of this value.
    double fixtureSeconds;
    bool video; // H.264 + AAC movie; otherwise an MP3 tune
};

std::vector<TimedMedia> ExpectedTimedMedia()
{
    // The three fixed files. The timer is held to 20 s within a tenth either way in the real set,
    // but is only 1 s long in the fixtures.
    std::vector<TimedMedia> media = {
        {QStringLiteral("TwentySecondTimer.mp4"), 19.9, 20.1, 1.0, true},
        {QStringLiteral("finish.mp4"), 5.0, 8.0, 0.5, true},
        {QStringLiteral("sadmusic.mp3"), 3.0, 5.0, 0.3, false},
    };
    // Wrapping both arrays in spans lets one braced list walk them. Each clip name gets ".mp4"
    // appended, must last 2 to 4 s in the real set and lasts 0.3 s in the fixtures.
    for (const auto& clips : {std::span<const std::string_view>(MediaInventory::kCorrectClips),
                              std::span<const std::string_view>(MediaInventory::kWrongClips)}) {
        for (std::string_view clip : clips)
            media.push_back({Name(clip) + QStringLiteral(".mp4"), 2.0, 4.0, 0.3, true});
    }
    return media;
}

// Relative paths in the same form MediaFilesIn returns: pictures under "Pictures/" with ".png",
// and timed media at the top level with their suffix already in the name.
QStringList ExpectedFiles()
{
    QStringList files;
    for (const PictureSize& picture : ExpectedPictures())
        files.append(QStringLiteral("Pictures/%1.png").arg(picture.name));
    for (const TimedMedia& media : ExpectedTimedMedia())
        files.append(media.file);
    files.sort();
    return files;
}

// ---------------------------------------------------------------------------
// Looking at what was generated

// Media files, and leftovers of interrupted runs, below a folder.
QStringList MediaFilesIn(const QString& dir)
{
    // "part" is listed so partly written leftovers count as media. Formats the game does not use
    // are listed so that stray files of those kinds also show up as unexpected. The suffix is
    // lowercased before matching.
    static const QStringList kMediaSuffixes = {"png", "jpg", "jpeg", "gif", "bmp",  "mp4", "mp3",
                                               "wav", "ogg", "avi",  "mov", "webm", "part"};
    QStringList files;
    // Hidden files are included and subfolders are searched, so nothing that was generated can
    // hide from the comparison.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (kMediaSuffixes.contains(file.suffix().toLower()))
            files.append(QDir(dir).relativeFilePath(file.filePath()));
    }
    files.sort();
    return files;
}

// Result of one ffprobe run. seconds stays -1 and the strings stay empty when ffprobe could not
// run or failed, so every later check on that file fails.
struct Probe {
    double seconds = -1;
    QString videoCodec;
    QString pixelFormat;
    QSize frameSize;
    QString audioCodec;
};

// Runs ffprobe with JSON output and keeps only the duration and, for each stream, its type, codec,
// size and pixel format.
Probe ProbeMedia(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("format=duration:stream=codec_type,codec_name,width,height,pix_fmt"),
                   QStringLiteral("-of"), QStringLiteral("json"), path});
    Probe probe;
    // A timeout of 30 s, a failure to start or a nonzero exit returns the default probe rather
    // than stopping the test.
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0)
        return probe;
    const QJsonObject info = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    probe.seconds = info[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
    // A video stream fills the video fields. Any other stream type is taken as audio. If a file
    // has several streams of one kind, the last one wins.
    for (const QJsonValue& value : info[QStringLiteral("streams")].toArray()) {
        const QJsonObject stream = value.toObject();
        const QString codec = stream[QStringLiteral("codec_name")].toString();
        if (stream[QStringLiteral("codec_type")].toString() == QStringLiteral("video")) {
            probe.videoCodec = codec;
            probe.pixelFormat = stream[QStringLiteral("pix_fmt")].toString();
            probe.frameSize = QSize(stream[QStringLiteral("width")].toInt(), stream[QStringLiteral("height")].toInt());
        } else {
            probe.audioCodec = codec;
        }
    }
    return probe;
}

QString PicturePath(const QString& name)
{
    // Pictures are always read from the real resources, never from the fixture set.
    return FixturePaths::RealResources() + QStringLiteral("/Pictures/") + name + QStringLiteral(".png");
}

// Parse errors are recorded as a non-fatal failure, but the partly loaded bank is still returned
// so the caller's checks still run.
QuestionBank LoadRealBank()
{
    QStringList errors;
    QuestionBank bank = QuestionBank::Load(FixturePaths::QuestionBank(), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    return bank;
}

// gtest streams std::string, not QString.
std::string Str(const QString& text) { return text.toStdString(); }

// ---------------------------------------------------------------------------
// The generated files

TEST(GeneratedMedia, EachSetHoldsEveryItemAndNothingElse)
{
    // The names come from the lists the game loads its media by; the count
    // keeps a slip in those lists from passing unseen.
    const QStringList expected = ExpectedFiles();
    ASSERT_EQ(expected.size(), 355 + 55 + 1);
    // Both sets must hold exactly the same names. The check runs both ways, so a missing file and
    // a leftover, including a .part file, each fail.
    for (const QString& dir : {FixturePaths::RealResources(), FixturePaths::FixtureResources()}) {
        SCOPED_TRACE(Str(dir));
        const QStringList actual = MediaFilesIn(dir);
        for (const QString& file : expected)
            EXPECT_TRUE(actual.contains(file)) << "missing " << Str(file);
        for (const QString& file : actual)
            EXPECT_TRUE(expected.contains(file)) << "unexpected " << Str(file);
    }
}

TEST(GeneratedMedia, PicturesHaveTheSizeOfTheirControls)
{
    for (const PictureSize& picture : ExpectedPictures()) {
        // QImageReader reads the size from the header without decoding the image. A missing or
        // unreadable file yields an invalid size and so a mismatch.
        QImageReader reader(PicturePath(picture.name));
        EXPECT_EQ(reader.size(), picture.size) << Str(picture.name);
    }
}

TEST(GeneratedMedia, MoviesAndTuneHaveTheirLengthAndFormat)
{
    struct Set {
        QString dir;
        bool fixture;
    };
    // The fixture set has its own short lengths, while the format checks below are the same for
    // both sets. For example, finish.mp4 must last 5 to 8 s in the real set and 0.4 to 0.6 s in
    // the fixtures.
    for (const Set& set : {Set{FixturePaths::RealResources(), false}, Set{FixturePaths::FixtureResources(), true}}) {
        for (const TimedMedia& media : ExpectedTimedMedia()) {
            SCOPED_TRACE(Str(set.dir + u'/' + media.file));
            const Probe probe = ProbeMedia(set.dir + u'/' + media.file);
            if (set.fixture) {
                EXPECT_NEAR(probe.seconds, media.fixtureSeconds, 0.1);
            } else {
                EXPECT_GE(probe.seconds, media.minSeconds);
                EXPECT_LE(probe.seconds, media.maxSeconds);
            }
            if (media.video) {
                EXPECT_EQ(probe.videoCodec, QStringLiteral("h264"));
                EXPECT_EQ(probe.pixelFormat, QStringLiteral("yuv420p"));
                // 418 by 338 is exactly the transparent screen of TV600466 checked in the next
                // test, so a movie fills that hole.
                EXPECT_EQ(probe.frameSize, QSize(418, 338));
                EXPECT_EQ(probe.audioCodec, QStringLiteral("aac"));
            } else {
                EXPECT_TRUE(probe.videoCodec.isEmpty());
                EXPECT_EQ(probe.audioCodec, QStringLiteral("mp3"));
            }
        }
    }
}

TEST(GeneratedMedia, TelevisionShowsMoviesThroughItsScreenOnly)
{
    // Converting to ARGB32 gives qAlpha the same meaning whatever format the PNG was stored in.
    const QImage tv = QImage(PicturePath(QStringLiteral("TV600466"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(tv.isNull());
    // QRect's bottom and right are inclusive (top + height - 1), so the loops below visit exactly
    // 418 × 338 pixels, all of which must have alpha 0.
    const QRect screen(32, 47, 418, 338);
    int opaqueInside = 0;
    for (int y = screen.top(); y <= screen.bottom(); ++y) {
        for (int x = screen.left(); x <= screen.right(); ++x)
            opaqueInside += qAlpha(tv.pixel(x, y)) != 0;
    }
    EXPECT_EQ(opaqueInside, 0);

    // A frame three pixels wide just outside the screen is fully opaque.
    int seeThroughAround = 0;
    // Each ring is the screen grown by margin on every side: margin 3 starts at (29, 44). Corners
    // are visited by both the row loop and the column loop and so are counted twice, which does
    // not matter because the total must be 0.
    for (int margin = 1; margin <= 3; ++margin) {
        const QRect ring = screen.adjusted(-margin, -margin, margin, margin);
        for (int x = ring.left(); x <= ring.right(); ++x)
            seeThroughAround += (qAlpha(tv.pixel(x, ring.top())) != 255) + (qAlpha(tv.pixel(x, ring.bottom())) != 255);
        for (int y = ring.top(); y <= ring.bottom(); ++y)
            seeThroughAround += (qAlpha(tv.pixel(ring.left(), y)) != 255) + (qAlpha(tv.pixel(ring.right(), y)) != 255);
    }
    EXPECT_EQ(seeThroughAround, 0);
}

TEST(GeneratedMedia, SelectorHighlightsTheEdgeAndLeavesTheAnswerReadable)
{
    // The conversion to ARGB32 lets qAlpha read every pixel alike.
    const QImage selector = QImage(PicturePath(QStringLiteral("Selector"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(selector.isNull());
    // The answer text sits in the middle: it must show through.
    const QRect middle = selector.rect().adjusted(20, 20, -20, -20);
    int maxMiddleAlpha = 0;
    qint64 alphaSum = 0;
    for (int y = 0; y < selector.height(); ++y) {
        for (int x = 0; x < selector.width(); ++x) {
            const int alpha = qAlpha(selector.pixel(x, y));
            alphaSum += alpha;
            if (middle.contains(x, y))
                maxMiddleAlpha = std::max(maxMiddleAlpha, alpha);
        }
    }
    // At most 80 of 255 anywhere in the middle. The mean alpha over the whole picture is taken
    // with integer division and must stay below 100, so the frame cannot be thick.
    EXPECT_LE(maxMiddleAlpha, 80);
    EXPECT_LT(alphaSum / (selector.width() * selector.height()), 100);
    // The frame itself is bright and solid on every side.
    const QPoint center = selector.rect().center();
    // The points lie 3 pixels in from each edge at its midpoint. For 295 by 93 the centre is (147,
    // 46), giving (147, 3), (147, 89), (3, 46) and (291, 46), and each must have alpha of at least
    // 200.
    for (const QPoint& edge : {QPoint(center.x(), 3), QPoint(center.x(), selector.height() - 4), QPoint(3, center.y()),
                               QPoint(selector.width() - 4, center.y())})
        EXPECT_GE(qAlpha(selector.pixel(edge)), 200) << edge.x() << "," << edge.y();
}

TEST(GeneratedMedia, PicturesMatchWhatTheGeneratorDrawsNow)
{
    // Files are remade only when their fingerprint changes: a drawing changed
    // without raising the generator's version would leave stale pictures.
    EnsureApp(); // fonts need the application object
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    const QuestionBank bank = LoadRealBank();
    // Each MediaItem pairs a file name with a make function that draws it at a given path.
    for (const MediaItem& item : PictureItems(bank)) {
        // Every fixed picture, and the first and last question of each level.
        const QString name = QFileInfo(item.fileName).completeBaseName();
        // Find gives null for fixed pictures, which are not questions, so those are always
        // compared. A question is compared only if it is number 1 or the level's last number.
        const QuestionRecord* question = bank.Find(name);
        if (question && question->number != 1 && question->number != AnswerKeys::QuestionCount(question->level))
            continue;
        SCOPED_TRACE(Str(item.fileName));
        // Drawing into a temporary folder leaves the real resources untouched.
        const QString path = fresh.filePath(name + QStringLiteral(".png"));
        ASSERT_NO_THROW(item.make(path));
        const QImage now = QImage(path).convertToFormat(QImage::Format_ARGB32);
        const QImage onDisk = QImage(PicturePath(name)).convertToFormat(QImage::Format_ARGB32);
        // Both images are converted to ARGB32 first, so the comparison is pixel by pixel and
        // ignores how each file was stored.
        EXPECT_TRUE(now == onDisk) << "out of date; raise MediaGenerator::kVersion after changing a drawing";
    }
}

// ---------------------------------------------------------------------------
// The question bank and where its answers go

TEST(QuestionBankFile, HoldsEveryQuestionOfTheGameOnce)
{
    // Parse errors were already reported by LoadRealBank; MissingIds lists ids the game needs that
    // the bank lacks.
    const QuestionBank bank = LoadRealBank();
    EXPECT_TRUE(bank.MissingIds().isEmpty()) << Str(bank.MissingIds().join(u' '));
    ASSERT_EQ(bank.Records().size(), 340u);

    std::map<int, int> questionsPerLevel;
    QSet<QString> questions;
    for (const QuestionRecord& record : bank.Records()) {
        ++questionsPerLevel[record.level];
        questions.insert(record.question);
        // One right answer plus the wrong ones must fill every click area. Level 1 has four areas
        // and so three wrong answers; level 10 has two areas and so one.
        EXPECT_EQ(record.wrongAnswers.size() + 1, AnswerKeys::AreaCount(record.level)) << Str(record.id);
    }
    for (int level = 1; level <= AnswerKeys::kLevelCount; ++level)
        EXPECT_EQ(questionsPerLevel[level], AnswerKeys::QuestionCount(level)) << "level " << level;
    // The set collapses questions with the same text, so 340 here means no two questions share a
    // wording.
    EXPECT_EQ(questions.size(), 340);
}

TEST(QuestionBankFile, TheGameListsOneQuestionPicturePerAnswerOfTheKeys)
{
    for (int level = 1; level <= AnswerKeys::kLevelCount; ++level) {
        // The game must list one question picture per entry of the level's answer key.
        EXPECT_EQ(MediaInventory::QuestionCount(level), int(AnswerKeys::ForLevel(level).size())) << "level " << level;
    }
}

TEST(QuestionLayout, AnswerAreasAreTheGamesClickAreas)
{
    struct Case {
        int level;
        int area;
        QRect rect;
    };
    // Areas 1 and 2 form the top row at y 270 and areas 3 and 4 the row at y 369, with the left
    // column at x 11 and the right at x 308. Each is 295 by 93, the Selector's size. Level 10 has
    // two taller areas at y 316. Area 0, area 5 and level 10's area 3 must give a null QRect.
    const Case cases[] = {
        {1, 1, QRect(11, 270, 295, 93)},
        {1, 2, QRect(308, 270, 295, 93)},
        {5, 3, QRect(11, 369, 295, 93)},
        {9, 4, QRect(308, 369, 295, 93)},
        {10, 1, QRect(11, 316, 295, 130)},
        {10, 2, QRect(308, 316, 295, 130)},
        {1, 0, QRect()},
        {1, 5, QRect()},
        {10, 3, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuestionLayout::AnswerRect(c.level, c.area), c.rect) << "level " << c.level << " area " << c.area;
}

TEST(QuestionLayout, PutsEachRightAnswerWhereTheKeySaysAndTheWrongOnesInBankOrder)
{
    const QuestionBank bank = LoadRealBank();
    ASSERT_FALSE(bank.Records().empty());
    for (const QuestionRecord& record : bank.Records()) {
        SCOPED_TRACE(Str(record.id));
        // The key is indexed by question number minus one, so question 1 reads entry 0; the entry
        // is a 1-based area number.
        const int rightArea = AnswerKeys::ForLevel(record.level)[record.number - 1];
        const std::vector<QuestionLayout::PlacedAnswer> placed = QuestionLayout::PlaceAnswers(record);
        ASSERT_EQ(int(placed.size()), AnswerKeys::AreaCount(record.level));

        QStringList wrongInAreaOrder;
        for (const QuestionLayout::PlacedAnswer& answer : placed) {
            // The pointer difference gives the position within placed, so areas must run 1, 2, ...
            // in order, with labels A, B, ... to match.
            const int index = int(&answer - placed.data());
            EXPECT_EQ(answer.area, index + 1);
            EXPECT_EQ(answer.label, QChar(u'A' + index));
            EXPECT_EQ(answer.rect, QuestionLayout::AnswerRect(record.level, answer.area));
            EXPECT_EQ(answer.right, answer.area == rightArea);
            // Only the right area holds rightAnswer. For example, with right area 2 and wrong
            // answers 3, 5 and 22, areas 1, 3 and 4 must hold 3, 5 and 22 in that order.
            if (answer.area == rightArea)
                EXPECT_EQ(answer.text, record.rightAnswer);
            else
                wrongInAreaOrder.append(answer.text);
        }
        EXPECT_EQ(wrongInAreaOrder, record.wrongAnswers);
    }
}

TEST(QuestionLayout, EveryTextOfTheBankFitsItsBoxLegibly)
{
    EnsureApp(); // fonts need the application object
    const QRect questionBox = QuestionText::QuestionBox();
    // The question's box must end above kQuestionBottom.
    EXPECT_LT(questionBox.bottom(), QuestionLayout::kQuestionBottom);

    const QuestionBank bank = LoadRealBank();
    for (const QuestionRecord& record : bank.Records()) {
        SCOPED_TRACE(Str(record.id));
        // Every question must fit its box at a pixel size of at least 20, and every answer must
        // fit at 16 or more.
        const TextFit question = FitText(record.question, questionBox, QuestionText::QuestionStyle());
        EXPECT_TRUE(question.fits);
        EXPECT_GE(question.font.pixelSize(), 20);
        for (const QuestionLayout::PlacedAnswer& answer : QuestionLayout::PlaceAnswers(record)) {
            // The text box of an answer must lie wholly inside its click area.
            const QRect box = QuestionText::AnswerBox(answer.rect);
            EXPECT_TRUE(answer.rect.contains(box)) << Str(answer.text);
            const TextFit fit = FitText(answer.text, box, QuestionText::AnswerStyle());
            EXPECT_TRUE(fit.fits) << Str(answer.text);
            EXPECT_GE(fit.font.pixelSize(), 16) << Str(answer.text);
        }
    }
}

TEST(QuestionBankParser, ReadsRecordsAroundCommentsBlankLinesAndWindowsLineEnds)
{
    // A comment and a blank line with Windows line ends, a record padded with spaces, an indented
    // comment with a Unix line end, and a final record for level 10.
    const QString text = QStringLiteral("# level one\r\n\r\n"
                                        "L1001 |  What is 2 + 2?  | 4 | 3 | 5 | 22\r\n"
                                        "   # indented comment\n"
                                        "L10030 | Last one? | Yes, truly | No\n");
    QStringList errors;
    const QuestionBank bank = QuestionBank::Parse(text, &errors);
    EXPECT_TRUE(errors.isEmpty()) << Str(errors.join(u'\n'));
    ASSERT_EQ(bank.Records().size(), 2u);

    const QuestionRecord& first = bank.Records()[0];
    // The id is "L", the level, then a three-digit number: L1001 is level 1, question 1, and
    // L10030 is level 10, question 30.
    EXPECT_EQ(first.id, QStringLiteral("L1001"));
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.number, 1);
    // Fields are trimmed of surrounding spaces.
    EXPECT_EQ(first.question, QStringLiteral("What is 2 + 2?"));
    EXPECT_EQ(first.rightAnswer, QStringLiteral("4"));
    EXPECT_EQ(first.wrongAnswers, QStringList({"3", "5", "22"}));
    EXPECT_EQ(first.line, 3);

    const QuestionRecord& last = bank.Records()[1];
    EXPECT_EQ(last.level, 10);
    EXPECT_EQ(last.number, 30);
    EXPECT_EQ(last.rightAnswer, QStringLiteral("Yes, truly"));
    EXPECT_EQ(last.wrongAnswers, QStringList({"No"}));
    EXPECT_EQ(last.line, 5);
    // The parsed bank knows the full set of 340 ids; two were given, so 338 are missing.
    EXPECT_EQ(bank.MissingIds().size(), 338);
}

TEST(QuestionBankParser, ReportsEachMalformedLineWithItsNumber)
{
    struct Line {
        const char* text;
        // The complaint is a fragment that must appear somewhere in the error for that line.
        const char* complaint; // nullptr for a good line
    };
    const Line lines[] = {
        {"# a bank with mistakes", nullptr},
        {"L1001 | Fine? | a | b | c | d", nullptr},
        {"L1002 | Too few? | a | b | c", "needs 6 fields"},
        {"L1003 | Too many? | a | b | c | d | e", "needs 6 fields"},
        {"L10001 | Final level takes two? | a | b | c | d", "needs 4 fields"},
        {"", nullptr},
        {"L1051 | Level 1 has 50 questions | a | b | c | d", "not the id"},
        {"L11001 | No level 11 | a | b | c | d", "not the id"},
        {"Q1004 | Bad prefix | a | b | c | d", "not the id"},
        {"L01004 | Level with a leading zero | a | b | c | d", "not the id"},
        {"L1004 | Empty answer? | a |  | c | d", "empty"},
        {"L1005 | Same answer twice? | a | b | a | d", "twice"},
        {"L1001 | Given again? | a | b | c | d", "already given on line 2"},
        {"L2001 | Fine too? | a | b | c | d", nullptr},
    };
    QStringList text;
    QStringList expected;
    int goodRecords = 0;
    for (const Line& line : lines) {
        text.append(QString::fromUtf8(line.text));
        if (line.complaint)
            expected.append(QStringLiteral("line %1: ... %2").arg(text.size()).arg(QString::fromUtf8(line.complaint)));
        else
            goodRecords += QString::fromUtf8(line.text).startsWith(u'L');
    }

    QStringList errors;
    const QuestionBank bank = QuestionBank::Parse(text.join(u'\n'), &errors);
    // Errors are compared to expected lines by position, so they must come out in line order.
    ASSERT_EQ(errors.size(), expected.size()) << Str(errors.join(u'\n'));
    for (int i = 0; i < errors.size(); ++i) {
        const QString prefix = expected[i].section(QStringLiteral(" ... "), 0, 0);
        const QString complaint = expected[i].section(QStringLiteral(" ... "), 1);
        EXPECT_TRUE(errors[i].startsWith(prefix + u' ')) << Str(errors[i]) << " should start with " << Str(prefix);
        EXPECT_TRUE(errors[i].contains(complaint)) << Str(errors[i]) << " should say " << Str(complaint);
    }
    // Malformed lines, including the repeated L1001, are dropped rather than kept.
    EXPECT_EQ(int(bank.Records().size()), goodRecords);
}

// ---------------------------------------------------------------------------
// Variety of the clips

TEST(ClipStyles, NoTwoClipsOfAKindLookAlike)
{
    struct Kind {
        const char* name;
        int count;
        // Maps a 1-based clip number to its style.
        ClipStyles::ClipStyle (*style)(int);
    };
    for (const Kind& kind : {Kind{"celebration", ClipStyles::kCelebrationCount, ClipStyles::Celebration},
                             Kind{"wrong answer", ClipStyles::kWrongCount, ClipStyles::Wrong}}) {
        QSet<QString> looks;
        for (int n = 1; n <= kind.count; ++n) {
            const ClipStyles::ClipStyle style = kind.style(n);
            EXPECT_FALSE(style.caption.isEmpty());
            // A look is the caption together with the effect number, so two clips differ if either
            // one differs. A set size equal to the count means no pair matches.
            looks.insert(style.caption + u'/' + QString::number(int(style.effect)));
        }
        EXPECT_EQ(looks.size(), kind.count) << kind.name;
    }
}

// ---------------------------------------------------------------------------
// Incremental generation

// Items that write their inputs into their file and count how often they ran.
// The generator makes items on its worker threads, so the counts are kept
// under a lock.
class CountingItems {
public:
    // File name mapped to the text the item writes. The same text is the item's input, so changing
    // it makes the file out of date.
    std::map<QString, QString> inputs;
    // Names whose maker throws a GenerationError instead of writing.
    QSet<QString> failing;

    // Runs the generator the way the tool does; returns the names it made.
    QStringList Generate(const QString& dir, QStringList* errors = nullptr)
    {
        // The second argument is a lambda that ignores its text.
        MediaGenerator generator(dir, [](const QString&) {});
        // Clearing under the lock before Make means madeThisRun_ holds only the names made by this
        // run.
        Record([this] { madeThisRun_.clear(); });
        // OutOfDate picks the items to remake and Make runs only those, returning one problem
        // string per failed item.
        const QStringList problems = generator.Make(generator.OutOfDate(Items()));
        if (errors)
            *errors = problems;
        QStringList made;
        // Worker threads append in any order, so the copy taken under the lock is sorted before
        // returning.
        Record([&] { made = madeThisRun_; });
        made.sort();
        return made;
    }

    int Runs(const QString& name)
    {
        int count = 0;
        Record([&] { count = runs_[name]; });
        return count;
    }

private:
    std::vector<MediaItem> Items()
    {
        std::vector<MediaItem> items;
        for (const auto& [name, input] : inputs) {
            // name and input are copied into the maker so they outlive this loop and any later
            // change to inputs.
            items.push_back({name, input, 1, [this, name = name, input = input](const QString& path) {
                                 // The run is counted before any throw, so failed attempts count
                                 // as runs and as made this run.
                                 Record([&] {
                                     ++runs_[name];
                                     madeThisRun_.append(name);
                                 });
                                 if (failing.contains(name))
                                     throw GenerationError(QStringLiteral("refused on purpose"));
                                 QFile file(path);
                                 // A file that cannot be opened fails like a refusal, with Qt's
                                 // error text as the message.
                                 if (!file.open(QIODevice::WriteOnly))
                                     throw GenerationError(file.errorString());
                                 file.write(input.toUtf8());
                             }});
        }
        return items;
    }

    // Every read and write of runs_ and madeThisRun_ goes through here, under mutex_.
    template <typename Change>
    void Record(Change change)
    {
        const std::lock_guard lock(mutex_);
        change();
    }

    std::mutex mutex_;
    std::map<QString, int> runs_;
    QStringList madeThisRun_;
};

TEST(MediaGenerator, RemakesOnlyFilesWhoseInputsChangedOrThatVanished)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CountingItems items;
    items.inputs = {{QStringLiteral("Pictures/a.png"), QStringLiteral("A")},
                    {QStringLiteral("b.mp4"), QStringLiteral("B")},
                    {QStringLiteral("c.mp3"), QStringLiteral("C")}};

    // The first run makes all three. The second makes none, since the inputs are unchanged and the
    // files are present.
    EXPECT_EQ(items.Generate(dir.path()), QStringList({"Pictures/a.png", "b.mp4", "c.mp3"}));
    EXPECT_EQ(items.Generate(dir.path()), QStringList());

    items.inputs[QStringLiteral("b.mp4")] = QStringLiteral("B2");
    // Only the item whose input changed is remade.
    EXPECT_EQ(items.Generate(dir.path()), QStringList({"b.mp4"}));

    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Pictures/a.png"))));
    // A deleted file is remade even though its input did not change.
    EXPECT_EQ(items.Generate(dir.path()), QStringList({"Pictures/a.png"}));

    QFile remade(dir.filePath(QStringLiteral("b.mp4")));
    ASSERT_TRUE(remade.open(QIODevice::ReadOnly));
    EXPECT_EQ(remade.readAll(), QByteArray("B2"));
    // Over four runs c.mp3 was made only once.
    EXPECT_EQ(items.Runs(QStringLiteral("c.mp3")), 1);
}

TEST(MediaGenerator, ReportsAFailedFileAndMakesItAgainNextRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CountingItems items;
    items.inputs = {{QStringLiteral("good.png"), QStringLiteral("G")},
                    {QStringLiteral("bad.png"), QStringLiteral("B")}};
    items.failing = {QStringLiteral("bad.png")};

    QStringList errors;
    items.Generate(dir.path(), &errors);
    ASSERT_EQ(errors.size(), 1);
    // The error names the failed file and carries the message it threw.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("bad.png")));
    EXPECT_TRUE(errors[0].contains(QStringLiteral("refused on purpose")));

    items.failing.clear();
    // Only bad.png is made again: good.png is still up to date, and the failure was not recorded
    // as a finished file. errors is overwritten, so an empty list means this run had no problems.
    EXPECT_EQ(items.Generate(dir.path(), &errors), QStringList({"bad.png"}));
    EXPECT_TRUE(errors.isEmpty());
}

// An encoder that cannot run or gives up half-way fails the file with the
// encoder's name, and leaves nothing behind: no file, no half-written part.
TEST(MovieWriter, AFailedEncodingSaysWhyAndLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 4000 samples of silence serve as the sound track for both writers.
    const std::vector<qint16> sound(4000, 0);
    // Paints every frame black; the number passed as the second argument is ignored.
    const auto paintBlack = [](QPainter& painter, double) { painter.fillRect(painter.window(), Qt::black); };
    struct Encoder {
        const char* what;
        QString program;
        QString message;
    };
    // A path inside the temporary folder where no file exists, so starting it fails.
    const QString missing = dir.filePath(QStringLiteral("no-ffmpeg"));
    // Reads all it is sent and starts the output file (its last argument),
    // then gives up.
    const QString halfWay = dir.filePath(QStringLiteral("half-way-encoder"));
    {
        QFile script(halfWay);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // cat drains standard input so the writer can send all of its data. The loop leaves the
        // last argument in $last, "half" is written there, and the script exits with code 3.
        script.write("#!/bin/sh\ncat >/dev/null\nfor last; do :; done\nprintf half >\"$last\"\nexit 3\n");
        // Without the owner's execute bit the script could not be started as a program.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    const Encoder encoders[] = {
        {"missing encoder", missing, QStringLiteral("cannot run ") + missing},
        {"encoder that stops half-way", halfWay, halfWay + QStringLiteral(" failed with exit code 3")},
    };
    for (const Encoder& encoder : encoders) {
        SCOPED_TRACE(encoder.what);
        // Each encoder is tried with both the movie writer and the MP3 writer, and each gets its
        // own output path.
        const std::pair<QString, std::function<void(const QString&)>> writers[] = {
            {dir.filePath(QStringLiteral("clip.mp4")),
             [&](const QString& path) { MovieWriter::WriteMovie(encoder.program, path, 1.0, paintBlack, sound); }},
            {dir.filePath(QStringLiteral("tune.mp3")),
             [&](const QString& path) { MovieWriter::WriteMp3(encoder.program, path, sound); }},
        };
        for (const auto& [path, write] : writers) {
            SCOPED_TRACE(Str(path));
            try {
                write(path);
                // Reaching this line means nothing was thrown, which is itself a failure.
                ADD_FAILURE() << "no error";
            } catch (const GenerationError& error) {
                EXPECT_TRUE(error.Message().contains(encoder.message)) << Str(error.Message());
            }
            // After each attempt the whole folder, searched recursively and including hidden and
            // .part files, must hold no media. The script has no media suffix and so does not
            // count.
            const QStringList left = MediaFilesIn(dir.path());
            EXPECT_TRUE(left.isEmpty()) << "left behind: " << Str(left.join(u' '));
        }
    }
}

TEST(MediaGeneratorTool, StopsWithAClearMessageOnBadInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString brokenBank = dir.filePath(QStringLiteral("broken.txt"));
    const QString partialBank = dir.filePath(QStringLiteral("partial.txt"));
    // The broken bank's second line has 4 fields where level 1 needs 6. The partial bank is well
    // formed but holds a single question.
    for (const auto& [path, text] : {std::pair{brokenBank, "# header\nL1001 | Too few? | a | b\n"},
                                     std::pair{partialBank, "L1001 | Only one? | a | b | c | d\n"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    struct Case {
        const char* what;
        QStringList arguments;
        QString message;
    };
    const QString out = dir.filePath(QStringLiteral("out"));
    // The partial bank lacks 340 - 1 = 339 questions, the first of which is L1002. The
    // missing-ffmpeg case uses the real bank, so only the encoder can fail.
    const Case cases[] = {
        {"malformed bank", {out, brokenBank}, QStringLiteral("line 2: L1001 needs 6 fields")},
        {"incomplete bank", {out, partialBank}, QStringLiteral("lacks 339 question(s): L1002")},
        {"missing bank", {out, dir.filePath(QStringLiteral("none.txt"))}, QStringLiteral("cannot read")},
        {"missing ffmpeg",
         {QStringLiteral("--ffmpeg"), dir.filePath(QStringLiteral("no-ffmpeg")), out, FixturePaths::QuestionBank()},
         QStringLiteral("cannot run")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess tool;
        // The tool runs as its own process. Each case must end with a nonzero exit code and its
        // message on standard error.
        tool.start(FixturePaths::MediaGenerator(), c.arguments);
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_NE(tool.exitCode(), 0);
        const QString stderrText = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(stderrText.contains(c.message)) << Str(stderrText);
    }
    // No case may leave any media, or a partial file, in the output folder.
    EXPECT_TRUE(MediaFilesIn(out).isEmpty());
}

} // namespace
