#pragma once
// The colours and fonts the pages are drawn with, set on the widgets' palettes and fonts
// (no style sheets: they cost start-up time and fight the proxy style of the tabs).

#include "platform/fonts.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <initializer_list>

namespace widgets {

inline const QColor kSkyBlue(166, 202, 240);
inline const QColor kNavy(0, 0, 128);

// A font of a size in pixels, as the layout gives sizes; a Windows family name is given
// its installed stand-in.
inline QFont pixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(platform::fontFamily(family));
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

// The background of several text boxes or lists.
inline void setBase(std::initializer_list<QWidget *> widgets, const QColor &colour)
{
    for (QWidget *widget : widgets)
        setBase(widget, colour);
}

// Every line of a text box centred.
inline void centreLines(QPlainTextEdit *edit)
{
    QTextOption option = edit->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    edit->document()->setDefaultTextOption(option);
}

// The text colour of a label.
inline void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace widgets
