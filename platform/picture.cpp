#include "picture.h"

#include "folder_item.h"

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
    return FromData(file.readAll());
}

QImage Picture::Image() const
{
    QImage image;
    image.loadFromData(encoded_);
    return image;
}

Ref<Picture> ApplicationPicture(const QString& itemName)
{
    if (!IsPlainItemName(itemName))
        return nullptr;
    Ref<FolderItem> pictures = FolderItem::ResourceFolder();
    if (pictures)
        pictures = pictures->Child(QStringLiteral("Pictures"));
    if (!pictures)
        return nullptr;
    Ref<FolderItem> file = pictures->Child(itemName + QStringLiteral(".png"));
    if (!file)
        return nullptr;
    return Picture::FromFile(file->NativePath());
}
