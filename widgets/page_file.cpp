#include "widgets/page_file.h"

#include "app/texts.h"
#include "platform/line_file.h"
#include "widgets/memo.h"
#include "widgets/memo_file.h"

#include <utility>

namespace widgets {

bool PageFile::load(Memo *memo, const QString &name, const PageServices &services, bool logMissing)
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
    if (!memo) {
        // The memo is not made yet: a refused or unreadable file throws before anything
        // waits for it.
        m_waiting = readMemoFile(name);
    } else {
        // The change the load itself makes is the file's own text: it is written as any
        // change of a loaded file is. A refused or unreadable file throws before the memo
        // changes.
        m_state = State::Loaded;
        try {
            loadMemoFile(*memo, name);
        } catch (...) {
            m_state = State::NotLoaded;
            throw;
        }
    }
    m_state = State::Loaded;
    m_reported = false;
    return true;
}

void PageFile::handOver(Memo &memo)
{
    if (std::optional<QByteArray> bytes = std::exchange(m_waiting, std::nullopt))
        loadMemoBytes(memo, std::move(*bytes));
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
