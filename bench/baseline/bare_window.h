#pragma once

// What the bare baselines share: the game's menus made straight in Qt, and
// the game's pictures read from Resources/ beside bin/, as the game finds
// them.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace bare {

// A File menu with Quit and an Edit menu with the usual items, as the game's
// menu bar has them.
inline void AddMenus(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), qApp, &QApplication::quit);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Undo"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cu&t"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    edit->addAction(QStringLiteral("&Copy"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    edit->addAction(QStringLiteral("&Paste"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    edit->addAction(QStringLiteral("&Delete"));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Select &All"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
}

// A picture file of the game's, by its file name.
inline QString PicturePath(const QString& fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Resources/Pictures/") + fileName);
}

} // namespace bare
