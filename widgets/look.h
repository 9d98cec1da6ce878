#pragma once
// The colours and fonts the pages are drawn with, set on the widgets' palettes and fonts
// (no style sheets: they cost start-up time and fight the proxy style of the tabs).

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace widgets {

inline const QColor kSkyBlue(166, 202, 240);
inline const QColor kNavy(0, 0, 128);

// A font of a size in pixels, as the layout gives sizes.
inline QFont pixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The background of a text box or list.
inline void setBase(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// The text colour of a label.
inline void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace widgets
