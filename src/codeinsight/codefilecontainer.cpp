/*
 * Builds the per-language containers of one file on demand and takes them down again. A getter
 * called without create reports what is there, so a null result means nothing of that language has
 * been stored. The three raw pointers are owned here: Clear deletes and nulls them, and the
 * destructor relies on it. DropLocals thins out the PHP functions and ends in Pack, which discards
 * containers that hold nothing.
 */
#include "codeinsight/codefilecontainer.h"

#include "codeinsight/codeitemmanager.h"

TCodeFileContainer::~TCodeFileContainer()
{
    Clear();
}

TCodePhpFileContainer *TCodeFileContainer::GetPhp(bool create)
{
    if (!Php && create)
        Php = new TCodePhpFileContainer(Manager);
    return Php;
}

TCodeCssFileContainer *TCodeFileContainer::GetCss(bool create)
{
    if (!Css && create)
        Css = new TCodeCssFileContainer(Manager);
    return Css;
}

TCodeJsFileContainer *TCodeFileContainer::GetJs(bool create)
{
    if (!Js && create)
        Js = new TCodeJsFileContainer(Manager);
    return Js;
}

IFileItemsNode TCodeFileContainer::GetUserItems(bool create)
{
    // The node is built with FileName as it stands at this moment, so the name has to be set
    // before the first creating call.
    if (!UserItems && create)
        UserItems = std::make_shared<TFileItemsNode>(FileName);
    return UserItems;
}

namespace {
// Takes the pointer by reference so that the member itself becomes null with the delete. A later
// getter with create set then builds a new container instead of handing out a dangling pointer.
template <typename T> void dropIfEmpty(T *&container)
{
    if (container && IsCodeContainerEmpty(container, true)) {
        delete container;
        container = nullptr;
    }
}
} // namespace

void TCodeFileContainer::Pack()
{
    // Imports alone still decide what the file's names mean.
    if (!Php || Php->Uses.isEmpty())
        dropIfEmpty(Php);
    dropIfEmpty(Css);
    dropIfEmpty(Js);
}

void TCodeFileContainer::Clear()
{
    delete Php;
    Php = nullptr;
    delete Css;
    Css = nullptr;
    delete Js;
    Js = nullptr;
    UserItems.reset();
    ExplorerSnapshot.reset();
}

void TCodeFileContainer::DropLocals()
{
    // The emptied container would stay with every function of every file of a project,
    // lists and all: it goes, and a function without one has no locals.
    auto drop = [](TCodeItem *f) {
        if (f->Kind == cikFunction && f->Function.Locals) {
            delete f->Function.Locals;
            f->Function.Locals = nullptr;
        }
    };
    if (Php) {
        for (TCodeItem *f : Php->Items(cplFunctions))
            drop(f);
        // Methods sit in the member container of their class, out of reach of the loop above.
        for (TCodeItem *c : Php->Items(cplClasses)) {
            if (c->Kind != cikClass || !c->Class.Members)
                continue;
            for (TCodeItem *m : c->Class.Members->Items(cplFunctions))
                drop(m);
        }
    }
    Pack();
}
