#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codeuseritemscan.h"
#include "qtprint.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(CodeItemSortedList, AddChainsSameNamesInsertSortedKeepsBoth)
{
    TCodeItemManager m;
    TCodeItemSortedList chained;
    TCodeItem *a = m.AllocItem("foo", cikVariable, true, &chained);
    TCodeItem *b = m.AllocItem("foo", cikVariable, true, &chained);
    TCodeItem *c = m.AllocItem("foo", cikVariable, true, &chained);
    EXPECT_EQ(chained.count(), 1);
    EXPECT_EQ(a->Next, b);
    EXPECT_EQ(b->Next, c);
    EXPECT_EQ(a->Last, c);

    TCodeItemSortedList side;
    m.AllocItem("foo", cikFunction, false, &side);
    m.AllocItem("foo", cikFunction, false, &side);
    EXPECT_EQ(side.count(), 2);
    m.FreeItems(&chained);
    m.FreeItems(&side);
    EXPECT_EQ(m.ItemCount, 0);
}

TEST(CodeItemSortedList, OrderIsByteWiseWithPrefixFirst)
{
    TCodeItemManager m;
    TCodeItemSortedList list;
    for (const char *name : {"alpha", "Zeta", "ab", "a", "_x", "\xC3\xA9t\xC3\xA9", "Z"})
        m.AllocItem(name, cikConst, false, &list);
    QByteArrayList order;
    for (TCodeItem *item : list)
        order << item->Name;
    EXPECT_EQ(order, (QByteArrayList{"Z", "Zeta", "_x", "a", "ab", "alpha",
                                     "\xC3\xA9t\xC3\xA9"}));
    int index = -1;
    EXPECT_FALSE(list.Find(QByteArray("b"), index));
    EXPECT_EQ(index, 6); // lower bound
    EXPECT_TRUE(list.Find(QByteArray("ab"), index));
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(list.FindNoCase("ZETA", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.FindNextNoCase("ZETA", index));
    m.FreeItems(&list);
}

TEST(CodeItemSortedList, RemoveFindsTheSamePointerAmongEqualNames)
{
    TCodeItemManager m;
    TCodeItemSortedList list;
    TCodeItem *x1 = m.AllocItem("x", cikFunction, false, &list);
    TCodeItem *x2 = m.AllocItem("x", cikFunction, false, &list);
    TCodeItem *y = m.AllocItem("y", cikFunction, false, &list);
    list.Remove(x2);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list[0], x1);
    EXPECT_EQ(list[1], y);
    EXPECT_FALSE(list.Contains(x2));
    m.FreeItem(x2);
    m.FreeItems(&list);
}

TEST(CodeItemList, GrowsInStepsAndClearKeepsCapacity)
{
    TCodeItemManager m;
    TCodeItem *item = m.AllocItem("i", cikConst, false, nullptr);
    TCodeItemList list;
    // Two in the list itself, then +4 up to 8, +16 up to 64, then a quarter more.
    const QList<int> expected = {2, 2, 4, 4, 8, 8, 8, 8, 12};
    for (int i = 0; i < expected.size(); ++i) {
        list.Add(item);
        EXPECT_EQ(list.capacity(), expected[i]) << "after " << i + 1;
    }
    while (list.count() < 70)
        list.Add(item);
    EXPECT_EQ(list.capacity(), 76); // 12, 28, 44, 60, 76
    list.SetCapacity(3);
    EXPECT_EQ(list.capacity(), 70);
    list.Clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), 70);
    list.Pack();
    EXPECT_EQ(list.capacity(), 2);
    // Packed to what the list itself holds, and grown out of it again, the items stay.
    TCodeItem *other = m.AllocItem("j", cikConst, false, nullptr);
    list.Add(item);
    list.Add(other);
    list.Add(item);
    list.Delete(2);
    list.Pack();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.capacity(), 2);
    EXPECT_EQ(list[0], item);
    EXPECT_EQ(list[1], other);
    list.Insert(0, other);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list[0], other);
    EXPECT_EQ(list[1], item);
    EXPECT_EQ(list[2], other);
    m.FreeItem(other);
    m.FreeItem(item);
}

