/*
 * Gives typed access to the projects document by mapping each property to an attribute or a child
 * element of a wrapped QDom node. A caller starts at the root object, takes a project from it and
 * walks down through accessors such as Workspace().Root(), which return new wrappers by value. The
 * wrappers hold no project data of their own, so a setter can be const and still change the
 * document, and other wrappers on the same element see the change. Setters work in memory; writing
 * to disk is the separate SaveToFile call on the root object.
 */
#pragma once

// The typed element layer of the projects file "velmora_projects.xml": one
// class per element type, each a light handle on an element of the one
// in-memory document (copies refer to the same element). Collections list the
// children of one name in document order.

#include "projects/api/iprojectservices.h"
#include "projects/xmlprojectnode.h"

#include <QDomDocument>

#include <memory>
#include <vector>

// T needs a constructor from QDomElement, since Item, Add and Insert build their result with it.
// No positions are cached: each call walks the siblings again, so an index holds only until
// something before it is inserted or removed. After Delete(0), for instance, the former item 1 is
// item 0.
template <class T> class TXMLCollection : public TXMLProjectNode
{
public:
    TXMLCollection() = default;
    TXMLCollection(const QDomElement &element, const QString &itemName)
        : TXMLProjectNode(element)
        , m_itemName(itemName)
    {
    }

    // Only direct children with the item name count, so elements of other names may stand between
    // them. The cost grows with the list, and a null element gives 0.
    int Count() const
    {
        int n = 0;
        for (QDomElement e = m_element.firstChildElement(m_itemName); !e.isNull();
             e = e.nextSiblingElement(m_itemName))
            ++n;
        return n;
    }
    // An index outside the list gives a wrapper on a null element instead of an error, so compare
    // it with Count() first where that matters.
    T Item(int index) const { return T(at(index)); }
    T Add() const
    {
        QDomElement e = m_element.ownerDocument().createElement(m_itemName);
        // appendChild is not const, while m_element is const inside this method. The copy is a
        // second handle on the same node, so the tree itself gets the new child. Insert, Delete
        // and Clear use the same step.
        QDomElement parent = m_element;
        parent.appendChild(e);
        return T(e);
    }
    // The new element takes the given position and the later ones move up by one: with three
    // items, Insert(1) turns the old item 1 into item 2.
    T Insert(int index) const
    {
        const QDomElement before = at(index);
        // at() gives null for a negative index as well as for one past the end, so with three
        // items both Insert(3) and Insert(-1) append.
        if (before.isNull())
            return Add();
        QDomElement e = m_element.ownerDocument().createElement(m_itemName);
        QDomElement parent = m_element;
        parent.insertBefore(e, before);
        return T(e);
    }
    void Delete(int index) const
    {
        const QDomElement e = at(index);
        // An index outside the list leaves the document unchanged.
        if (!e.isNull()) {
            QDomElement parent = m_element;
            parent.removeChild(e);
        }
    }
    void Clear() const
    {
        // Each pass starts again from the first match, because a removed element has no next
        // sibling to continue from. Children of other names stay in place.
        while (!m_element.firstChildElement(m_itemName).isNull()) {
            QDomElement parent = m_element;
            parent.removeChild(m_element.firstChildElement(m_itemName));
        }
    }

protected:
    QDomElement at(int index) const
    {
        // Without this check the loop below would not run for a negative index, and -1 would
        // return the first item.
        if (index < 0)
            return {};
        QDomElement e = m_element.firstChildElement(m_itemName);
        // The null test ends the walk at the end of the list: with two items, at(5) stops after
        // two steps and returns a null element.
        for (int i = 0; i < index && !e.isNull(); ++i)
            e = e.nextSiblingElement(m_itemName);
        return e;
    }
    // The one name serves both for finding children and for creating them, so an added element is
    // found by the next walk.
    QString m_itemName;
};

// The two isFor flags are stored separately, so one pattern can be marked for the parser, for the
// project, for both or for neither.
class TXMLFilterItemType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    QString MatchPattern() const { return ChildText("matchPattern"); }
    bool RegExpr() const { return ChildBool("regExpr"); }
    bool IsForParser() const { return ChildBool("isForParser"); }
    bool IsForProject() const { return ChildBool("isForProject"); }
    void SetMatchPattern(const QString &v) const { SetChildText("matchPattern", v); }
    void SetRegExpr(bool v) const { SetChildBool("regExpr", v); }
    void SetIsForParser(bool v) const { SetChildBool("isForParser", v); }
    void SetIsForProject(bool v) const { SetChildBool("isForProject", v); }
};

