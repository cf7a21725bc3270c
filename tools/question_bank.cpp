/*
 * Reads the text question bank into QuestionRecords, checking each line against the game's list of
 * question pictures and the answer count its level needs. Parse walks the lines and hands each
 * record line to ReadRecord, which splits it, looks its id up in a table built once from
 * MediaInventory, then checks the fields and the ids already taken. A failing line is reported
 * with its line number and dropped while reading goes on. Records keep bank order; Find searches
 * them in that order, and MissingIds lists the pictures no record names.
 */
#include "question_bank.h"

#include "game/answer_keys.h"
#include "tools/generation_error.h"
#include "tools/media_inventory.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <utility>

namespace {

constexpr QChar kFieldSeparator = u'|';

QString LineError(int line, const QString& message) { return QStringLiteral("line %1: %2").arg(line).arg(message); }

// GameQuestions pairs MediaInventory's levels with AnswerKeys' levels one to one, so both must
// count the same levels.
static_assert(MediaInventory::kLevelCount == AnswerKeys::kLevelCount, "one question list per answer key");

struct QuestionId {
    int level = 0;
    int number = 0;
};

// The game's question pictures by name, from its lists: "L3017" is
// question 17 of level 3, "L10001" question 1 of level 10.
const QHash<QString, QuestionId>& GameQuestions()
{
    // Built on first use from the flat picture list, which is read level by level: level 1 takes
    // the first QuestionCount(1) names, level 2 the next QuestionCount(2), and so on. next walks
    // that list, so each picture gets the level and number of its position.
    static const QHash<QString, QuestionId> questions = [] {
        QHash<QString, QuestionId> byName;
        std::size_t next = 0;
        for (int level = 1; level <= MediaInventory::kLevelCount; ++level) {
            for (int number = 1; number <= MediaInventory::QuestionCount(level); ++number)
                byName.insert(MediaInventory::Name(MediaInventory::kQuestionPictures[next++]), {level, number});
        }
        return byName;
    }();
    return questions;
}

QuestionId IdOf(const QString& name)
{
    // An unknown id throws here, before the field checks, so a line with a bad id reports only the
    // id.
    const auto question = GameQuestions().constFind(name);
    if (question == GameQuestions().constEnd())
        throw GenerationError(QStringLiteral("\"%1\" is not the id of a question of the game").arg(name));
    return *question;
}

void CheckFields(const QStringList& fields, const QuestionId& id)
{
    const int answerCount = AnswerKeys::AreaCount(id.level);
    // For example, a level with 4 answer areas needs 6 fields: id, question, the right answer and
    // 3 wrong ones.
    const int expected = 2 + answerCount;
    if (fields.size() != expected) {
        throw GenerationError(
            QStringLiteral("%1 needs %2 fields separated by '|' (id, question and %3 answers), found %4")
                .arg(fields[0])
                .arg(expected)
                .arg(answerCount)
                .arg(fields.size()));
    }
    // Starts at 1 because the id in field 0 was already matched to a question, so it cannot be
    // empty.
    for (int i = 1; i < fields.size(); ++i) {
        if (fields[i].isEmpty())
            throw GenerationError(QStringLiteral("field %1 of %2 is empty").arg(i + 1).arg(fields[0]));
    }
    const QStringList answers = fields.mid(2);
    // Throws on the first repeated answer, which also catches a wrong answer equal to the right
    // one.
    for (const QString& answer : answers) {
        if (answers.count(answer) > 1)
            throw GenerationError(QStringLiteral("%1 gives the answer \"%2\" twice").arg(fields[0], answer));
    }
}

QStringList SplitFields(QStringView line)
{
    QStringList fields;
    // A trailing '|' yields an empty last field, which CheckFields then rejects.
    for (QStringView field : line.split(kFieldSeparator))
        fields.append(field.trimmed().toString());
    return fields;
}

// Reads the record on one line; throws a GenerationError saying what is
// wrong with it. lineOfId holds the lines of the records read so far.
QuestionRecord ReadRecord(QStringView line, int lineNumber, const QHash<QString, int>& lineOfId)
{
    const QStringList fields = SplitFields(line);
    const QuestionId id = IdOf(fields[0]);
    CheckFields(fields, id);
    // Checked last, so a repeated id that also has bad fields reports the field problem.
    if (lineOfId.contains(fields[0])) {
        throw GenerationError(
            QStringLiteral("%1 was already given on line %2").arg(fields[0]).arg(lineOfId[fields[0]]));
    }
    return {fields[0], id.level, id.number, fields[1], fields[2], fields.mid(3), lineNumber};
}

} // namespace

QuestionBank QuestionBank::Parse(QStringView text, QStringList* errors)
{
    QuestionBank bank;
    QHash<QString, int> lineOfId;
    int lineNumber = 0;
    // Counts every line, blank and '#' ones included, so reported numbers match the file; trimming
    // also strips a '\r' left by Windows line endings.
    for (QStringView rawLine : text.split(u'\n')) {
        ++lineNumber;
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;

        try {
            QuestionRecord record = ReadRecord(line, lineNumber, lineOfId);
            // Recorded only after the record is accepted, so a rejected line does not block a
            // later line with the same id.
            lineOfId.insert(record.id, lineNumber);
            bank.records_.push_back(std::move(record));
        } catch (const GenerationError& error) {
            errors->append(LineError(lineNumber, error.Message()));
        }
    }
    return bank;
}

QuestionBank QuestionBank::Load(const QString& path, QStringList* errors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errors->append(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        // The empty bank has no records, so its MissingIds lists every question picture.
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    // A leading byte-order mark would otherwise stay glued to the first id and make it unknown.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return Parse(text, errors);
}

const QuestionRecord* QuestionBank::Find(const QString& id) const
{
    // Linear search in bank order; the returned pointer stays valid only while records_ is
    // unchanged.
    for (const QuestionRecord& record : records_) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

QStringList QuestionBank::MissingIds() const
{
    QSet<QString> present;
    for (const QuestionRecord& record : records_)
        present.insert(record.id);
    QStringList missing;
    for (std::string_view name : MediaInventory::kQuestionPictures) {
        if (!present.contains(MediaInventory::Name(name)))
            missing.append(MediaInventory::Name(name));
    }
    return missing;
}
