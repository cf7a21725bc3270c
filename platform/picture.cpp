#include "picture.h"

#include "folder_item.h"
#include "media_faults.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <vector>

namespace {

bool IsPlainItemName(const QString& name)
{
    // Item names are fixed by the game; anything that could walk out of the
    // Pictures folder is simply not a packaged picture.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.startsWith(QLatin1Char('.'));
}

// Buffers that decodes are made in and handed out from. A level shows a new
// question picture at every opening, every one of them the same size:
// decoding it into the buffer of one a closed screen has let go spares the
// system mapping a megabyte afresh on each opening (a few hundred page
// faults, the larger part of a decode's time).
class DecodeBuffers {
public:
    // A buffer of that size and format that nothing else holds, taken out
    // of the pool; a null image when there is none.
    static QImage TakeFree(QSize size, QImage::Format format)
    {
        auto& buffers = Pool();
        const auto free = std::find_if(buffers.begin(), buffers.end(), [&](const QImage& buffer) {
            return buffer.isDetached() && buffer.size() == size && buffer.format() == format;
        });
        if (free == buffers.end())
            return {};
        QImage taken = std::move(*free);
        buffers.erase(free);
        return taken;
    }

    // Keeps a share of a buffer, to be taken again once its other holders
    // have let it go. Free buffers make room for it when the pool is full.
    static void Offer(const QImage& buffer)
    {
        auto& buffers = Pool();
        if (buffers.size() >= kMaxBuffers)
            buffers.erase(
                std::remove_if(buffers.begin(), buffers.end(), [](const QImage& b) { return b.isDetached(); }),
                buffers.end());
        if (buffers.size() < kMaxBuffers)
            buffers.push_back(buffer);
    }

private:
    // Two screens are up while one level gives way to the next, and a few
    // more in flight cost little.
    static constexpr size_t kMaxBuffers = 4;

    static std::vector<QImage>& Pool()
    {
        static std::vector<QImage> buffers;
        return buffers;
    }
};

enum class Buffer { Pooled, OwnForGood };

// Decodes encoded picture data: a null image when it does not decode. The
// result is in a format that paints without a conversion.
QImage Decode(const QByteArray& encoded, Buffer buffer)
{
    QBuffer device;
    device.setData(encoded);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    QImage image = buffer == Buffer::Pooled ? DecodeBuffers::TakeFree(reader.size(), reader.imageFormat()) : QImage();
    const bool decoded = reader.read(&image);
    // Alpha is premultiplied once here rather than at every paint. (Such a
    // picture then no longer fits the reader's format and is not decoded
    // into again; the game's question pictures have no alpha.)
    if (decoded && image.format() == QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // A buffer a failed decode has scribbled on is still a good buffer; its
    // half picture is never handed out.
    if (buffer == Buffer::Pooled && !image.isNull())
        DecodeBuffers::Offer(image);
    if (!decoded)
        return {};
    return image;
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
    if (!kept_.isNull())
        return kept_;
    const QImage image = Decode(encoded_, keepDecoded_ ? Buffer::OwnForGood : Buffer::Pooled);
    // Only the header was checked when the file was read: the rest of a
    // cut-off file fails here, the first time the picture is shown.
    if (image.isNull() && !sourcePath_.isEmpty())
        MediaFaults::Report(sourcePath_, QStringLiteral("Picture cannot be decoded"));
    if (keepDecoded_)
        kept_ = image;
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
