#pragma once

#include "object.h"

#include <QByteArray>
#include <QString>

class Movie;
class Sound;

// An entry of the file system: a file or a folder. Its path is kept as the
// file system spells it, so any path the file system allows can be walked,
// also one that is not valid UTF-8.
class FolderItem {
public:
    // A path as Qt spells it; relative paths are taken from the current
    // folder.
    explicit FolderItem(const QString& path);
    // A path as the file system spells it: absolute and cleaned.
    struct NativeBytes {
        QByteArray path;
    };
    explicit FolderItem(NativeBytes path);

    // The running executable's entry, or nothing when it cannot be had.
    static Ref<FolderItem> ApplicationExecutable();
    // The folder that holds the executable's folder, where the application's
    // own folders lie beside bin/; nothing where a step yields nothing.
    // Worked out on the first call and kept for the run.
    static Ref<FolderItem> ApplicationFolder();
    // The game's resource folder: the application folder's child
    // "Resources"; nothing where any step yields nothing. Whether it is
    // there is looked at afresh on every call.
    static Ref<FolderItem> ResourceFolder();
    // The path to show the player for a path NativePath gave: one through
    // the process's own link to a folder names that folder instead.
    static QString ShownPath(const QString& path);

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

    // A path Qt can open for this entry. Qt reads every file name as
    // UTF-8, so for a path that is not, this is a path through the
    // process's own link to the folder (/proc/self/fd/N/...).
    QString NativePath() const;
    // The path as the file system spells it, for calls below Qt.
    QByteArray FileSystemPath() const { return path_; }
    QString Name() const;
    bool Exists() const;
    bool IsFolder() const;

private:
    QByteArray path_;
};
