#pragma once

#include <QImage>

// The highlight laid over the answer under the mouse. Drawn for the
// 295 x 93 plates and stretched by the game to the taller final-level ones,
// so it is mostly see-through and keeps its bright part at the edge.
QImage PaintSelectorPicture();
