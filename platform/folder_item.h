#pragma once

#include "object.h"

#include <QString>

class Movie;
class Sound;

// An entry of the file system: a file or a folder.
class FolderItem {
public:
    explicit FolderItem(QString path);

    // The running executable's entry, or nothing when it cannot be had.
    static Ref<FolderItem> ApplicationExecutable();
    // The game's resource folder: the executable's folder, its parent, and
    // that parent's child "Resources"; nothing where any step yields nothing.
    // Looked up afresh on every call.
    static Ref<FolderItem> ResourceFolder();

    // The folder that holds this entry, or nothing at the root.
    Ref<FolderItem> Parent() const;
    // The entry of that name inside this folder, or nothing when there is
    // none (also for names that are not a single plain entry name).
    Ref<FolderItem> Child(const QString& name) const;

    // Opens the entry as a movie or a sound: a light object when the file
    // is there, readable and looks like media the player takes; nothing
    // otherwise. Nothing is decoded here.
    Ref<Movie> OpenAsMovie() const;
    Ref<Sound> OpenAsSound() const;

    QString NativePath() const { return path_; }
    QString Name() const;
    bool Exists() const;
    bool IsFolder() const;

private:
    QString path_;
};
