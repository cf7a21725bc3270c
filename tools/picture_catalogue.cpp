/*
 * Builds the list of picture items. Each item pairs a path under Pictures/ with an inputs string,
 * a cost and a writer that paints the image and saves it through SavePng. Question pictures come
 * first in bank order, then badges from level 1 up, then the fixed artwork in table order.
 */
#include "picture_catalogue.h"

#include "tools/generation_error.h"
#include "tools/media_inventory.h"
#include "tools/pictures/badge_picture.h"
#include "tools/pictures/out_of_time_picture.h"
#include "tools/pictures/policeman_picture.h"
#include "tools/pictures/question_picture.h"
#include "tools/pictures/selector_picture.h"
#include "tools/pictures/title_picture.h"
#include "tools/pictures/tv_picture.h"
#include "tools/question_layout.h"

#include <QImageWriter>
#include <QSaveFile>

namespace {

struct Artwork {
    const char* name;
    QImage (*paint)();
};

// One painter per artwork picture of the game's list, in list order.
constexpr Artwork kArtwork[] = {
    {"FRONTNEW", PaintTitlePicture},         {"TV600466", TvPicture::Paint},       {"Selector", PaintSelectorPicture},
    {"PolicemanGuy", PaintPolicemanPicture}, {"outoftime", PaintOutOfTimePicture},
};
// Compilation fails unless kArtwork's names match MediaInventory::kArtworkPictures in order, so a
// picture added to the inventory also needs a painter here.
static_assert(MediaInventory::NamesEachItem(kArtwork, MediaInventory::kArtworkPictures),
              "kArtwork needs one painter per picture of KEZ_ARTWORK_PICTURES, in its order");

// Pictures are cheap next to movies; a movie costs about one per frame.
constexpr int kPictureCost = 3;

MediaItem PictureItem(const QString& name, const QString& inputs, std::function<QImage()> paint)
{
    // The writer lambda takes over paint by move, so the item can run it after the caller's loop
    // has moved on.
    return {QStringLiteral("Pictures/%1.png").arg(name), inputs, kPictureCost,
            [paint = std::move(paint)](const QString& path) { SavePng(paint(), path); }};
}

QString QuestionInputs(const QuestionRecord& record)
{
    // The question's fields and its laid-out right-answer area, joined with newlines, form the
    // item's inputs string.
    return QStringList{QStringLiteral("question"),
                       record.id,
                       record.question,
                       record.rightAnswer,
                       record.wrongAnswers.join(u'\n'),
                       QStringLiteral("right area %1").arg(QuestionLayout::RightArea(record))}
        .join(u'\n');
}

} // namespace

void SavePng(const QImage& image, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces path only on commit. If a step throws
    // before that, the partial file is discarded, so path never holds a half-written PNG.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw GenerationError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    QImageWriter writer(&file, "png");
    if (!writer.write(image))
        throw GenerationError(QStringLiteral("cannot encode %1: %2").arg(path, writer.errorString()));
    if (!file.commit())
        throw GenerationError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

std::vector<MediaItem> PictureItems(const QuestionBank& bank)
{
    std::vector<MediaItem> items;
    for (const QuestionRecord& record : bank.Records()) {
        // The record is captured by value, so the painter still has it when the item is run later.
        items.push_back(
            PictureItem(record.id, QuestionInputs(record), [record] { return PaintQuestionPicture(record); }));
    }
    for (int level = 1; level <= Badges::kCount; ++level) {
        items.push_back(PictureItem(Badges::PictureName(level), QStringLiteral("badge %1").arg(level),
                                    [level] { return Badges::Paint(level); }));
    }
    for (const Artwork& artwork : kArtwork) {
        const QString name = QString::fromLatin1(artwork.name);
        items.push_back(PictureItem(name, name, artwork.paint));
    }
    return items;
}
