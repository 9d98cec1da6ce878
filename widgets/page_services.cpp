/*
 * Loads the named file into the memo when it exists and returns true; otherwise logs its
 * missing-file line and returns false.
 */
#include "widgets/page_services.h"

#include "app/texts.h"
#include "platform/line_file.h"
#include "widgets/memo.h"
#include "widgets/memo_file.h"

namespace widgets {

bool loadOrLog(Memo *memo, const QString &name, const PageServices &services)
{
    if (platform::fileExists(name)) {
        loadMemoFile(*memo, name);
        return true;
    }
    // An empty appendError would throw std::bad_function_call if called, so the line is then
    // dropped.
    if (services.appendError)
        services.appendError(app::missingFileLine(name));
    return false;
}

} // namespace widgets
