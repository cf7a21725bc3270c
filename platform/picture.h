#pragma once

#include "object.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A picture packaged with the game. It keeps its encoded bytes and decodes
// on demand: the game holds every picture it has found for the whole run
// (up to 355), and decoded they would take hundreds of megabytes. The few
// pictures every screen shows are told to keep their decoded image once
// they have it (KeepDecoded), so a screen built again paints at once.
// Controls keep the decoded image of what they show while they show it.
class Picture {
public:
    // Reads a picture file; nothing when it is not a picture we can decode.
    static Ref<Picture> FromFile(const QString& path);
    static Ref<Picture> FromData(QByteArray encoded);

    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }
    QSize Size() const { return size_; }

    // From now on the first successful decode is kept for the rest of the
    // run, and every later Image() shares it.
    void KeepDecoded() { keepDecoded_ = true; }
    bool KeepsDecoded() const { return keepDecoded_; }

    // The decoded image, in a format that paints without conversion. A
    // picture read from a file whose data does not decode after all (a
    // cut-off file with an intact header) gives a null image, and the file
    // is reported once.
    QImage Image() const;
    qsizetype EncodedBytes() const { return encoded_.size(); }

private:
    Picture(QByteArray encoded, QSize size);

    QByteArray encoded_;
    QSize size_;
    QString sourcePath_; // the file it was read from, if any
    bool keepDecoded_ = false;
    mutable QImage kept_;
};

// The application picture lookup: the picture packaged with the game under
// exactly this item name (letter case counts), or nothing. Packaged
// pictures are the PNG files of the resource folder's "Pictures" folder.
Ref<Picture> ApplicationPicture(const QString& itemName);

// Where the lookup looks for an item name: the folder below the resource
// folder and the file name in it. Both are empty for a name that can never
// be a packaged picture.
struct PackagedPictureFile {
    QString folder;
    QString fileName;
};
PackagedPictureFile PackagedPictureFileOf(const QString& itemName);