TEST(CodeItemDescription, ShortTextsPlainLongOnesDeflated)
{
    struct Case
    {
        const char *what;
        QString text;
        bool compressed;
        int keptBytes; // of the decoded text
    };
    // Words in no order: a long doc comment as a file's header holds one.
    QString words;
    for (unsigned i = 1; words.size() < 20000; i = i * 1103515245u + 12345u)
        words += QString::number(i % 997, 36) + QLatin1Char(i % 7 ? ' ' : '\n');
    words.truncate(20000);
    const Case cases[] = {
        {"empty", QString(), false, 0},
        {"255 bytes", QString(255, QLatin1Char('a')), false, 255},
        {"256 repetitive bytes", QString(256, QLatin1Char('a')), true, 256},
        {"40000 bytes", QString(40000, QLatin1Char('b')), true, 32767},
        {"multi-byte text", QString(300, QChar(0x00E9)), true, 600},
        {"20000 bytes of words", words, true, 20000},
    };
    TCodeItemManager m;
    for (const Case &c : cases) {
        TCodeItem *item = m.AllocItem("d", cikFunction, false, nullptr);
        SetCodeItemDescription(item, c.text);
        EXPECT_EQ(bool(item->DescriptionSize & 0x8000), c.compressed) << c.what;
        const QString back = GetCodeItemDescription(item);
        EXPECT_EQ(back.toUtf8().size(), c.keptBytes) << c.what;
        EXPECT_TRUE(c.text.startsWith(back)) << c.what;
        // Packed and unpacked again: the same text for an item that is set the same.
        TCodeItem *again = m.AllocItem("e", cikFunction, false, nullptr);
        SetCodeItemDescription(again, c.text);
        EXPECT_EQ(GetCodeItemDescription(again), back) << c.what;
        m.FreeItem(again);
        SetCodeItemDescription(item, QString());
        EXPECT_EQ(item->DescriptionSize, 0) << c.what;
        EXPECT_EQ(item->Description, nullptr) << c.what;
        m.FreeItem(item);
    }
}

TEST(CodeItemDescription, CutOfMultiByteTextKeepsWholeCharacters)
{
    TCodeItemManager m;
    TCodeItem *item = m.AllocItem("d", cikFunction, false, nullptr);
    SetCodeItemDescription(item, QString(20000, QChar(0x20AC))); // 3 bytes each
    const QString back = GetCodeItemDescription(item);
    EXPECT_EQ(back.size(), 32767 / 3);
    EXPECT_FALSE(back.contains(QChar::ReplacementCharacter));
    m.FreeItem(item);
}

TEST(CodeItemManager, EmptyNameIsRefused)
{
    TCodeItemManager m;
    try {
        m.AllocItem(QByteArray(), cikConst, false, nullptr);
        FAIL() << "no exception";
    } catch (const ECodeError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Internal error: AllocItem with empty name!"));
    }
    EXPECT_EQ(m.ItemCount, 0);
}

TEST(CodeItemManager, FreeingAFunctionLeavesTheNextConstructor)
{
    TCodeItemManager m;
    TCodePhpFileContainer file(&m);
    TCodeItem *cls = file.AddClass("A");
    auto *members = static_cast<TCodePhpClassContainer *>(cls->Class.Members);
    TCodeItem *ctor1 = members->AddFunction("__construct");
    TCodeItem *ctor2 = members->AddFunction("A");
    members->AddConstructor(ctor1);
    members->AddConstructor(ctor2);
    EXPECT_EQ(ctor1->Next, ctor2);
    TCodeItem *p = m.AllocItem("x", cikParam, false, nullptr);
    p->setDefaultValue("array(1,2)");
    ctor1->Function.FirstParam = p;
    ctor1->Function.Locals->AddVariable("local");
    const int before = m.ItemCount;
    members->GetList(cplFunctions)->Remove(ctor1);
    m.FreeItem(ctor1);
    EXPECT_EQ(m.ItemCount, before - 3); // the function, its parameter and its local
    EXPECT_EQ(members->GetList(cplFunctions)->count(), 1);
    EXPECT_EQ(members->GetList(cplFunctions)->GetItem(0)->Name, "A");
    EXPECT_EQ(m.Classes.count(), 1);
    file.Clear();
    EXPECT_EQ(m.Classes.count(), 0);
    EXPECT_EQ(m.ItemCount, 0);
}

