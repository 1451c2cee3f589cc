#pragma once

#include "codeinsight/codecsscontainer.h"
#include "codeinsight/codejscontainer.h"
#include "codeinsight/codephpcontainer.h"
#include "codeinsight/fileitemsnode.h"

#include <memory>

struct TCodeExplorerSnapshot;

// The parse result of one file: its PHP, CSS and JavaScript declarations.
class TCodeFileContainer
{
public:
    explicit TCodeFileContainer(TCodeItemManager *manager) : Manager(manager) {}
    ~TCodeFileContainer();
    TCodeFileContainer(const TCodeFileContainer &) = delete;
    TCodeFileContainer &operator=(const TCodeFileContainer &) = delete;

    TCodePhpFileContainer *GetPhp(bool create);
    TCodeCssFileContainer *GetCss(bool create);
    TCodeJsFileContainer *GetJs(bool create);
    IFileItemsNode GetUserItems(bool create);
    void Pack();
    void Clear();
    void DropLocals();

    QString FileName;
    IFileItemsNode UserItems;
    TCodeItemManager *Manager;
    TCodePhpFileContainer *Php = nullptr;
    TCodeCssFileContainer *Css = nullptr;
    TCodeJsFileContainer *Js = nullptr;
    // What the code explorer shows of the current file, made on the parse thread so that
    // the window's thread only merges it; empty for other files.
    std::shared_ptr<const TCodeExplorerSnapshot> ExplorerSnapshot;
};
