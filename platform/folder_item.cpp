#include "folder_item.h"

#include "media_engine/movie.h"
#include "media_engine/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough leading bytes to recognise every container we accept.
constexpr qint64 kHeaderSize = 12;

bool IsPlainEntryName(const QString& name)
{
    // Names can come from outside the game; one that could reach another
    // folder is never an entry of this one.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The first bytes of a readable regular file; empty for anything else.
QByteArray ReadHeader(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kHeaderSize);
}

bool LooksLikeMovie(const QByteArray& header)
{
    // MP4 and QuickTime files open with an "ftyp" box: a 4-byte size, then
    // the box type.
    return header.mid(4, 4) == "ftyp";
}

bool IsMpegAudioFrameSync(const QByteArray& header)
{
    return header.size() >= 2 && static_cast<quint8>(header[0]) == 0xFF
           && (static_cast<quint8>(header[1]) & 0xE0) == 0xE0;
}

bool LooksLikeSound(const QByteArray& header)
{
    return header.startsWith("ID3") || IsMpegAudioFrameSync(header) || header.startsWith("OggS")
           || (header.startsWith("RIFF") && header.mid(8, 4) == "WAVE");
}

bool DecodesLosslessly(const QByteArray& native) { return QFile::encodeName(QFile::decodeName(native)) == native; }

bool SameEntry(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

// The process's link to the entry at `native`: an entry opened only to be
// named, kept for the run (a game looks at a handful of folders) and
// opened again when the path has come to name another entry since.
QString ProcessLinkTo(const QByteArray& native)
{
    static auto* opened = new std::map<QByteArray, int>;
    auto it = opened->find(native);
    if (it != opened->end() && !SameEntry(it->second, native)) {
        ::close(it->second);
        opened->erase(it);
        it = opened->end();
    }
    if (it == opened->end()) {
        const int fd = ::open(native.constData(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            return {};
        it = opened->emplace(native, fd).first;
    }
    return QStringLiteral("/proc/self/fd/%1").arg(it->second);
}

// A path Qt opens as the entry at `native`. Every name after the last one
// that is not UTF-8 is, so only the path up to that name goes through a
// link of the process's own.
QString QtPathOf(const QByteArray& native)
{
    if (DecodesLosslessly(native))
        return QFile::decodeName(native);
    qsizetype cut = native.size();
    while (cut > 0) {
        const qsizetype start = native.lastIndexOf('/', cut - 1) + 1;
        if (!DecodesLosslessly(native.mid(start, cut - start)))
            break;
        cut = start - 1;
    }
    const QString link = ProcessLinkTo(native.left(cut));
    if (link.isEmpty())
        return QFile::decodeName(native); // not there: it is not found either way
    return link + QFile::decodeName(native.mid(cut));
}

// The target of the link at `link`, whole however long it is; empty when
// it cannot be read.
QByteArray LinkTarget(const QByteArray& link)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(link.constData(), target.data(), target.size());
        if (length <= 0)
            return {};
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        // Filled to the brim: the target may go on past it.
        target.resize(target.size() * 2);
    }
}

// The running executable as the file system names it, read from the
// kernel: Qt's own answer is empty when the path is not UTF-8.
QByteArray ExecutablePath()
{
    QByteArray path = LinkTarget("/proc/self/exe");
    if (path.isEmpty())
        return QFile::encodeName(QCoreApplication::applicationFilePath());
    return path;
}

// The application folder, worked out once: the executable does not move
// while it runs.
Ref<FolderItem> FindApplicationFolder()
{
    Ref<FolderItem> item = FolderItem::ApplicationExecutable();
    if (item)
        item = item->Parent();
    if (item)
        item = item->Parent();
    return item;
}

} // namespace

FolderItem::FolderItem(const QString& path)
    : path_(QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())))
{}

FolderItem::FolderItem(NativeBytes path) : path_(std::move(path.path)) {}

Ref<FolderItem> FolderItem::ApplicationExecutable()
{
    QByteArray path = ExecutablePath();
    if (!path.startsWith('/'))
        return nullptr;
    return New<FolderItem>(NativeBytes{std::move(path)});
}

Ref<FolderItem> FolderItem::ApplicationFolder()
{
    static const Ref<FolderItem> folder = FindApplicationFolder();
    return folder;
}

Ref<FolderItem> FolderItem::ResourceFolder()
{
    const Ref<FolderItem> application = ApplicationFolder();
    return application ? application->Child(QStringLiteral("Resources")) : nullptr;
}

QString FolderItem::ShownPath(const QString& path)
{
    static const QRegularExpression processLink(QStringLiteral("^/proc/self/fd/(\\d+)(/.*)?$"));
    const QRegularExpressionMatch match = processLink.match(path);
    if (!match.hasMatch())
        return path;
    const QByteArray target = LinkTarget(QFile::encodeName(QStringLiteral("/proc/self/fd/") + match.captured(1)));
    if (target.isEmpty())
        return path;
    return QFile::decodeName(target) + match.captured(2);
}

Ref<FolderItem> FolderItem::Parent() const
{
    const qsizetype slash = path_.lastIndexOf('/');
    if (slash < 0 || path_ == "/")
        return nullptr;
    return New<FolderItem>(NativeBytes{slash == 0 ? QByteArray("/") : path_.left(slash)});
}

Ref<FolderItem> FolderItem::Child(const QString& name) const
{
    if (!IsPlainEntryName(name))
        return nullptr;
    QByteArray childPath = path_;
    if (!childPath.endsWith('/'))
        childPath += '/';
    childPath += QFile::encodeName(name);
    auto child = New<FolderItem>(NativeBytes{std::move(childPath)});
    if (!child->Exists())
        return nullptr;
    return child;
}

QString FolderItem::NativePath() const { return QtPathOf(path_); }

Ref<Movie> FolderItem::OpenAsMovie() const
{
    const QString path = NativePath();
    if (!LooksLikeMovie(ReadHeader(path)))
        return nullptr;
    return New<Movie>(path);
}

Ref<Sound> FolderItem::OpenAsSound() const
{
    const QString path = NativePath();
    if (!LooksLikeSound(ReadHeader(path)))
        return nullptr;
    return New<Sound>(path);
}

QString FolderItem::Name() const { return QFile::decodeName(path_.mid(path_.lastIndexOf('/') + 1)); }

bool FolderItem::Exists() const { return QFileInfo::exists(NativePath()); }

bool FolderItem::IsFolder() const { return QFileInfo(NativePath()).isDir(); }
