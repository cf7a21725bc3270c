#include "picture.h"

#include "folder_item.h"
#include "media_faults.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

bool IsPlainItemName(const QString& name)
{
    // Item names are fixed by the game; anything that could walk out of the
    // Pictures folder is simply not a packaged picture.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.startsWith(QLatin1Char('.'));
}

} // namespace

Picture::Picture(QByteArray encoded, QSize size) : encoded_(std::move(encoded)), size_(size) {}

Ref<Picture> Picture::FromData(QByteArray encoded)
{
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return nullptr;
    buffer.close();
    return Ref<Picture>(new Picture(std::move(encoded), size));
}

Ref<Picture> Picture::FromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    Ref<Picture> picture = FromData(file.readAll());
    if (picture)
        picture->sourcePath_ = path;
    return picture;
}

QImage Picture::Image() const
{
    QImage image;
    // Only the header was checked when the file was read: the rest of a
    // cut-off file fails here, the first time the picture is shown.
    if (!image.loadFromData(encoded_) && !sourcePath_.isEmpty())
        MediaFaults::Report(sourcePath_, QStringLiteral("Picture cannot be decoded"));
    return image;
}

PackagedPictureFile PackagedPictureFileOf(const QString& itemName)
{
    if (!IsPlainItemName(itemName))
        return {};
    return {QStringLiteral("Pictures"), itemName + QStringLiteral(".png")};
}

Ref<Picture> ApplicationPicture(const QString& itemName)
{
    const PackagedPictureFile where = PackagedPictureFileOf(itemName);
    if (where.fileName.isEmpty())
        return nullptr;
    Ref<FolderItem> pictures = FolderItem::ResourceFolder();
    if (pictures)
        pictures = pictures->Child(where.folder);
    if (!pictures)
        return nullptr;
    Ref<FolderItem> file = pictures->Child(where.fileName);
    if (!file)
        return nullptr;
    return Picture::FromFile(file->NativePath());
}
