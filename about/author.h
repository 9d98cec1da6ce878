#pragma once
// The author's name, web site and mail address shown on the About page. They are build
// settings (MIRVAK_AUTHOR_NAME, MIRVAK_AUTHOR_SITE, MIRVAK_AUTHOR_MAIL in the top
// CMakeLists.txt) and are read only here.

#include <QString>

namespace about {

QString authorName();
QString authorSite();
QString authorMail();

// "Сайт: " and the site without its scheme: "mirvak.example.org" and
// "https://mirvak.example.org" give the same caption.
QString siteCaption(const QString &site);
// The address the site link opens: the site as given when it names an http or https
// scheme, otherwise with "https://" before it.
QString siteTarget(const QString &site);
// "Почта: " and the address.
QString mailCaption(const QString &mail);
// "mailto:" and the address.
QString mailTarget(const QString &mail);

} // namespace about