// A chain of many items is freed with a small stack: freeing one frame per item would
// overflow it.
TEST(CodeItemManager, LongChainsFreeWithoutDeepRecursion)
{
    TCodeItemManager m;
    auto *list = new TCodeItemSortedList;
    auto *params = m.AllocItem("f", cikJsFunction, false, nullptr);
    for (int i = 0; i < 200000; ++i) {
        m.AllocItem("same", cikVariable, true, list);
        AppendCodeItemChain(params->Function.FirstParam,
                            m.AllocItem("p", cikParam, false, nullptr));
    }
    QThread *thread = QThread::create([&] {
        m.FreeItems(list);
        m.FreeItem(params);
    });
    thread->setStackSize(256 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    delete thread;
    delete list;
    EXPECT_EQ(m.ItemCount, 0);
}

TEST(CodeItemManager, NamespacesAreInternedAndRegistered)
{
    TCodeItemManager m;
    const QByteArray a = m.InternNamespace("\\A\\B");
    const QByteArray b = m.InternNamespace("A\\B");
    EXPECT_EQ(a, "A\\B");
    EXPECT_EQ(a.constData(), b.constData()); // one shared string
    TCodeItem *ns = m.FindOrAddNamespace("A");
    EXPECT_EQ(m.FindOrAddNamespace("A"), ns);
    EXPECT_EQ(m.Namespaces.count(), 0); // owned by the lookup alone
    EXPECT_EQ(m.NamespaceLookup.count(), 1);
}

// One namespace opened in many files: each name is listed once while a block declares it,
// in the code lists' order, and goes with its last block.
TEST(CodeItemManager, NamespaceNamesFollowTheirBlocks)
{
    TCodeItemManager m;
    TCodeItemSortedList blocks;
    QList<TCodeItem *> app;
    for (int i = 0; i < 3000; ++i)
        app << m.AllocItem("App", cikNamespace, false, &blocks);
    TCodeItem *lib = m.AllocItem("Lib\\Util", cikNamespace, false, &blocks);
    m.AllocItem("Alpha", cikNamespace, false, &blocks);
    const auto names = [&] {
        QByteArrayList out;
        m.Namespaces.ForEachName([&](const QByteArray &name) { out << name; });
        return out;
    };
    EXPECT_EQ(m.Namespaces.count(), 3002);
    EXPECT_EQ(names(), (QByteArrayList{"Alpha", "App", "Lib\\Util"}));

    // Freeing is by identity: an unregistered item leaves the counts alone.
    TCodeItem *lookup = m.FindOrAddNamespace("App");
    EXPECT_EQ(m.Namespaces.count(), 3002);
    EXPECT_NE(lookup, app.first());

    blocks.Remove(lib);
    m.FreeItem(lib);
    for (int i = 0; i < 2999; ++i) {
        blocks.Remove(app.at(i));
        m.FreeItem(app.at(i));
    }
    EXPECT_EQ(names(), (QByteArrayList{"Alpha", "App"}));
    blocks.Remove(app.last());
    m.FreeItem(app.last());
    EXPECT_EQ(names(), QByteArrayList{"Alpha"});
    EXPECT_EQ(m.Namespaces.count(), 1);
    m.FreeItems(&blocks);
    EXPECT_EQ(m.Namespaces.count(), 0);
}

TEST(CodePhpFileContainer, NamespaceRangesAndContainerStack)
{
    TCodeItemManager m;
    TCodeFileContainer file(&m);
    m.SetCurrentFile(&file);
    TCodePhpFileContainer *php = file.GetPhp(true);
    EXPECT_EQ(php->GetNamespaceAt(1, 1), QByteArray());
    php->AddNamespace("A\\B", 1, 3);
    TCodeItem *f = php->AddFunction("f");
    m.ApplyNamespace(f);
    EXPECT_EQ(f->Namespace.bytes(), "A\\B");
    EXPECT_EQ(f->OwnerFile, &file);
    php->AddGlobalNamespace(1, 10);
    EXPECT_EQ(php->GetNamespaceAt(5, 2), QByteArray());
    EXPECT_EQ(php->GetNamespaceAt(1, 3), "A\\B");
    EXPECT_EQ(php->GetNamespaceAt(1, 11), QByteArray());

    // class C { (line 5, "{" at column 9) ... method body from (3, 6) to (5, 7) ... } (8, 1)
    TCodeItem *cls = php->AddClass("C");
    auto *members = static_cast<TCodePhpContainer *>(cls->Class.Members);
    members->StartX = 9;
    members->StartY = 5;
    members->EndX = 1;
    members->EndY = 8;
    TCodeItem *method = members->AddFunction("m");
    method->Function.Locals->StartX = 3;
    method->Function.Locals->StartY = 6;
    method->Function.Locals->EndX = 7;
    method->Function.Locals->EndY = 7;
    struct Case
    {
        int x, y, depth;
    };
    for (const Case &c : {Case{8, 5, 1}, Case{9, 5, 1}, Case{10, 5, 2}, Case{4, 6, 3},
                          Case{6, 7, 3}, Case{7, 7, 2}, Case{1, 8, 1}}) {
        EXPECT_EQ(php->GetContainerStack(c.x, c.y).size(), c.depth) << c.x << "," << c.y;
    }
    m.SetCurrentFile(nullptr);
}

TEST(CodeFileContainer, PackDropsEmptyContainersAndDropLocalsKeepsDeclarations)
{
    TCodeItemManager m;
    TCodeFileContainer file(&m);
    file.GetCss(true);
    file.GetJs(true);
    TCodePhpFileContainer *php = file.GetPhp(true);
    TCodeItem *f = php->AddFunction("f");
    f->Function.Locals->AddVariable("v");
    TCodeItem *cls = php->AddClass("K");
    TCodeItem *method = static_cast<TCodePhpContainer *>(cls->Class.Members)->AddFunction("m");
    method->Function.Locals->AddVariable("w");
    file.Pack();
    EXPECT_EQ(file.Css, nullptr);
    EXPECT_EQ(file.Js, nullptr);
    ASSERT_NE(file.Php, nullptr);
    EXPECT_EQ(file.Php->GetList(cplVariables), nullptr); // empty lists are freed

    file.DropLocals();
    EXPECT_TRUE(IsCodeContainerEmpty(f->Function.Locals, false));
    EXPECT_TRUE(IsCodeContainerEmpty(method->Function.Locals, false));
    EXPECT_EQ(file.Php->Items(cplFunctions).count(), 1);

    // Colours alone keep a CSS container.
    file.GetCss(true)->AddHashValue("#fff");
    file.GetCss(true)->AddHashValue("#fff");
    file.Pack();
    ASSERT_NE(file.Css, nullptr);
    EXPECT_EQ(file.Css->HashValues->size(), 1);
    file.Clear();
    EXPECT_EQ(m.ItemCount, 0);
}

TEST(CodeJsContainer, ReplaceFreesTheOldItemAndReuseFindsTheClass)
{
    TCodeItemManager m;
    TCodeJsFileContainer js(&m);
    TCodeItem *first = js.AddFunction("item", true);
    first->Function.FirstParam = m.AllocItem("i", cikParam, false, nullptr);
    js.AddFunction("item", true);
    EXPECT_EQ(js.Items(cjlFunctions).count(), 1);
    js.AddFunction("item", false);
    EXPECT_EQ(js.Items(cjlFunctions).count(), 2);
    TCodeItem *node = js.AddClass("Node", true);
    EXPECT_EQ(js.AddClass("Node", true), node);
    EXPECT_EQ(node->TypeName, "Node");
    EXPECT_EQ(static_cast<TCodeJsClassContainer *>(node->Class.Members)->GetName(), "Node");
    EXPECT_EQ(m.JsClasses.count(), 1);
    js.Clear();
    EXPECT_EQ(m.JsClasses.count(), 0);
    EXPECT_EQ(m.ItemCount, 0);
}

} // namespace

