#include "widgets/page_file.h"

#include "app/texts.h"
#include "platform/line_file.h"
#include "widgets/memo.h"
#include "widgets/memo_file.h"

namespace widgets {

bool PageFile::startLoad(const QString &name, const PageServices &services, bool logMissing)
{
    // Until the load succeeds the memo holds something else than the file: a failure below
    // leaves it not loaded.
    m_state = State::NotLoaded;
    if (!platform::fileExists(name)) {
        m_state = State::Missing;
        m_reported = false;
        if (logMissing)
            services.appendError(app::missingFileLine(name));
        return false;
    }
    return true;
}

bool PageFile::load(Memo *memo, const QString &name, const PageServices &services, bool logMissing)
{
    if (!startLoad(name, services, logMissing))
        return false;
    // The change the load itself makes is the file's own text: it is written as any change
    // of a loaded file is. A refused or unreadable file throws before the memo changes.
    m_state = State::Loaded;
    try {
        loadMemoFile(*memo, name);
    } catch (...) {
        m_state = State::NotLoaded;
        throw;
    }
    m_reported = false;
    return true;
}

bool PageFile::read(const QString &name, const PageServices &services, bool logMissing)
{
    if (!startLoad(name, services, logMissing))
        return false;
    // A refused or unreadable file throws before anything waits or counts as loaded.
    m_waiting = readMemoFile(name);
    m_state = State::Loaded;
    m_reported = false;
    return true;
}

void PageFile::handOver(Memo &memo)
{
    if (!m_waiting)
        return;
    QByteArray bytes = std::move(*m_waiting);
    m_waiting.reset();
    loadMemoBytes(memo, std::move(bytes));
}

void PageFile::save(const Memo *memo, const QString &name, const PageServices &services, const QString &errorLine)
{
    if (!services.visible())
        return;
    if (m_state == State::NotLoaded) {
        if (!m_reported) {
            m_reported = true;
            services.appendError(notLoadedLine(name));
        }
        return;
    }
    QString error;
    if (!platform::saveFile(name, memo->encodedText(), &error))
        services.appendError(errorLine);
}

QString PageFile::notLoadedLine(const QString &name)
{
    return name + QStringLiteral(" не сохраняется: файл не был загружен");
}

} // namespace widgets
