#pragma once

#include <QImage>

// Shown after a wrong answer: a policeman holding up his hand.
QImage PaintPolicemanPicture();