// The to-do and bug entries of a file as "kind line:column text".
static QStringList entries(TCodeFileContainer &file)
{
    QStringList found;
    if (IFileItemsNode node = file.GetUserItems(false)) {
        for (const TProjectItemEntry &e : std::as_const(node->Entries))
            found << QStringLiteral("%1 %2:%3 %4")
                         .arg(e.Kind)
                         .arg(e.Y)
                         .arg(e.X)
                         .arg(QString::fromUtf8(e.Text));
    }
    return found;
}

// The scan skips lines without decoding them; it must find exactly what its patterns find
// when run on every line, whatever the case, the bytes around and the markers chosen.
TEST(CodeUserItemScan, FindsWhatThePatternsFindOnEveryLine)
{
    struct Markers
    {
        QString todo1, todo2, bug1, bug2;
    };
    const Markers markers[] = {
        {"TODO:", "TODO:", "BUG:", "BUG:"},
        {"FIXME:", QString::fromUtf8("\xc3\x80 FAIRE:"), "XXX", "Bug!"},
        {QString(), "todo", QString::fromUtf8("\xc5\xbf:"), "BUG:"},
        // A marker of one letter, which no pair of letters announces.
        {"X", "TODO:", "B", QString()},
    };
    const QByteArrayList lines = {
        "// TODO: upper",
        "//todo: lower, no blank",
        "    $a = 1; // ToDo: after code",
        "<!-- BUG: markup -->",
        "<!--bug: markup, no blank-->",
        " * @todo doc tag",
        " *   @Bug doc tag with blanks",
        "$a = 2 * 3; // nothing here",
        "TODO: no comment marker",
        "echo 'TODO:';",
        "\xc3\xa9"
        "chec // TODO: accentu\xc3\xa9",
        "// \xc3\xa9 TODO: not right after the slashes",
        "<!-- \xc3\xa0 faire: lower-case accent -->",
        "// fixme: lower FIXME",
        "// FIXME:",
        "* @bug",
        "/* xxx not a line comment */",
        "// xxx a line comment",
        "// \xc5\xbf: long s",
        "// S: plain s",
        "<!-- bug! after a word -->",
        // The first letter again and again before the word, or the word ending the line.
        "// tTtTODO: first letter repeated",
        "// BbUbBUG: near misses then the word",
        "// todO:",
        "<!--tOdO:-->",
        "TO",
        "",
        // The word across the lines' sixteen-byte steps, and at their starts.
        "0123456789ab// TODO: across the first step",
        "0123456789abc// TODO: at the second step",
        "0123456789abcdef0123456789ab// bUG: across the second step",
        "0123456789abcdef0123456789abcdefTODO at the third step, no marker before",
        "0123456789abcdef0123456789abcd//TODO:",
        "// X one letter",
        "// b: one letter, lower case",
    };
    TCodeItemManager m;
    for (const Markers &k : markers) {
        const TCodeUserItemScan scan(k.todo1, k.todo2, k.bug1, k.bug2);
        const QRegularExpression patterns[] = {
            TCodeUserItemScan::Pattern(k.todo1, k.todo2, QStringLiteral("todo")),
            TCodeUserItemScan::Pattern(k.bug1, k.bug2, QStringLiteral("bug"))};
        QStringList expected;
        for (int i = 0; i < lines.size(); ++i) {
            for (int kind = 0; kind < 2; ++kind) {
                QString text;
                int column = 0;
                if (TCodeUserItemScan::Match(patterns[kind], QString::fromUtf8(lines[i]), text,
                                             column) &&
                    !text.isEmpty())
                    expected
                        << QStringLiteral("%1 %2:%3 %4").arg(kind).arg(i + 1).arg(column).arg(text);
            }
        }
        TCodeFileContainer file(&m);
        scan.Scan(lines, &file);
        const QStringList found = entries(file);
        EXPECT_EQ(found, expected) << k.todo1.toStdString();
        EXPECT_GE(found.size(), 3) << k.todo1.toStdString();
        // The same lines as views into one text, as a file read whole gives them, with
        // either line break.
        for (const QByteArray &lineBreak : {QByteArray("\n"), QByteArray("\r\n")}) {
            const QByteArray text = lines.join(lineBreak);
            QByteArrayList views;
            qsizetype at = 0;
            for (const QByteArray &line : lines) {
                views << QByteArray::fromRawData(text.constData() + at, line.size());
                at += line.size() + lineBreak.size();
            }
            TCodeFileContainer whole(&m);
            scan.Scan(text, views, &whole);
            EXPECT_EQ(entries(whole), expected) << k.todo1.toStdString();
        }
    }
}

