/*
 * Records every setting a Configurable receives and reads typed values out of a setting's variant.
 * ApplySettings appends each setting to the history before dispatching it. Applied searches that
 * history from the newest end.
 */
#include "settings.h"

#include "errors.h"

void Configurable::ApplySettings(const Settings& settings)
{
    for (const Setting& s : settings) {
        // Recorded before ApplySetting runs, so a setter that throws still leaves its setting in
        // the history.
        applied_.push_back(s);
        ApplySetting(s);
    }
}

std::optional<SettingValue> Configurable::Applied(const QString& name) const
{
    // Newest first, so a repeated name yields its last value: Caption "A" then "B" gives "B". An
    // empty history gives nullopt.
    for (auto it = applied_.rbegin(); it != applied_.rend(); ++it) {
        if (it->name == name)
            return it->value;
    }
    return std::nullopt;
}

namespace {
template <class T>
T ValueAs(const Setting& s)
{
    if (const T* v = std::get_if<T>(&s.value))
        return *v;
    // For example, BoolValue on a setting holding an integer throws here.
    throw IllegalCastException("setting " + s.name.toStdString() + " has a value of another type");
}
} // namespace

std::int64_t IntValue(const Setting& s) { return ValueAs<std::int64_t>(s); }
int NarrowIntValue(const Setting& s) { return static_cast<int>(IntValue(s)); }
bool BoolValue(const Setting& s) { return ValueAs<bool>(s); }
QString TextValue(const Setting& s) { return ValueAs<QString>(s); }
float SizeValue(const Setting& s) { return ValueAs<float>(s); }
Color ColourValue(const Setting& s) { return ValueAs<Color>(s); }
