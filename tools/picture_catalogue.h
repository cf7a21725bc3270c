#pragma once

#include "tools/media_item.h"
#include "tools/question_bank.h"

#include <QImage>
#include <vector>

// Every picture of the game, in Pictures/: one per question of the bank,
// the level badges, and the screens' fixed artwork.
std::vector<MediaItem> PictureItems(const QuestionBank& bank);

// Writes a PNG atomically; returns an error message or "".
void SavePng(const QImage& image, const QString& path);
