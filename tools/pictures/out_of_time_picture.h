#pragma once

#include <QImage>

// Shown when the countdown ran out: an alarm clock at twelve.
QImage PaintOutOfTimePicture();
