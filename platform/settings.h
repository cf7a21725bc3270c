#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

// A colour as the settings lists carry it.
struct Color {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

// One named setting. Its value has the setting's own type: 64-bit integers
// for sizes, positions and enumerations, Booleans, texts, single-precision
// font sizes and colours.
using SettingValue = std::variant<std::int64_t, bool, QString, float, Color>;

struct Setting {
    QString name;
    SettingValue value;
};

// An ordered settings list, applied once, in order, when a window or a
// control is made.
using Settings = std::vector<Setting>;

// Short constructors that keep settings tables readable and typed.
namespace Set {
inline Setting Int(const char* name, std::int64_t v) { return {name, v}; }
inline Setting Bool(const char* name, bool v) { return {name, v}; }
inline Setting Text(const char* name, const char* v) { return {name, QString::fromUtf8(v)}; }
inline Setting Text(const char* name, const QString& v) { return {name, v}; }
inline Setting Size(const char* name, float v) { return {name, v}; }
inline Setting Colour(const char* name, Color v) { return {name, v}; }
} // namespace Set

// Something configured from a settings list. Every applied setting is kept,
// also the ones our Qt mapping has no use for, so that it can be read back.
class Configurable {
public:
    virtual ~Configurable() = default;

    void ApplySettings(const Settings& settings);
    const Settings& AppliedSettings() const { return applied_; }
    // The value last applied under this name, if any.
    std::optional<SettingValue> Applied(const QString& name) const;

protected:
    // Gives one setting its effect; a setting without effect is just kept.
    virtual void ApplySetting(const Setting& setting) = 0;

private:
    Settings applied_;
};

// What each setting name does to one class of configurable things, made
// once per class. A class's ApplySetting looks a setting up in its own table
// and hands a name it does not know on to its base class.
template <class T>
class SettingTable {
public:
    using Setter = void (*)(T& target, const Setting& setting);
    struct Row {
        const char* name;
        Setter set;
    };

    SettingTable(std::initializer_list<Row> rows)
    {
        for (const Row& row : rows)
            setters_.insert(QString::fromLatin1(row.name), row.set);
    }

    // Gives the setting its effect on target; false when its name is not
    // in this table.
    bool Apply(T& target, const Setting& setting) const
    {
        const Setter set = setters_.value(setting.name);
        if (!set)
            return false;
        set(target, setting);
        return true;
    }

private:
    QHash<QString, Setter> setters_;
};

// Typed reads of a setting's value; a value of another type is a fault in
// a settings table, reported as a failed class conversion.
std::int64_t IntValue(const Setting& s);
// An integer setting as the int Qt takes for sizes, positions and periods.
int NarrowIntValue(const Setting& s);
bool BoolValue(const Setting& s);
QString TextValue(const Setting& s);
float SizeValue(const Setting& s);
Color ColourValue(const Setting& s);
