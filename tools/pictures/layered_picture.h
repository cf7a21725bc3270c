#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <initializer_list>

class QPainter;

// Most pictures are a backdrop and a few drawn layers on top of it.
using Layer = std::function<void(QPainter& painter)>;

enum class Backdrop { Opaque, Transparent };

// Paints the layers bottom first, antialiased. Transparent pictures start
// fully clear and keep their alpha channel.
QImage PaintLayers(QSize size, Backdrop backdrop, std::initializer_list<Layer> layers);
