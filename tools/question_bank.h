#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// One question of the bank, as its picture shows it.
struct QuestionRecord {
    QString id;     // picture name, e.g. "L3017"
    int level = 0;  // 1..10
    int number = 0; // 1..MediaInventory::QuestionCount(level)
    QString question;
    QString rightAnswer;
    QStringList wrongAnswers; // in bank order
    int line = 0;             // where the record stands in the bank, for messages
};

// The questions of every level, read from the text bank in assets/.
// A record is "ID | question | right | wrong..." with one wrong answer fewer
// than the level has answer areas; '#' lines and blank lines are skipped.
class QuestionBank {
public:
    // Problems are appended to errors as "line N: ..."; a record with a
    // problem is left out, so one bad line never hides the others.
    static QuestionBank Parse(QStringView text, QStringList* errors);
    static QuestionBank Load(const QString& path, QStringList* errors);

    const std::vector<QuestionRecord>& Records() const { return records_; }
    const QuestionRecord* Find(const QString& id) const;

    // Picture names the game needs that the bank does not provide.
    QStringList MissingIds() const;

private:
    std::vector<QuestionRecord> records_;
};
