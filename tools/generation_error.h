#pragma once

#include <QString>

#include <stdexcept>

// What the generator throws when it cannot do a step: the message says what
// went wrong in words fit for the user. It is caught where the tool goes on
// past a failure: once per file by MediaGenerator (the file is reported and
// made again next run), once per line by the question bank, and once in
// main() for what stops the whole run.
class GenerationError : public std::runtime_error {
public:
    explicit GenerationError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString Message() const { return QString::fromStdString(what()); }
};