// The constructor that takes an element suppresses the implicit default one, so that is declared
// again. The other list classes follow the same pattern and differ in item type and item name.
class TXMLFilterItemsType : public TXMLCollection<TXMLFilterItemType>
{
public:
    TXMLFilterItemsType() = default;
    explicit TXMLFilterItemsType(const QDomElement &e)
        : TXMLCollection(e, "item")
    {
    }
};

// Both lists have the same type and differ only in their parent element. Below a project, the
// pattern of an included file is found at filters/files/include/item/matchPattern.
class TXMLFilterType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    TXMLFilterItemsType Include() const { return TXMLFilterItemsType(ChildElement("include")); }
    TXMLFilterItemsType Exclude() const { return TXMLFilterItemsType(ChildElement("exclude")); }
};

class TXMLFiltersType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    TXMLFilterType Files() const { return TXMLFilterType(ChildElement("files")); }
    TXMLFilterType Directories() const { return TXMLFilterType(ChildElement("directories")); }
};

// Unlike a full workspace item, an entry here has just an id and no caption or nested items.
class TXMLWorkspaceChildItemType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    QString Id() const { return Attribute("id"); }
    void SetId(const QString &v) const { SetAttribute("id", v); }
};

class TXMLWorkspaceChildItemsType : public TXMLCollection<TXMLWorkspaceChildItemType>
{
public:
    TXMLWorkspaceChildItemsType() = default;
    explicit TXMLWorkspaceChildItemsType(const QDomElement &e)
        : TXMLCollection(e, "item")
    {
    }
};

// The root and each item of "childs". Attributes other than classType, caption
// and id are read and written by name.
class TXMLWorkspaceItemType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    QString ClassType() const { return Attribute("classType"); }
    QString Caption() const { return Attribute("caption"); }
    QString Id() const { return Attribute("id"); }
    void SetClassType(const QString &v) const { SetAttribute("classType", v); }
    void SetCaption(const QString &v) const { SetAttribute("caption", v); }
    void SetId(const QString &v) const { SetAttribute("id", v); }
    // The entries sit in an "items" element below this item, not directly under it, so they are a
    // level apart from the "item" elements of "childs".
    TXMLWorkspaceChildItemsType Items() const
    {
        return TXMLWorkspaceChildItemsType(ChildElement("items"));
    }
};

class TXMLWorkspaceItemsType : public TXMLCollection<TXMLWorkspaceItemType>
{
public:
    TXMLWorkspaceItemsType() = default;
    explicit TXMLWorkspaceItemsType(const QDomElement &e)
        : TXMLCollection(e, "item")
    {
    }
};

// The root item is a single element beside "childs", not a member of that list. Code that must
// reach all items has to handle Root() as well as loop over Childs().
class TXMLWorkspaceType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    // The column text is passed through as one string; its format is not checked or parsed here.
    QString Columns() const { return ChildText("columns"); }
    void SetColumns(const QString &v) const { SetChildText("columns", v); }
    TXMLWorkspaceItemType Root() const { return TXMLWorkspaceItemType(ChildElement("root")); }
    TXMLWorkspaceItemsType Childs() const { return TXMLWorkspaceItemsType(ChildElement("childs")); }
};

// All four values stay text, also the port and the uselocalhost setting, so whoever uses them has
// to convert them and deal with unusable input.
class TXMLServerType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    QString Uselocalhost() const { return ChildText("uselocalhost"); }
    QString Localhost() const { return ChildText("localhost"); }
    QString Localpath() const { return ChildText("localpath"); }
    QString Port() const { return ChildText("port"); }
    void SetUselocalhost(const QString &v) const { SetChildText("uselocalhost", v); }
    void SetLocalhost(const QString &v) const { SetChildText("localhost", v); }
    void SetLocalpath(const QString &v) const { SetChildText("localpath", v); }
    void SetPort(const QString &v) const { SetChildText("port", v); }
};