// The text of a file is passed many bytes at a time where nothing may begin a word or a
// line that is not ASCII; what lies at any place of such a step, or in the last bytes of the
// text, must be found as the scan of every line finds it, with the wide steps and without.
TEST(CodeUserItemScan, TheWholeTextFindsWhatEveryLineFindsWhereverItLies)
{
    const auto filler = [](int length) {
        QByteArray f;
        while (f.size() < length)
            f += "$x = [1, 2]; ";
        return f.left(length);
    };
    // Words that share their first letters with the markers' words, and a line that is no
    // ASCII, at every place of the first steps; the one line that ends the text at every
    // distance from its end.
    QByteArrayList lines;
    for (int at = 0; at < 72; ++at) {
        lines << filler(at) + "// TODO: at " + QByteArray::number(at);
        lines << filler(at) + "$b = toString(button()); // debugged, today";
        lines << filler(at) + "\xc3\xa9 // BUG: after an accent " + QByteArray::number(at);
        lines << filler(at) + "\xc3\xa9 // no marker";
        // found only through its byte above ASCII, by a marker that is no ASCII
        lines << filler(at) + "<!-- \xc3\xa0 faire: at " + QByteArray::number(at) + " -->";
    }
    TCodeItemManager m;
    for (const bool wide : {true, false}) {
        TCodeUserItemScan::SetWideSteps(wide);
        for (const QString &todo :
             {QStringLiteral("TODO:"), QString::fromUtf8("\xc3\x80 FAIRE:")}) {
            const TCodeUserItemScan scan(todo, todo, QStringLiteral("BUG:"),
                                         QStringLiteral("BUG:"));
            for (int tail = 0; tail < 48; ++tail) {
                QByteArrayList all = lines;
                all << filler(tail) + "// bug: the last line";
                const QByteArray text = all.join('\n');
                QByteArrayList views;
                qsizetype at = 0;
                for (const QByteArray &line : std::as_const(all)) {
                    views << QByteArray::fromRawData(text.constData() + at, line.size());
                    at += line.size() + 1;
                }
                TCodeFileContainer byLine(&m);
                scan.Scan(all, &byLine);
                TCodeFileContainer whole(&m);
                scan.Scan(text, views, &whole);
                const QStringList expected = entries(byLine);
                EXPECT_EQ(expected.size(), 72 * 2 + 1);
                EXPECT_EQ(entries(whole), expected) << "wide " << wide << ", tail " << tail;
            }
        }
    }
    TCodeUserItemScan::SetWideSteps(true);
}

