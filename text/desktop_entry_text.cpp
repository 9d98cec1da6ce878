#include "text/desktop_entry_text.h"

#include <algorithm>

namespace text {

namespace {

// Characters that make an Exec argument need quotes (freedesktop.org Desktop Entry standard,
// "The Exec key").
bool isReserved(QChar c) { return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c); }

// A string value as a desktop entry holds it: backslash, line breaks and tabs escaped,
// and a leading blank kept as "\s" (readers strip blanks around the '=').
QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u' ' && i == 0)
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

// The entry's text with exec as its Exec value before string escaping; extra lines follow
// the common ones as they stand.
QByteArray entryText(const QString &name, const QString &exec, const QString &workingDirectory,
                     const QString &description, const QString &extra)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(name.isEmpty() ? QStringLiteral("Mirvak") : name) + u'\n';
    if (!description.isEmpty())
        text += QStringLiteral("Comment=") + escapeValue(description) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(exec) + u'\n';
    if (!workingDirectory.isEmpty())
        text += QStringLiteral("Path=") + escapeValue(workingDirectory) + u'\n';
    text += QStringLiteral("Icon=mirvak\nTerminal=false\n") + extra;
    return text.toUtf8();
}

// The program part of an Exec value. GLib looks for the program under its name before it
// turns "%%" into '%', and so finds no program whose path holds a '%': such a program is
// started through env, which is found on PATH and gets the name expanded.
QString execProgram(const QString &program)
{
    const QString argument = execArgument(program);
    return program.contains(u'%') ? QStringLiteral("env ") + argument : argument;
}

} // namespace

QString execArgument(const QString &argument)
{
    QString out;
    const bool quote = argument.isEmpty() || std::any_of(argument.begin(), argument.end(), isReserved);
    if (quote)
        out += u'"';
    for (const QChar c : argument) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
        if (c == u'%')
            out += u'%';
    }
    if (quote)
        out += u'"';
    return out;
}

QByteArray desktopEntryText(const QString &name, const QString &target, const QString &workingDirectory,
                            const QString &description, const QString &arguments)
{
    QString exec = execProgram(target);
    if (!arguments.isEmpty())
        exec += u' ' + QString(arguments).replace(u'%', QLatin1String("%%"));
    return entryText(name, exec, workingDirectory, description, QString());
}

QByteArray fileTypeEntryText(const QString &program, const QString &workingDirectory)
{
    return entryText(QStringLiteral("Mirvak"), execProgram(program) + QStringLiteral(" %f"), workingDirectory,
                     QString(), QStringLiteral("MimeType=application/x-mirvak;\n"));
}

} // namespace text
