#pragma once

#include <QString>

#include <functional>

// The message box that tells the player which media files could not be
// used. A partly copied install fails on dozens of files at once (a level
// fetches all of its pictures as it opens), and a box for each would bury
// the desktop: the files reported in one go, in one handler or one turn of
// the event loop, share one box, shown once that turn is over. A file
// reported later opens a box of its own; none is shown twice.
namespace MediaFaultBox {

// Adds one file's report, the line stderr got for it, to the box of the
// current turn.
void Add(const QString& line);

// What a box says: how many files and which. With a long list the text
// names only the first few and `details` (behind the box's details button)
// names them all; otherwise `details` is empty.
struct Contents {
    QString text;
    QString details;
};

// Seam for tests: where boxes go instead of onto the screen.
using Shower = std::function<void(const Contents& box)>;
void SetShower(Shower shower); // empty: a message box, where there is a display

// Drops the reports not yet shown, so a test starts from a fresh run.
void Forget();

} // namespace MediaFaultBox
