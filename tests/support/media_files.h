#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Small real media files made for one test in a folder of their own, which
// goes with the object. Movies are H.264 with AAC sound and a moving test
// pattern, so any frame has colour in it.
class MediaFiles {
public:
    QString Folder() const { return folder_.path(); }

    // Each returns the new file's path, or an empty string after failing
    // the current test.
    QString Movie(const QString& name, double seconds);
    QString Mp3(const QString& name, double seconds);
    QString Write(const QString& name, const QByteArray& bytes);
    // The first bytes of an existing file, under a new name.
    QString Truncated(const QString& source, const QString& name, qint64 size);

private:
    QString Encode(const QString& name, const QStringList& arguments);

    QTemporaryDir folder_;
};