// The values are child elements here, while a bookmark keeps its numbers in attributes; the two
// formats cannot be read with each other's accessors.
class TXMLBreakpointType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    bool Enabled() const { return ChildBool("enabled"); }
    QString Filename() const { return ChildText("filename"); }
    int Lineno() const { return ChildInt("lineno"); }
    void SetEnabled(bool v) const { SetChildBool("enabled", v); }
    void SetFilename(const QString &v) const { SetChildText("filename", v); }
    void SetLineno(int v) const { SetChildInt("lineno", v); }
};

class TXMLBreakpointsType : public TXMLCollection<TXMLBreakpointType>
{
public:
    TXMLBreakpointsType() = default;
    explicit TXMLBreakpointsType(const QDomElement &e)
        : TXMLCollection(e, "item")
    {
    }
};

// A watch, the evaluated expression and a history entry all carry one "eval".
class TXMLWatchType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    QString Eval() const { return ChildText("eval"); }
    void SetEval(const QString &v) const { SetChildText("eval", v); }
};
using TXMLEvaluteItemType = TXMLWatchType;

class TXMLWatchesType : public TXMLCollection<TXMLWatchType>
{
public:
    TXMLWatchesType() = default;
    explicit TXMLWatchesType(const QDomElement &e)
        : TXMLCollection(e, "item")
    {
    }
};
using TXMLEvaluteHistoryType = TXMLWatchesType;

// The current expression is one "item" directly under this element. History entries are also named
// "item" but lie below "history", so adding to the history does not disturb the current one.
class TXMLEvaluateType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    TXMLEvaluteItemType Item() const { return TXMLEvaluteItemType(ChildElement("item")); }
    TXMLEvaluteHistoryType History() const
    {
        return TXMLEvaluteHistoryType(ChildElement("history"));
    }
};

class TXMLDebugType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    TXMLBreakpointsType Breakpoints() const
    {
        return TXMLBreakpointsType(ChildElement("breakpoints"));
    }
    TXMLWatchesType Watches() const { return TXMLWatchesType(ChildElement("watches")); }
    TXMLEvaluateType Evaluate() const { return TXMLEvaluateType(ChildElement("evaluate")); }
};

// One bookmark: line and column from 1, number 0 to 9.
class TXMLBookmarkItemType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    // toInt gives 0 for text that is not a number. For a line or column that is outside the valid
    // range, which starts at 1.
    int Line() const { return Attribute("line").toInt(); }
    int Char() const { return Attribute("char").toInt(); }
    int Index() const { return Attribute("index").toInt(); }
    void SetLine(int v) const { SetAttribute("line", QString::number(v)); }
    void SetChar(int v) const { SetAttribute("char", QString::number(v)); }
    void SetIndex(int v) const { SetAttribute("index", QString::number(v)); }
};

// The item name is the plural "bookmarks": each element of that name is one bookmark, not a
// container of several.
class TXMLBookmarkItemTypeList : public TXMLCollection<TXMLBookmarkItemType>
{
public:
    TXMLBookmarkItemTypeList() = default;
    explicit TXMLBookmarkItemTypeList(const QDomElement &e)
        : TXMLCollection(e, "bookmarks")
    {
    }
};

class TXMLBookmarkFileType : public TXMLProjectNode
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    QString FilePath() const { return ChildText("filePath"); }
    void SetFilePath(const QString &v) const { SetChildText("filePath", v); }
    // The list wraps this file's own element, because the bookmarks are siblings of "filePath"
    // with no container between. Clearing the list removes only the "bookmarks" elements and keeps
    // the path.
    TXMLBookmarkItemTypeList Bookmarks() const { return TXMLBookmarkItemTypeList(m_element); }
};

class TXMLBookmarksType : public TXMLCollection<TXMLBookmarkFileType>
{
public:
    TXMLBookmarksType() = default;
    explicit TXMLBookmarksType(const QDomElement &e)
        : TXMLCollection(e, "item")
    {
    }
};

// "lastOpenedFiles": plain "filePath" texts.
class TXMLLastOpenedType : public TXMLProjectNode
{
public:
    TXMLLastOpenedType() = default;
    // The base and m_list are handles on the same element. The list finds and creates the
    // "filePath" children, and this class turns each one into its text.
    explicit TXMLLastOpenedType(const QDomElement &e)
        : TXMLProjectNode(e)
        , m_list(e, "filePath")
    {
    }
    int Count() const { return m_list.Count(); }
    QString Item(int index) const { return TextOf(m_list.Item(index).Element()); }
    void Add(const QString &path) const { SetTextOf(m_list.Add().Element(), path); }
    // The position rules are those of the collection, so an index outside the list appends the
    // path. Duplicates are not looked for, here or in Add.
    void Insert(int index, const QString &path) const
    {
        SetTextOf(m_list.Insert(index).Element(), path);
    }
    void Delete(int index) const { m_list.Delete(index); }
    void Clear() const { m_list.Clear(); }

private:
    TXMLCollection<TXMLProjectNode> m_list;
};

