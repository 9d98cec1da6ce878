#include "about/author.h"

namespace about {
namespace {

// The length of an http or https scheme with its "//" at the start of site, or 0.
qsizetype schemeLength(const QString &site)
{
    for (QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (site.startsWith(scheme, Qt::CaseInsensitive))
            return scheme.size();
    }
    return 0;
}

} // namespace

QString authorName() { return QStringLiteral(MIRVAK_AUTHOR_NAME); }

QString authorSite() { return QStringLiteral(MIRVAK_AUTHOR_SITE); }

QString authorMail() { return QStringLiteral(MIRVAK_AUTHOR_MAIL); }

QString siteCaption(const QString &site) { return QStringLiteral("Сайт: ") + site.mid(schemeLength(site)); }

QString siteTarget(const QString &site) { return schemeLength(site) ? site : QStringLiteral("https://") + site; }

QString mailCaption(const QString &mail) { return QStringLiteral("Почта: ") + mail; }

QString mailTarget(const QString &mail) { return QStringLiteral("mailto:") + mail; }

} // namespace about
