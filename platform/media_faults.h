#pragma once

#include <QString>

// The player's word on a media file the game could not use: missing,
// unreadable, or one the decoders refuse. Each file is reported once per
// run: a line of the runtime's report of unhandled errors (stderr) for each,
// and one message box for the files reported in one go (MediaFaultBox); the
// game then goes on as it would with nothing to show or play.
namespace MediaFaults {

// `path` is the file as it was looked for (its folder included); `problem`
// says what was wrong with it, in a few words.
void Report(const QString& path, const QString& problem);

// The sound output failed or stopped answering during the run (the media
// files are fine): said once per run, a line and a box like a file's; the
// game goes on without sound.
void ReportSoundOutput(const QString& problem);

// Forgets what was reported, so a test starts from a fresh run.
void ForgetReported();

} // namespace MediaFaults
