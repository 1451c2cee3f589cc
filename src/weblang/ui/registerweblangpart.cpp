/*
 * Builds the web highlighters and the language services based on them, hands shared ownership of
 * both to the window, then publishes plain pointers that rely on the window keeping those objects.
 */
#include "weblang/ui/registerweblangpart.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/vmweblanguageservices.h"

#include <memory>

void RegisterWebLangPart(IMainWindowHost &host)
{
    // Kept by the window past its documents, whose editors use them.
    auto highlighters = std::make_shared<TVmWebDocumentHighlighters>();
    auto services = std::make_shared<TVmWebLanguageServices>(*highlighters);
    host.Keep(highlighters);
    host.Keep(services);
    host.SetWebHighlighters(highlighters.get());
    host.Services().WebLanguage = services.get();
}
