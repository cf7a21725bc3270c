/*
 * Builds a QFont from the settings a control has applied: BaseFont picks the family, then size and
 * style are read as typed values, each falling back to a default when absent.
 */
#include "fonts.h"

#include "settings.h"

#include <QApplication>

namespace {

QFont BaseFont(const QString& family)
{
    if (family.isEmpty() || family == QLatin1String("System"))
        return QApplication::font();
    if (family == QLatin1String("Arial Black")) {
        QFont heavy(QStringLiteral("DejaVu Sans"));
        heavy.setWeight(QFont::Black);
        return heavy;
    }
    return QFont(family);
}

template <class T>
T Read(const Configurable& c, const char* name, T fallback)
{
    if (auto v = c.Applied(QString::fromLatin1(name))) {
        // A setting held with another type, such as a whole-number TextSize, gives the fallback
        // rather than a conversion.
        if (const T* t = std::get_if<T>(&*v))
            return *t;
    }
    return fallback;
}

} // namespace

QFont FontFromSettings(const Configurable& control)
{
    QFont font = BaseFont(Read<QString>(control, "TextFont", QString()));
    const float size = Read<float>(control, "TextSize", 0.0f);
    if (size > 0)
        font.setPointSizeF(size);
    // Bold only ever turns bold on, so the Black weight that BaseFont gives Arial Black survives
    // when Bold is false.
    if (Read<bool>(control, "Bold", false))
        font.setBold(true);
    font.setItalic(Read<bool>(control, "Italic", false));
    font.setUnderline(Read<bool>(control, "Underline", false));
    return font;
}
