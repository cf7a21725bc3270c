#pragma once

#include <QImage>
#include <QRect>

// A television set whose screen is a hole: the game plays its movies
// behind the picture, in exactly this rectangle.
namespace TvPicture {

constexpr QSize kSize(600, 464);
constexpr QRect kScreen(32, 47, 418, 338);

QImage Paint();

} // namespace TvPicture
