#include "media_slots.h"

#include "platform/errors.h"
#include "platform/folder_item.h"
#include "platform/movie.h"
#include "platform/picture.h"
#include "platform/sound.h"

namespace {

Ref<Movie> Open(const FolderItem& file, Movie*) { return file.OpenAsMovie(); }
Ref<Sound> Open(const FolderItem& file, Sound*) { return file.OpenAsSound(); }

// The resource folder, found afresh from the executable: its folder, that
// folder's parent, and the parent's child "Resources" (which may be
// nothing; a missing step before it is an error).
Ref<FolderItem> LocateResourceFolder()
{
    Ref<FolderItem> executable = FolderItem::ApplicationExecutable();
    Require(executable, "the executable's file entry");
    Ref<FolderItem> binFolder = executable->Parent();
    Require(binFolder, "the executable's folder");
    Ref<FolderItem> root = binFolder->Parent();
    Require(root, "the folder above the executable's folder");
    return root->Child(QStringLiteral("Resources"));
}

} // namespace

Ref<Picture> PictureSlot::Fetch(const char* itemName)
{
    if (!picture_)
        picture_ = ApplicationPicture(QString::fromLatin1(itemName));
    return picture_;
}

template <class T>
Ref<T> MediaFileSlot<T>::Fetch(const char* itemName, const char* extension)
{
    if (loaded_)
        return perma_;
    loaded_ = true;
    Ref<FolderItem> resources = LocateResourceFolder();
    if (!resources)
        return perma_;
    Ref<FolderItem> file = resources->Child(QString::fromLatin1(itemName) + QString::fromLatin1(extension));
    Require(file, itemName);
    perma_ = Open(*file, static_cast<T*>(nullptr));
    return perma_;
}

template class MediaFileSlot<Movie>;
template class MediaFileSlot<Sound>;