// The scan looks for a word in a line's bytes unless the line holds a character whose upper
// case is ASCII: every such character is known to it, and text that is no UTF-8 counts as
// the decoder reads it.
TEST(CodeUserItemScan, UpperHoldsAsTheDecodedUpperCaseDoes)
{
    const auto decoded = [](const QByteArray &line, const QByteArray &word) {
        return QString::fromUtf8(line).toUpper().contains(QLatin1String(word));
    };
    int asciiUppers = 0;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString upper = QString::fromUcs4(&c, 1).toUpper();
        QByteArray ascii; // the first run of ASCII in the upper case
        for (const QChar u : upper) {
            if (u.unicode() < 0x80)
                ascii += char(u.unicode());
            else if (!ascii.isEmpty())
                break;
        }
        if (ascii.isEmpty())
            continue;
        ++asciiUppers;
        const QByteArray line = "a " + QString::fromUcs4(&c, 1).toUtf8() + " b";
        EXPECT_TRUE(TCodeUserItemScan::UpperHolds(line, ascii)) << std::hex << uint(c);
    }
    EXPECT_GE(asciiUppers, 17);

    const QByteArrayList lines = {
        "// TODO: plain", "// todo \xc3\xa9t\xc3\xa9", "// to\xc3\xa9" "do",
        "// \xc3\x9f and SS", "// stra\xc3\x9f\x65", "// \xef\xac\x81x", "// \xc4\xb1",
        "// \xc5\xbfT and \xef\xac\x85", "// \xe1\xba\x96 \xe1\xba\x9a",
        // No UTF-8: lone lead and continuation bytes, an overlong "A", cut sequences.
        "// \xc3TODO", "// T\x80ODO", "// \xc1\x81TODO", "// \xe1\xbaTODO", "// \xefTO\xac" "DO",
        "// \xf0\x9f\x98\x80 todo", "\xff\xfe todo", "// \xe1\xba", "\xc5",
    };
    for (const QByteArray &line : lines) {
        for (const QByteArray word : {"TODO", "BUG", "SS", "FI", "ST", "S", "I", "H", "A"}) {
            EXPECT_EQ(TCodeUserItemScan::UpperHolds(line, word), decoded(line, word))
                << line.toHex().constData() << " " << word.constData();
        }
    }
}
