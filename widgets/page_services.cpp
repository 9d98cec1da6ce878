#include "widgets/page_services.h"

#include "app/texts.h"
#include "platform/line_file.h"
#include "widgets/memo.h"

namespace widgets {

bool loadOrLog(Memo *memo, const QString &name, const PageServices &services)
{
    if (platform::fileExists(name)) {
        memo->loadFile(name);
        return true;
    }
    if (services.appendError)
        services.appendError(app::missingFileLine(name));
    return false;
}

} // namespace widgets
