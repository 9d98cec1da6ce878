#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <iterator>
#include <optional>

namespace platform {

namespace {

// Fonts the window is drawn in by name, with what stands in for each on Linux, best first.
struct FontStandIns {
    const char *family;
    std::initializer_list<const char *> standIns;
};
const FontStandIns kFontStandIns[] = {
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}},
    {"Verdana", {"Liberation Sans", "DejaVu Sans", "Sans Serif"}},
    {"Palatino Linotype", {"URW Palladio L", "P052", "DejaVu Serif", "Serif"}},
};

} // namespace

QString fontFamily(const QString &family)
{
    // A name the font database lacks sends every font made from it through fontconfig's
    // search for a substitute, once per size and weight: at start-up that search cost
    // more than laying out the whole first frame. The stand-in is looked up once instead.
    constexpr std::size_t kCount = std::size(kFontStandIns);
    static std::optional<QString> resolved[kCount];
    for (std::size_t i = 0; i < kCount; ++i) {
        if (family.compare(QLatin1String(kFontStandIns[i].family), Qt::CaseInsensitive) != 0)
            continue;
        if (!resolved[i]) {
            // The installed families as a plain list: asking the database for a missing
            // name makes it resolve the name as a fontconfig alias, the very search this
            // avoids.
            const QStringList installed = QFontDatabase::families();
            resolved[i] = family;
            if (!installed.contains(family, Qt::CaseInsensitive)) {
                for (const char *standIn : kFontStandIns[i].standIns) {
                    if (installed.contains(QLatin1String(standIn), Qt::CaseInsensitive)) {
                        resolved[i] = QLatin1String(standIn);
                        break;
                    }
                }
            }
        }
        return *resolved[i];
    }
    return family;
}

void addFontSubstitutions()
{
    // Fonts made from the Windows names directly still find a stand-in through Qt's
    // substitution table; fontFamily() spares them the search.
    for (const FontStandIns &entry : kFontStandIns) {
        QStringList standIns;
        for (const char *standIn : entry.standIns)
            standIns << QLatin1String(standIn);
        QFont::insertSubstitutions(QLatin1String(entry.family), standIns);
    }
}

} // namespace platform
