// kez-mediagen: draws the game's pictures and renders its movies and sounds.
//
//   kez-mediagen [--fixture] [--ffmpeg PATH] OUTPUT_DIR QUESTION_BANK
//
// Only files whose inputs changed since the last run are made again.

#include "tools/ffmpeg_process.h"
#include "tools/generation_error.h"
#include "tools/media_generator.h"
#include "tools/movie_catalogue.h"
#include "tools/picture_catalogue.h"
#include "tools/pictures/theme.h"
#include "tools/question_bank.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Settings after parsing; ffmpeg holds the option's default "ffmpeg" unless --ffmpeg gives a path.
struct Options {
    QString outputDir;
    QString bankPath;
    QString ffmpeg;
    bool fixture = false;
};

QTextStream& Out()
{
    // The single stream used for every progress line, created on first use. MediaGenerator::Make
    // calls the log under its own mutex, so its worker threads never write here at the same time.
    static QTextStream out(stdout);
    return out;
}

// Prints each message as its own error line and returns 1, so callers can return the result
// directly as the exit status.
int Fail(const QStringList& messages)
{
    QTextStream err(stderr);
    for (const QString& message : messages)
        err << "kez-mediagen: error: " << message << Qt::endl;
    return 1;
}

Options ParseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes the pictures, movies and sounds of KEZ ZELNIR."));
    parser.addHelpOption();
    const QCommandLineOption fixture(QStringLiteral("fixture"),
                                     QStringLiteral("Make very short movies, for the game's tests."));
    const QCommandLineOption ffmpeg(QStringLiteral("ffmpeg"), QStringLiteral("The ffmpeg program to use."),
                                    QStringLiteral("path"), QStringLiteral("ffmpeg"));
    parser.addOption(fixture);
    parser.addOption(ffmpeg);
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("Folder to write the media into."));
    parser.addPositionalArgument(QStringLiteral("bank"), QStringLiteral("The question bank (questions.txt)."));
    parser.process(app);
    // showHelp prints the usage and exits the process with status 2, so the return below always
    // has both paths.
    if (parser.positionalArguments().size() != 2)
        parser.showHelp(2);
    // Brace order follows Options: the output folder, the bank path, the ffmpeg program, then the
    // fixture flag.
    return {parser.positionalArguments()[0], parser.positionalArguments()[1], parser.value(ffmpeg),
            parser.isSet(fixture)};
}

// An empty result means the bank is usable. Each load error is prefixed with the bank's path.
QStringList LoadBank(const QString& path, QuestionBank* bank)
{
    QStringList errors;
    *bank = QuestionBank::Load(path, &errors);
    for (QString& error : errors)
        error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + error;
    // Missing ids are checked only after a clean load, so a bank that failed to load is not also
    // reported as lacking questions.
    if (errors.isEmpty() && !bank->MissingIds().isEmpty()) {
        errors.append(QStringLiteral("%1 lacks %2 question(s): %3")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(bank->MissingIds().size())
                          .arg(bank->MissingIds().join(QStringLiteral(", "))));
    }
    return errors;
}

void WarnAboutMissingFonts()
{
    // QFontInfo names the family that was actually matched. Any family other than DejaVu means a
    // substitute font, and the run still continues after the warning.
    if (!QFontInfo(Theme::BoldFont(20)).family().startsWith(QStringLiteral("DejaVu"))) {
        QTextStream(stderr) << "kez-mediagen: warning: the DejaVu fonts are missing (Debian package "
                               "fonts-dejavu-core); the pictures will look different\n";
    }
}

// Makes what is out of date and returns the exit status. A file that fails
// is reported with the others at the end; what stops the whole run throws.
int Generate(const Options& options)
{
    QuestionBank bank;
    // A bad bank ends the run before any file is checked or made.
    if (const QStringList errors = LoadBank(options.bankPath, &bank); !errors.isEmpty())
        return Fail(errors);
    WarnAboutMissingFonts();

    std::vector<MediaItem> items = PictureItems(bank);
    // The fixture lengths are short; for example, the countdown is 1.0 s instead of 20.0 s.
    const MovieLengths lengths = options.fixture ? MovieLengths::Fixture() : MovieLengths::Game();
    for (MediaItem& movie : MovieItems(options.ffmpeg, lengths))
        items.push_back(std::move(movie));

    MediaGenerator generator(options.outputDir, [](const QString& line) { Out() << line << Qt::endl; });
    // An item is stale when its file is missing or its fingerprint differs from the manifest.
    const std::vector<MediaItem> stale = generator.OutOfDate(items);
    Out() << "kez-mediagen: " << stale.size() << " of " << items.size() << " files to make in "
          << QDir::toNativeSeparators(options.outputDir) << Qt::endl;
    // When nothing is stale, the run exits with 0 and never probes ffmpeg.
    if (stale.empty())
        return 0;
    // Runs once, before any job starts; if it throws, main reports the error and returns 1.
    FfmpegProcess::CheckInstallation(options.ffmpeg);
    // Failures of single files arrive together, after all the other files have been made.
    if (const QStringList errors = generator.Make(stale); !errors.isEmpty())
        return Fail(errors);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawing needs no display; the build runs this on machines without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Painting pictures and frames and looking up fonts need a QGuiApplication; a core application
    // is not enough.
    QGuiApplication app(argc, argv);
    // Only GenerationError is caught here; bad command lines have already exited inside
    // ParseOptions.
    try {
        return Generate(ParseOptions(app));
    } catch (const GenerationError& error) {
        return Fail({error.Message()});
    }
}
