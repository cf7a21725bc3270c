#include "folder_item.h"

#include "movie.h"
#include "sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

FolderItem::FolderItem(QString path) : path_(std::move(path)) {}

Ref<FolderItem> FolderItem::ApplicationExecutable()
{
    if (!QCoreApplication::instance())
        return nullptr;
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        return nullptr;
    return New<FolderItem>(path);
}

Ref<FolderItem> FolderItem::ResourceFolder()
{
    Ref<FolderItem> item = ApplicationExecutable();
    if (item)
        item = item->Parent();
    if (item)
        item = item->Parent();
    if (item)
        item = item->Child(QStringLiteral("Resources"));
    return item;
}

Ref<FolderItem> FolderItem::Parent() const
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path_).absoluteFilePath()));
    if (info.isRoot())
        return nullptr;
    return New<FolderItem>(info.absolutePath());
}

Ref<FolderItem> FolderItem::Child(const QString& name) const
{
    if (!IsPlainEntryName(name))
        return nullptr;
    const QString childPath = QDir(path_).filePath(name);
    if (!QFileInfo::exists(childPath))
        return nullptr;
    return New<FolderItem>(childPath);
}

Ref<Movie> FolderItem::OpenAsMovie() const
{
    if (!LooksLikeMovie(ReadHeader(path_)))
        return nullptr;
    return New<Movie>(path_);
}

Ref<Sound> FolderItem::OpenAsSound() const
{
    if (!LooksLikeSound(ReadHeader(path_)))
        return nullptr;
    return New<Sound>(path_);
}

QString FolderItem::Name() const { return QFileInfo(path_).fileName(); }

bool FolderItem::Exists() const { return QFileInfo::exists(path_); }

bool FolderItem::IsFolder() const { return QFileInfo(path_).isDir(); }