// Combines the stored project element with the interface through which other code reads its name
// and local server. Simple values are direct children, and larger parts have wrappers of their
// own.
class TXMLProjectType : public TXMLProjectNode, public IXMLProjectType
{
public:
    using TXMLProjectNode::TXMLProjectNode;
    // The name every project list shows: the workspace root's caption.
    QString Name() const override { return Workspace().Root().Caption(); }
    // There is no separate name element, so renaming a project also changes the caption of its
    // workspace root item.
    void SetName(const QString &name) const { Workspace().Root().SetCaption(name); }

    QString Description() const { return ChildText("description"); }
    void SetDescription(const QString &v) const { SetChildText("description", v); }
    int OpenCounter() const { return ChildInt("openCounter"); }
    void SetOpenCounter(int v) const { SetChildInt("openCounter", v); }
    QDateTime CreateTime() const { return ChildDateTime("createTime"); }
    void SetCreateTime(const QDateTime &v) const { SetChildDateTime("createTime", v); }
    QDateTime LastOpenTime() const { return ChildDateTime("lastOpenTime"); }
    void SetLastOpenTime(const QDateTime &v) const { SetChildDateTime("lastOpenTime", v); }
    qint64 TotalOpenTime() const { return ChildDuration("totalOpenTime"); }
    // The duration is given in whole seconds.
    void SetTotalOpenTime(qint64 seconds) const { SetChildDuration("totalOpenTime", seconds); }

    TXMLFiltersType Filters() const { return TXMLFiltersType(ChildElement("filters")); }
    TXMLWorkspaceType Workspace() const { return TXMLWorkspaceType(ChildElement("workspace")); }
    TXMLServerType Server() const { return TXMLServerType(ChildElement("server")); }
    TProjectLocalServer LocalServer() const override
    {
        const TXMLServerType server = Server();
        // The values are matched by position, so their order must follow the member order of
        // TProjectLocalServer. The server texts are passed on unconverted.
        return {true, server.Uselocalhost(), server.Localhost(), server.Localpath(),
                server.Port()};
    }
    TXMLDebugType Debug() const { return TXMLDebugType(ChildElement("debug")); }
    TXMLBookmarksType Bookmarks() const { return TXMLBookmarksType(ChildElement("bookmarks")); }
    TXMLLastOpenedType LastOpenedFiles() const
    {
        return TXMLLastOpenedType(ChildElement("lastOpenedFiles"));
    }
};

// The root "projects": owns the document. Project objects handed out stay valid
// until their project is deleted or the document goes.
class TXMLProjectsType : public IXMLProjectsType
{
public:
    explicit TXMLProjectsType(const QDomDocument &document);

    int Count() const override;
    // The caller gets a plain pointer and must not delete the object, which belongs to this
    // document object.
    TXMLProjectType *Project(int index) override;
    TXMLProjectType *Add();
    TXMLProjectType *Insert(int index);
    void Delete(int index);
    void Clear();
    // Position of a project object of this document; -1 when it is none of them.
    int IndexOf(const IXMLProjectType *project) const;
    // The whole document, without whitespace between elements, through QSaveFile
    // with mode 0600 (workspace items hold enciphered passwords).
    bool SaveToFile(const QString &fileName) override;
    bool SaveToFile(const QString &fileName, QString *error);
    QByteArray ToXml() const;

    // A QDomDocument copy shares its tree, so edits made through the returned value change this
    // document too.
    QDomDocument Document() const { return m_document; }
    QDomElement Root() const { return m_document.documentElement(); }

private:
    TXMLProjectType *wrap(const QDomElement &element);
    QDomDocument m_document;
    // Holding the projects by pointer keeps each object's address fixed when the vector grows or
    // its entries move.
    std::vector<std::unique_ptr<TXMLProjectType>> m_projects;
};
