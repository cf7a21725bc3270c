#pragma once

#include "platform/media_fault_box.h"
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <utility>

// The errors the runtime reports while this lives. Handlers run through the
// error catcher, as in the game, and every report lands here instead of on
// stderr, as do the boxes about media files instead of the screen; the
// default report is back once it goes.
class ReportedErrors {
public:
    ReportedErrors()
    {
        Runtime::InstallErrorCatcher();
        Runtime::SetErrorReporter([this](const QString& message) { messages_.append(message); });
        MediaFaultBox::SetShower([this](const MediaFaultBox::Contents& box) { boxes_.append(box); });
    }
    ~ReportedErrors()
    {
        Runtime::SetErrorReporter({});
        MediaFaultBox::SetShower({});
    }
    ReportedErrors(const ReportedErrors&) = delete;
    ReportedErrors& operator=(const ReportedErrors&) = delete;

    const QStringList& Messages() const { return messages_; }
    // The boxes about media files shown so far, in order.
    const QList<MediaFaultBox::Contents>& Boxes() const { return boxes_; }

    // The reports so far, forgotten here: the next check sees only new ones.
    QStringList Take() { return std::exchange(messages_, {}); }

    // For EXPECT_TRUE: fails with every report when there is any.
    ::testing::AssertionResult None() const
    {
        if (messages_.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "errors reported:\n" << messages_.join(u'\n').toStdString();
    }

private:
    QStringList messages_;
    QList<MediaFaultBox::Contents> boxes_;
};
