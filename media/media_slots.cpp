#include "media_slots.h"

#include "platform/folder_item.h"
#include "platform/media_engine/movie.h"
#include "platform/media_engine/sound.h"
#include "platform/media_faults.h"
#include "platform/picture.h"

#include <QDir>
#include <QFileInfo>

namespace {

Ref<Movie> Open(const FolderItem& file, Movie*) { return file.OpenAsMovie(); }
Ref<Sound> Open(const FolderItem& file, Sound*) { return file.OpenAsSound(); }

QString KindOf(Movie*) { return QStringLiteral("Movie"); }
QString KindOf(Sound*) { return QStringLiteral("Sound"); }

enum class Entry { Folder, File };

// Why the entry at `path` cannot serve as a folder to look in or a file to
// read, in a few words; empty when it can.
QString ProblemWith(const QString& path, Entry entry)
{
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? QStringLiteral("is a broken link") : QStringLiteral("not found");
    if (entry == Entry::Folder && !info.isDir())
        return QStringLiteral("is not a folder");
    if (entry == Entry::File && !info.isFile())
        return QStringLiteral("is not a file");
    const bool readable = info.isReadable() && (entry == Entry::File || info.isExecutable());
    return readable ? QString() : QStringLiteral("cannot be read");
}

// The child `name` of `folder` when it can serve; otherwise nothing, and the
// player is told why (once per run for each path).
Ref<FolderItem> UsableChild(const FolderItem& folder, const QString& name, Entry entry, const QString& subject)
{
    const QString path = QDir(folder.NativePath()).filePath(name);
    const QString problem = ProblemWith(path, entry);
    Ref<FolderItem> child = problem.isEmpty() ? folder.Child(name) : nullptr;
    if (!child)
        MediaFaults::Report(path,
                            subject + QLatin1Char(' ') + (problem.isEmpty() ? QStringLiteral("not found") : problem));
    return child;
}

// The resource folder: the application folder's child "Resources", looked
// at afresh on each call. Nothing, after a report, when it cannot serve:
// the items are then nothing, each without a report of its own.
Ref<FolderItem> ResourceFolder()
{
    const Ref<FolderItem> root = FolderItem::ApplicationFolder();
    if (!root) {
        MediaFaults::Report(QStringLiteral("Resources"),
                            QStringLiteral("Resource folder not found (the game cannot tell where it is installed)"));
        return nullptr;
    }
    return UsableChild(*root, QStringLiteral("Resources"), Entry::Folder, QStringLiteral("Resource folder"));
}

// The lookup found nothing for a picture: say why, or that its file does
// not decode when it is there and readable.
void ReportMissingPicture(const QString& itemName)
{
    const PackagedPictureFile where = PackagedPictureFileOf(itemName);
    if (where.fileName.isEmpty())
        return;
    const Ref<FolderItem> resources = ResourceFolder();
    const Ref<FolderItem> pictures =
        resources ? UsableChild(*resources, where.folder, Entry::Folder, QStringLiteral("Picture folder")) : nullptr;
    const Ref<FolderItem> file =
        pictures ? UsableChild(*pictures, where.fileName, Entry::File, QStringLiteral("Picture")) : nullptr;
    if (file)
        MediaFaults::Report(file->NativePath(), QStringLiteral("Picture cannot be decoded"));
}

} // namespace

Ref<Picture> PictureSlot::Fetch(const char* itemName)
{
    if (!picture_) {
        const QString name = QString::fromLatin1(itemName);
        picture_ = ApplicationPicture(name);
        if (!picture_)
            ReportMissingPicture(name);
        else if (keeps_ == Keeps::Decoded)
            picture_->KeepDecoded();
    }
    return picture_;
}

template <class T>
Ref<T> MediaFileSlot<T>::Fetch(const char* itemName, const char* extension)
{
    if (loaded_)
        return perma_;
    loaded_ = true;
    const Ref<FolderItem> resources = ResourceFolder();
    if (!resources)
        return perma_;
    const QString kind = KindOf(static_cast<T*>(nullptr));
    const QString fileName = QString::fromLatin1(itemName) + QString::fromLatin1(extension);
    const Ref<FolderItem> file = UsableChild(*resources, fileName, Entry::File, kind);
    if (!file)
        return perma_;
    perma_ = Open(*file, static_cast<T*>(nullptr));
    if (!perma_)
        MediaFaults::Report(file->NativePath(), kind + QStringLiteral(" cannot be played"));
    return perma_;
}

template class MediaFileSlot<Movie>;
template class MediaFileSlot<Sound>;
